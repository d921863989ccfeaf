/*
 * Sounds a tone, puts up a notice box, rewrites the collection file, returns to the title screen
 * and sounds a higher tone.
 */
#include "library/save_library.h"

#include "app/program.h"
#include "library/library_files.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "screen/title_screen.h"

namespace marqueon {

void showSavingBox(Program& program) {
  TextScreen& screen = program.console.screen();
  drawBox(screen, 27, 19, 57, 19, "", 2, 2, program.boxForeground, program.boxBackground, 0);
  putText(screen, "Standby... Saving Movie.Lst", 19, 29);
}

void saveLibrary(Program& program) {
  program.console.playTone(2000, program.soundDuration);
  showSavingBox(program);
  // An exception from the write skips both the title screen and the closing tone.
  writeCollectionFile(program.library, program.dataFiles());
  returnToTitleScreen(program);
  program.console.playTone(2500, program.soundDuration);
}

}  // namespace marqueon
