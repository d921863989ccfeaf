// Movies that share a tape number or a title, as --check, --stats and the
// catalogue page name them: the tape number as stored (blank ones left out),
// the title ignoring case and its trailing blanks (movies without one left
// out).
#pragma once

#include <vector>

#include "library/movie_library.h"

namespace marqueon {

struct DuplicateMovies {
  // Each a group of two or more positions, ascending; the groups in the order
  // of their keys (the tape numbers as stored, the titles folded).
  std::vector<std::vector<int>> tapeNumbers;
  std::vector<std::vector<int>> titles;
};

// Found in one pass over the records, whose fields are compared where they
// stand: the time per record stays the same however long the list is.
DuplicateMovies findDuplicates(const MovieLibrary& library);

}  // namespace marqueon
