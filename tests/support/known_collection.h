// A small collection with known figures, for the tests of the statistics and
// of the pages printed from them: groups that differ only in case and blanks,
// duplicates, gaps, run times of every kind, and records as an edit leaves
// them.
#pragma once

#include <string>
#include <vector>

#include "library/movie_library.h"
#include "support/scenario.h"

namespace marqueon::testing {

inline std::vector<std::string> knownCollection() {
  const std::string dashes(40, '-');
  return {
      recordOf("1", "Jaws", "PG", "2:04", "Horror", "Mary"),
      recordOf("2", "Alien", "R", "1:57", "horror "),
      recordOf("5", "Casablanca", "PG", "102", "Drama", "mary"),
      recordOf("9", "JAWS ", "", "1:3", " HORROR", "Tom"),
      recordOf("9", "Caf\x82", "pg", "abc", "Drama"),
      recordOf("A12", "Heat", "R", "", ""),
      // As an edit leaves it: the blank patterns of the run time and the
      // loan field, a blank tape number, no title.
      "   " + dashes + "R---9:--Drama-------" + "-.............." + "--",
  };
}

// The records (each filled with "-" to 80) as a list with the capacity.
inline MovieLibrary libraryOf(const std::vector<std::string>& records, int capacity = 50) {
  MovieLibrary library;
  library.sizeFor(capacity);
  for (std::string text : records) {
    text.resize(MovieRecord::kLength, '-');
    library.append(MovieRecord(text));
  }
  return library;
}

}  // namespace marqueon::testing
