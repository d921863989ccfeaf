/*
 * Saves the collection behind a notice box, with a tone before and after; the title screen is
 * repainted once the file is written.
 */
#include "session/save_library.h"

#include "library/library_files.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

void showSavingBox(Session& session) {
  TextScreen& screen = session.console.screen();
  drawBox(screen, 27, 19, 57, 19, "", session.colours.box);
  putText(screen, "Standby... Saving Movie.Lst", 19, 29);
}

void saveLibrary(Session& session, MovieLibrary& library, const DataFiles& files,
                 std::string_view command) {
  session.tone(2000);
  showSavingBox(session);
  // An exception from here would skip both the title screen and the closing tone.
  writeCollectionFile(library, files, command);
  returnToTitleScreen(session);
  session.tone(2500);
}

}  // namespace marqueon
