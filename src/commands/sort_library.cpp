/*
 * Puts the library in order by tape number or title and saves it in that order. The waiting loop
 * yields the key, which is stored in the SortState whose random state quickSort also uses. The
 * sort works in memory, so the save has to come after it.
 */
#include "commands/sort_library.h"

#include <string>

#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/quick_sort.h"
#include "platform/key_texts.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "session/save_library.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

// The choice box over the main menu: inside columns 28-56, rows 9-12.
void showSortMenu(Session& session) {
  TextScreen& screen = session.console.screen();
  drawBox(screen, 28, 9, 56, 12, "Sort Movies", session.colours.box);
  putText(screen, "by....", 9, 42);
  putText(screen, "1.  Tape Number", 10, 34);
  putText(screen, "2.  Movie Title", 12, 34);
}

void showSortingBox(Session& session, std::string_view choice) {
  TextScreen& screen = session.console.screen();
  drawBox(screen, 28, 9, 56, 9, "", session.colours.box);
  putText(screen, choice == "1" ? "Standby... Sorting by Tape #" : "Standby... Sorting by Title", 9,
          28);
}

void sortLibrary(Session& session, MovieLibrary& library, SortState& sort, const DataFiles& files) {
  Console& console = session.console;
  // Positions count from 1, so an empty library gives quickSort the range 1 to 0.
  const int first = 1;
  const int last = library.totalCount();

  session.tone(2000);
  showSortMenu(session);

  SortKey key;
  std::string choice;
  for (;;) {
    choice = console.waitKey();
    if (choice == "1") {
      key = kTapeNumberKey;
      break;
    }
    if (choice == "2") {
      key = kTitleKey;
      break;
    }
    if (choice == keys::kEnter) {  // back to the main menu, nothing sorted or saved
      returnToTitleScreen(session);
      return;
    }
    // Any other key: wait again, nothing changes.
  }

  // The notice takes row 9 alone, so the title screen is drawn again first; otherwise rows 10 to
  // 12 of the choice box would stay below it.
  returnToTitleScreen(session);
  showSortingBox(session, choice);
  sort.key = key;
  quickSort(library, key, sort.randomState, first, last);
  showTitleScreen(session);
  saveLibrary(session, library, files, "sort");
}

}  // namespace marqueon
