#include "session/save_library.h"

#include "library/library_files.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

void showSavingBox(Session& session) {
  TextScreen& screen = session.console.screen();
  drawBox(screen, 27, 19, 57, 19, "", 2, 2, session.boxForeground, session.boxBackground, 0);
  putText(screen, "Standby... Saving Movie.Lst", 19, 29);
}

void saveLibrary(Session& session) {
  session.console.playTone(2000, session.soundDuration);
  showSavingBox(session);
  writeCollectionFile(session.library, session.dataFiles());
  returnToTitleScreen(session);
  session.console.playTone(2500, session.soundDuration);
}

}  // namespace marqueon
