// The main menu's commands, one row each in the order of the menu box: the
// key that picks it, its label and what it runs. The title screen draws these
// rows and the main menu loop runs the row of the key pressed, so a new
// command is a row here and a file in commands/ that defines its routine
// (declared here beside the row, or in a header of its own when other code
// calls it too).
#pragma once

#include <algorithm>
#include <iterator>

#include "commands/add_movies.h"
#include "commands/closing_screen.h"
#include "commands/find_edit_delete.h"
#include "commands/print_master_list.h"
#include "commands/sort_library.h"
#include "library/library_files.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

class MovieLibrary;
class Printer;
struct SortState;

// The parts of the program a command of the menu may work on, each owned by
// the program flow; a row hands its command only the ones the command uses.
struct CommandParts {
  Session& session;
  MovieLibrary& library;
  // The data files on the data drive, with the program's recovery.
  DataFiles dataFiles;
  // The record that find, edit and delete works on.
  int& currentIndex;
  SortState& sort;
  Printer& printer;
  // The recovery in force, or none while the recovery itself runs.
  ErrorRecovery* recovery;
};

inline constexpr MenuChoice kMainMenu[] = {
    {'1', "Add Movie(s) to the Library",
     [](const CommandParts& p) { addMovies(p.session, p.library, p.dataFiles); }},
    {'2', "Find/Edit/Delete(*) a Movie",
     [](const CommandParts& p) {
       findEditDelete(p.session, p.library, p.dataFiles, p.currentIndex);
     }},
    {'3', "Sort the Movie Library",
     [](const CommandParts& p) { sortLibrary(p.session, p.library, p.sort, p.dataFiles); }},
    {'4', "Print a Master Movie List",
     [](const CommandParts& p) { printMasterList(p.session, p.library, p.printer, p.recovery); }},
    {'5', "Quit Program", [](const CommandParts& p) { showClosingScreen(p.session.console); }},
};

static_assert(std::size(kMainMenu) <= kMenuBoxChoices, "the menu box holds six choices");
static_assert(std::all_of(std::begin(kMainMenu), std::end(kMainMenu),
                          [](const MenuChoice& choice) {
                            return choice.label.size() <= kMenuLabelLength;
                          }),
              "a label fits the menu box");
static_assert(
    [] {
      for (auto a = std::begin(kMainMenu); a != std::end(kMainMenu); ++a) {
        if (a->key == 'S' || a->key == 's') return false;  // the sound setting's
        for (auto b = std::next(a); b != std::end(kMainMenu); ++b) {
          if (a->key == b->key) return false;
        }
      }
      return true;
    }(),
    "each key picks one choice");

}  // namespace marqueon
