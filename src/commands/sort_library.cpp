#include "commands/sort_library.h"

#include "library/quick_sort.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "session/save_library.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

// The choice box over the main menu: inside columns 28-56, rows 9-12.
void showSortMenu(Session& session) {
  TextScreen& screen = session.console.screen();
  drawBox(screen, 28, 9, 56, 12, "Sort Movies", 2, 2, session.boxForeground, session.boxBackground,
          0);
  putText(screen, "by....", 9, 42);
  putText(screen, "1.  Tape Number", 10, 34);
  putText(screen, "2.  Movie Title", 12, 34);
}

// The one-line notice while the records are put in order; its text follows
// the key that chose the sort ("1" tape number, "2" title).
void showSortingBox(Session& session) {
  TextScreen& screen = session.console.screen();
  drawBox(screen, 28, 9, 56, 9, "", 2, 2, session.boxForeground, session.boxBackground, 0);
  putText(screen,
          session.console.lastKey == "1" ? "Standby... Sorting by Tape #"
                                         : "Standby... Sorting by Title",
          9, 28);
}

void sortLibrary(Session& session) {
  Console& console = session.console;
  const int first = 1;
  const int last = session.library.totalCount;

  console.playTone(2000, session.soundDuration);
  showSortMenu(session);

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
      returnToTitleScreen(session);
      return;
    }
    // Any other key: wait again, nothing changes.
  }

  returnToTitleScreen(session);
  showSortingBox(session);
  session.sortKeyStart = key.start;
  session.sortKeyLength = key.length;
  quickSort(session.library, key, session.randomState, first, last);
  showTitleScreen(session);
  saveLibrary(session);
}

}  // namespace marqueon
