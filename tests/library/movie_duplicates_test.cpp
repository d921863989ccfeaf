#include "library/movie_duplicates.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scenario.h"

namespace marqueon {
namespace {

using Groups = std::vector<std::vector<int>>;

TEST(MovieDuplicates, TapeNumbersAsStoredTitlesFoldedWithoutTrailingBlanks) {
  MovieLibrary library;
  library.capacity = 50;
  for (const std::string& record : {
           testing::recordOf("007", "Jaws"),    // 1
           testing::recordOf("   ", "Alien"),   // 2: a blank tape number is no key
           testing::recordOf("007", "JAWS  "),  // 3: case and trailing blanks
           testing::recordOf("   ",
                             "\x80"
                             "a"),  // 4: code page 437's capitals fold too
           testing::recordOf("002",
                             "\x87"
                             "A"),             // 5
           testing::recordOf("002", ""),       // 6: no title, no key
           testing::recordOf("00A", " Jaws"),  // 7: a leading blank is part of it
           testing::recordOf("00a", ""),       // 8: tape numbers keep their case
           testing::recordOf("002", "jaws"),   // 9
       }) {
    library.append(MovieRecord(record));
  }
  const DuplicateMovies found = findDuplicates(library);
  EXPECT_EQ(found.tapeNumbers, (Groups{{5, 6, 9}, {1, 3}}));
  EXPECT_EQ(found.titles, (Groups{{1, 3, 9}, {4, 5}}));
}

TEST(MovieDuplicates, NoneInAnEmptyListOrOneWithoutRepeats) {
  MovieLibrary library;
  EXPECT_TRUE(findDuplicates(library).tapeNumbers.empty());
  library.capacity = 50;
  library.append(MovieRecord(testing::recordOf("001", "One")));
  library.append(MovieRecord(testing::recordOf("002", "Two")));
  const DuplicateMovies found = findDuplicates(library);
  EXPECT_TRUE(found.tapeNumbers.empty());
  EXPECT_TRUE(found.titles.empty());
}

}  // namespace
}  // namespace marqueon
