#include "commands/sort_library.h"

#include "app/program.h"
#include "commands/quick_sort.h"
#include "library/save_library.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "screen/title_screen.h"

namespace marqueon {

// The choice box over the main menu: inside columns 28-56, rows 9-12.
void showSortMenu(Program& program) {
  TextScreen& screen = program.console.screen();
  drawBox(screen, 28, 9, 56, 12, "Sort Movies", 2, 2, program.boxForeground, program.boxBackground,
          0);
  putText(screen, "by....", 9, 42);
  putText(screen, "1.  Tape Number", 10, 34);
  putText(screen, "2.  Movie Title", 12, 34);
}

// The one-line notice while the records are put in order; its text follows
// the key that chose the sort ("1" tape number, "2" title).
void showSortingBox(Program& program) {
  TextScreen& screen = program.console.screen();
  drawBox(screen, 28, 9, 56, 9, "", 2, 2, program.boxForeground, program.boxBackground, 0);
  putText(screen,
          program.console.lastKey == "1" ? "Standby... Sorting by Tape #"
                                         : "Standby... Sorting by Title",
          9, 28);
}

void sortLibrary(Program& program) {
  Console& console = program.console;
  const int first = 1;
  const int last = program.library.totalCount;

  console.playTone(2000, program.soundDuration);
  showSortMenu(program);

  SortKey key;
  for (;;) {
    console.waitKey();
    if (console.lastKey == "1") {
      key = kTapeNumberKey;
      break;
    }
    if (console.lastKey == "2") {
      key = kTitleKey;
      break;
    }
    if (console.lastKey == "\r") {  // Enter: back to the main menu, nothing sorted or saved
      returnToTitleScreen(program);
      return;
    }
    // Any other key: wait again, nothing changes.
  }

  returnToTitleScreen(program);
  showSortingBox(program);
  program.sortKeyStart = key.start;
  program.sortKeyLength = key.length;
  quickSort(program.library, key, program.randomState, first, last);
  showTitleScreen(program);
  saveLibrary(program);
}

}  // namespace marqueon
