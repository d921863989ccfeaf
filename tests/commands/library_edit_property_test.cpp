// Random keys through adding and finding/editing/deleting movies: whatever
// the user types, liveCount counts exactly the records without the deletion
// mark, and every save leaves a MOVIES.TPK that loads back to the list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "commands/add_movies.h"
#include "commands/find_edit_delete.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "platform/drives.h"
#include "platform/platform.h"
#include "platform/runtime_error.h"
#include "session/title_screen.h"
#include "support/app_harness.h"
#include "support/headless.h"
#include "support/memory_drives.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

// Keys a user might press anywhere in the two commands: field and menu
// digits, the delete answers, letters that begin titles, the deletion mark's
// "^", editing keys and many Enters. Never "#" (the way out below uses it)
// and never Ctrl+C (it ends the program).
std::vector<std::string> userKeys() {
  std::vector<std::string> result;
  for (char key : std::string("11234560**yyYnNJaS^^- ")) result.emplace_back(1, key);
  for (const std::string& key :
       {keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEscape,
        keys::kBackspace, keys::kTab, keys::kLeft, keys::kRight, keys::kHome, keys::kEnd,
        keys::kInsert, keys::kDelete, keys::kF1, keys::kUp}) {
    result.push_back(key);
  }
  return result;
}
const std::vector<std::string> kKeys = userKeys();

// Whole lines, typed and ended by Enter, that the commands treat apart: the
// mark and texts beginning with it, titles of the collection and their
// beginnings, and the bounds of the field lengths.
std::vector<std::string> userLines() {
  std::vector<std::string> result = {"",   "",  " ",  "  ",   "^",      "^^", "^^^", "^^^", "^^^^",
                                     "^H", "J", "Ja", "Jaws", "Jaws 2", "a",  "7",   "42",  "abcd"};
  for (int length : {12, 13, 14, 15, 40, 41}) result.emplace_back(length, 'T');
  return result;
}
const std::vector<std::string> kLines = userLines();

// Search texts: beginnings of titles in the list, of deleted records ("^")
// and of none.
const std::vector<std::string> kSearches = {"J", "Ja", "Jaws 2", "a", "^", "^",
                                            "^", "^H", "T",      "x", "j"};

const std::vector<std::string> kAnswers = {"y", "Y", "n", "N", keys::kEnter, "x"};

// Random keys, grouped as a user would press them so that the deeper states
// (an edit of a found record, a delete, a search after a delete) come up
// often: a whole movie for the add command, a search with a few keys on the
// found record for find/edit/delete, or a stray key or line anywhere.
class KeyGenerator {
 public:
  KeyGenerator(ScriptedTerminal& terminal, std::mt19937& random)
      : terminal_(terminal), random_(random) {}

  void queue(bool adding, int gestures) {
    for (int i = 0; i < gestures; ++i) {
      const auto kind = random_() % 10;
      if (kind < 2) {
        strayKeyOrLine();
      } else if (adding) {
        movie();
      } else {
        search();
      }
    }
  }

 private:
  template <class List>
  const std::string& pick(const List& from) {
    return from[random_() % from.size()];
  }
  void strayKeyOrLine() {
    if (random_() % 2 == 0) {
      terminal_.press(pick(kKeys));
    } else {
      terminal_.typeLine(pick(kLines));
    }
  }
  void movie() {
    for (int field = 0; field < 6; ++field) terminal_.typeLine(pick(kLines));
    terminal_.press(pick(kAnswers));
  }
  void search() {
    terminal_.typeLine(pick(kSearches));
    const auto keysOnRecord = random_() % 4;
    for (unsigned long i = 0; i < keysOnRecord; ++i) {
      const auto kind = random_() % 3;
      if (kind == 0) {
        terminal_.press("*");
        terminal_.press(pick(kAnswers));
      } else if (kind == 1) {
        // The tape number, which holds the mark, comes up most.
        terminal_.type(std::string(1, "111123456"[random_() % 9]));
        terminal_.typeLine(pick(kLines));
        if (random_() % 2 == 0) terminal_.typeLine(pick(kLines));
      } else {
        terminal_.press(pick(kKeys));
      }
    }
    if (random_() % 2 == 0) terminal_.press(keys::kEnter);
  }

  ScriptedTerminal& terminal_;
  std::mt19937& random_;
};

// Keys that end each command from wherever the random keys left it. In the
// add command each empty line moves on by one field, and at the question
// Escape accepts, so the tape number is soon left empty. In find/edit/delete
// "#" satisfies any field editor, Escape and Enter leave a record or the
// delete question, and an empty search text ends the command.
void queueWayOutOfAdding(ScriptedTerminal& terminal) {
  for (int i = 0; i < 10; ++i) {
    terminal.press(keys::kEscape);
    terminal.press(keys::kEnter);
  }
}

void queueWayOutOfFinding(ScriptedTerminal& terminal) {
  for (int i = 0; i < 2; ++i) {
    terminal.press(keys::kEscape);
    terminal.typeLine("#");
  }
  for (int i = 0; i < 3; ++i) {
    terminal.press(keys::kEscape);
    terminal.press(keys::kEnter);
  }
}

// The headless machine with its drives in memory.
struct Machine {
  VirtualClock clock;
  ScriptedTerminal terminal{clock};
  // Checks the list each time the program takes a key, inside the commands too.
  HookedTerminal checking{terminal};
  RecordingSound sound{clock};
  MemoryPrinter printer;
  MemoryDrives drives;
  Platform platform{checking, clock, sound, drives, printer};

  std::string collection() { return drives.files[{'A', kCollectionFileName}]; }
};

int unmarkedRecords(const MovieLibrary& library) {
  int count = 0;
  for (int position = 1; position <= library.totalCount(); ++position) {
    if (!isDeleted(library.at(position))) ++count;
  }
  return count;
}

// The file holds a count line for exactly the records after it, and they
// load back to the list in memory.
void expectFileEqualsList(Machine& machine, const MovieLibrary& library) {
  const std::string bytes = machine.collection();
  const std::string countLine = numberLine(library.totalCount());
  EXPECT_EQ(bytes.substr(0, countLine.size()), countLine);
  EXPECT_EQ(bytes.size(), countLine.size() + 82u * static_cast<std::size_t>(library.totalCount()));

  MovieLibrary reloaded;
  const DataFiles files{machine.drives, 'A', nullptr};
  ASSERT_NO_THROW(readCapacityFile(reloaded, files));
  ASSERT_NO_THROW(readCollectionFile(reloaded, files));
  ASSERT_EQ(reloaded.totalCount(), library.totalCount());
  EXPECT_EQ(reloaded.liveCount(), library.liveCount());
  for (int position = 1; position <= library.totalCount(); ++position) {
    EXPECT_EQ(reloaded.at(position).text(), library.at(position).text()) << position;
  }
}

TEST(LibraryEditProperty, RandomKeysKeepTheCountsAndTheFileTrue) {
  const std::vector<std::string> start = {
      recordOf("1", "Jaws", "PG", "2:04", "Horror", "Margaret"), recordOf("2", "Jaws 2"),
      recordOf("3", "aaa"),
      recordOf("4", "^Hat"),  // a live title that begins with the mark's character
  };
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Machine machine;
    // A small capacity, so that the add command also meets the full list.
    machine.drives.files[{'A', kCapacityFileName}] = numberLine(8);
    machine.drives.files[{'A', kCollectionFileName}] = collectionFile(start);
    ScriptedTerminal& terminal = machine.terminal;
    Program program(machine.platform);
    program.recoveryInstalled = true;
    if (seed % 2 == 0) program.session.sound.toggle();  // sound off for even seeds
    readCapacityFile(program.library, program.dataFiles());
    readCollectionFile(program.library, program.dataFiles());
    showTitleScreen(program.session);
    const MovieLibrary& library = program.library;
    // A record counted by the add command before it is stored holds "-"
    // until then, so it counts as unmarked as well.
    int keysOutOfStep = 0;
    machine.checking.onKey = [&](int) {
      if (library.liveCount() != unmarkedRecords(library)) ++keysOutOfStep;
    };

    KeyGenerator generator(terminal, random);

    for (int round = 0; round < 8; ++round) {
      const bool adding = random() % 2 == 0;
      generator.queue(adding, static_cast<int>(random() % 12));
      if (adding) {
        queueWayOutOfAdding(terminal);
      } else {
        queueWayOutOfFinding(terminal);
      }
      try {
        adding ? addMovies(program.session, program.library, program.dataFiles())
               : findEditDelete(program.session, program.library, program.dataFiles(),
                                program.currentIndex);
      } catch (const ScriptEnded&) {
        FAIL() << "round " << round << ": the command did not end";
      }
      terminal.flushKeys();  // what the random keys left after the command ended
      EXPECT_EQ(library.liveCount(), unmarkedRecords(library)) << "round " << round;
      EXPECT_EQ(library.totalCount(), library.liveCount()) << "round " << round;
      EXPECT_LE(library.totalCount(), library.capacity) << "round " << round;
      // Find/edit/delete always saves; adding may end at the full list unsaved.
      if (!adding) expectFileEqualsList(machine, library);
    }

    // A last save, then keys that stop anywhere inside a command: the marks
    // and liveCount agree there too.
    terminal.typeLine("");
    findEditDelete(program.session, program.library, program.dataFiles(), program.currentIndex);
    expectFileEqualsList(machine, library);
    const bool adding = random() % 2 == 0;
    generator.queue(adding, static_cast<int>(random() % 12));
    try {
      adding ? addMovies(program.session, program.library, program.dataFiles())
             : findEditDelete(program.session, program.library, program.dataFiles(),
                              program.currentIndex);
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(library.liveCount(), unmarkedRecords(library));
    EXPECT_EQ(keysOutOfStep, 0) << "keys taken while liveCount was not the unmarked records";
  }
}

}  // namespace
}  // namespace marqueon::testing
