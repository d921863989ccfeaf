// The soak: the whole program on the headless machine (a temporary data
// folder, a virtual clock, a printer in memory) driven by a long sequence of
// random keys from one seed. The state is checked at every key taken and each
// time the program is back at the main menu; when the program ends (5 at the
// menu, now and then Ctrl+C in a line input) it is started again on the same
// folder. After the asked number of keys only keys that lead back to the
// menu follow, then 5.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace marqueon::testing {

struct SoakOptions {
  std::uint64_t seed = 1;
  long keys = 20000;
  bool trace = false;  // every key on standard error as it is taken
};

struct SoakResult {
  bool passed = true;
  // When not passed: what was found, after how many keys, in which command
  // (the menu key of the one under way or just ended, or "start" before the
  // first main menu of a run), the keys that led there and the screen then.
  std::string failure;
  long keyIndex = 0;
  std::string command;
  std::string lastKeys;
  std::string screen;

  // Figures of the run.
  long keysTaken = 0;
  std::map<char, long> commands;  // by the key of the main menu's row
  long otherMenuKeys = 0;         // keys that no row takes, "S" and "s" aside
  long soundToggles = 0;
  long saves = 0;
  long moviesAdded = 0;
  long moviesDeleted = 0;
  long sorts = 0;
  long restarts = 0;
  long scrolls = 0;
  long listingsPrinted = 0;
  long listingsAbandoned = 0;
  int largestList = 0;
  int capacity = 0;
};

SoakResult runSoak(const SoakOptions& options);

}  // namespace marqueon::testing
