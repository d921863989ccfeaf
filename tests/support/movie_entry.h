// Helpers for scenarios of the add and find/edit/delete commands: typing a
// movie into the entry form, the tones of the form and of the save, and the
// tones and screen of a run that only starts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"
#include "support/headless.h"
#include "support/scenario.h"

namespace marqueon::testing {

// The six texts of one movie as the user types them, each ended by Enter.
struct TypedMovie {
  std::string tape;
  std::string title;
  std::string rating;
  std::string runTime;
  std::string category;
  std::string onLoan;
};

inline void typeMovie(ScriptedTerminal& terminal, const TypedMovie& movie) {
  for (const std::string* text :
       {&movie.tape, &movie.title, &movie.rating, &movie.runTime, &movie.category, &movie.onLoan}) {
    terminal.typeLine(*text);
  }
}

// The entry form's rising run, one tone after each of its first five boxes.
inline const std::vector<int> kFormTones = {1000, 1500, 2000, 2500, 3000};
// The save: 2000 before and after writing, 2500 after the title screen.
inline const std::vector<int> kSaveTones = {2000, 2000, 2500};

inline std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// What the same collection shows and plays when the program starts and waits
// at the main menu: the part of a scenario that is not the command's.
struct StartOnly {
  StartOnly(int capacity, const std::vector<std::string>& records, std::string_view tail = "") {
    Scenario s;
    s.givenCollection(capacity, records);
    s.run(tail);
    tones = s.tones();
    screen = s.screen();
  }
  std::vector<int> tones;
  TextScreen screen;
};

// The tones after the start's; empty with a failure when the start differs.
inline std::vector<int> tonesAfter(const std::vector<int>& all, const std::vector<int>& start) {
  if (all.size() < start.size() || !std::equal(start.begin(), start.end(), all.begin())) {
    ADD_FAILURE() << "the run does not begin with the start's tones";
    return {};
  }
  return {all.begin() + static_cast<long>(start.size()), all.end()};
}

}  // namespace marqueon::testing
