/*
 * Checks the figures worked out from a list of movies in memory: groups, loans, run times, gaps
 * between tape numbers, and duplicates. Each test builds a library from record texts, computes the
 * figures in one call and compares them, with no state carried from one test to the next. The
 * lists among the figures are first flattened into short texts, so that one comparison covers
 * names, counts and order together. The functions that read a run time or write a share or a
 * duration are tested on their own.
 */
#include "library/collection_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/known_collection.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::knownCollection;
using testing::libraryOf;
using testing::recordOf;

// Writes each group as its name, a blank and its count, in the order given. The group of movies
// with an empty field has no name and so reads "[ 1]".
std::string groupsText(const std::vector<GroupCount>& groups) {
  std::string text;
  for (const GroupCount& group : groups) {
    text += "[" + group.name + " " + std::to_string(group.movies) + "]";
  }
  return text;
}

// Both ends are written even when they are equal, so a gap of one number reads "[5-5]".
std::string gapsText(const std::vector<TapeGap>& gaps) {
  std::string text;
  for (const TapeGap& gap : gaps) {
    text += "[" + std::to_string(gap.from) + "-" + std::to_string(gap.to) + "]";
  }
  return text;
}

// Each movie is shown by its position in the list and, in brackets, the field that is not the
// shared one: the title when the tape number is shared, the tape number when the title is.
std::string duplicatesText(const std::vector<Duplicate>& duplicates) {
  std::string text;
  for (const Duplicate& duplicate : duplicates) {
    text += "[" + duplicate.key + ":";
    for (const DuplicateMovie& movie : duplicate.movies) {
      text += " " + std::to_string(movie.position) + "(" + movie.other + ")";
    }
    text += "]";
  }
  return text;
}

TEST(CollectionStats, RunTimesReadAsDurationsOfEachForm) {
  struct Case {
    std::string field;
    // No value means that the field is not a run time; a field of zero minutes counts as that too.
    std::optional<int> minutes;
  } cases[] = {
      {"2:04", 124},
      {"1:30", 90},
      {"0:45", 45},
      {"9:59", 599},  // hours and minutes
      {"90", 90},
      {"5", 5},
      {"9999", 9999},
      {" 95 ", 95},            // minutes alone
      {"1:3", std::nullopt},   // a minute digit short
      {"1:60", std::nullopt},  // no such minute
      {":45", std::nullopt},
      {"1h30", std::nullopt},
      {"1.30", std::nullopt},
      {"-90", std::nullopt},
      {"abc", std::nullopt},
      {"1 30", std::nullopt},
      {"0", std::nullopt},
      {"0:00", std::nullopt},  // no minutes at all
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runTimeMinutes(c.field), c.minutes) << "\"" << c.field << "\"";
  }
}

// Seven movies with figures small enough to check by hand; the sums below tie them together.
TEST(CollectionStats, CountsEveryFigureOfAKnownCollection) {
  const MovieLibrary library = libraryOf(knownCollection());
  const CollectionStats stats = computeStats(library);
  EXPECT_EQ(stats.movies, 7);
  EXPECT_EQ(stats.capacity, 50);
  // Case and surrounding blanks do not split a group; the first spelling names it.
  EXPECT_EQ(groupsText(stats.categories), "[Drama 3][Horror 3][ 1]");
  // Larger groups come first and the movie with no rating is a group as well, so the counts add up
  // to the seven movies.
  EXPECT_EQ(groupsText(stats.ratings), "[PG 3][R 3][ 1]");
  EXPECT_EQ(stats.moviesOnLoan, 3);
  EXPECT_EQ(stats.borrowers, 2);
  // 124 + 117 + 102 + 9 read; "1:3" and "abc" unreadable; one none.
  EXPECT_EQ(stats.runTimesRead, 4);
  EXPECT_EQ(stats.totalMinutes, 352);
  // 352 minutes over the 4 run times read, not over the 7 movies; the unreadable and missing ones
  // would pull the mean down.
  EXPECT_EQ(stats.meanMinutes(), 88);
  EXPECT_EQ(stats.runTimesUnreadable, 2);
  EXPECT_EQ(stats.runTimesMissing, 1);
  EXPECT_EQ(stats.tapeNumbersUsed, 4);
  EXPECT_EQ(stats.highestTapeNumber, 9);
  // Tapes 1, 2, 5 and 9 are used, which leaves 3 and 4, then 6 to 8. Those five are the free
  // numbers below, and 4 used with 5 free make up the highest number, 9.
  EXPECT_EQ(gapsText(stats.gaps), "[3-4][6-8]");
  EXPECT_EQ(stats.tapeNumbersFree, 5);
  EXPECT_EQ(stats.tapeNumbersOther, 2);  // "A12" and the blank one
  // As --check finds them: the blank tape number is no duplicate; titles
  // ignore case and trailing blanks, and show as the first movie spells it.
  EXPECT_EQ(duplicatesText(stats.duplicateTapeNumbers), "[009: 4(JAWS) 5(Café)]");
  EXPECT_EQ(duplicatesText(stats.duplicateTitles), "[Jaws: 1(001) 4(009)]");
}

// The string literals are split after each \x escape because an escape takes in as many hex digits
// as follow: in "\x82die" the d would become part of the number.
TEST(CollectionStats, CodePage437NamesAndTheirCapitalsAreOneGroup) {
  // "Comédie" and "COMéDIE" fold to one; "É" (90h) folds to "é" (82h).
  const MovieLibrary library = libraryOf({recordOf("1", "a", "", "",
                                                   "Com\x82"
                                                   "die"),
                                          recordOf("2", "b", "", "",
                                                   "COM\x90"
                                                   "DIE"),
                                          recordOf("3",
                                                   "\x8E"
                                                   "rger"),
                                          recordOf("4",
                                                   "\x84"
                                                   "rger")});
  const CollectionStats stats = computeStats(library);
  // Movies 3 and 4 have no category, so the nameless group has two movies as well, and at equal
  // counts it comes before the named one. The records hold code page bytes, while the names come
  // out as ordinary text.
  EXPECT_EQ(groupsText(stats.categories), "[ 2][Comédie 2]");
  // The two titles differ in their first letter, 8Eh and 84h, which fold to one; the first movie's
  // capital is the spelling shown.
  EXPECT_EQ(duplicatesText(stats.duplicateTitles), "[Ärger: 3(003) 4(004)]");
}

// With no movies the capacity still comes through, here the 500 passed in.
TEST(CollectionStats, AnEmptyCollectionHasNoFigures) {
  const CollectionStats stats = computeStats(libraryOf({}, 500));
  EXPECT_EQ(stats.movies, 0);
  EXPECT_EQ(stats.capacity, 500);
  EXPECT_TRUE(stats.categories.empty());
  EXPECT_TRUE(stats.ratings.empty());
  EXPECT_EQ(stats.moviesOnLoan + stats.borrowers, 0);
  EXPECT_EQ(stats.runTimesRead + stats.runTimesUnreadable + stats.runTimesMissing, 0);
  // No run time was read, so the mean has to be 0 without a division by that count.
  EXPECT_EQ(stats.meanMinutes(), 0);
  EXPECT_EQ(stats.tapeNumbersUsed + stats.highestTapeNumber + stats.tapeNumbersFree, 0);
  EXPECT_TRUE(stats.gaps.empty());
  EXPECT_TRUE(stats.duplicateTapeNumbers.empty());
  EXPECT_TRUE(stats.duplicateTitles.empty());
}

TEST(CollectionStats, GapsAtTheStartAndTapeZero) {
  // Tape 000 is used but no gap runs below 1; a lone free number is its own gap.
  const CollectionStats stats = computeStats(libraryOf(
      {recordOf("000", "a"), recordOf("4", "b"), recordOf("6", "c"), recordOf("7", "d")}));
  EXPECT_EQ(stats.tapeNumbersUsed, 4);
  EXPECT_EQ(stats.highestTapeNumber, 7);
  EXPECT_EQ(gapsText(stats.gaps), "[1-3][5-5]");
  // 1, 2, 3 and 5. Tape 0 counts as used, so here used and free add up to the eight numbers 0 to
  // 7.
  EXPECT_EQ(stats.tapeNumbersFree, 4);
}

TEST(CollectionStats, TheLargestCollectionThatLoads) {
  // 32767 movies: tapes 000-999 over and over, four categories, every third
  // movie on loan to one of seven people, run times 60 + n mod 61 minutes.
  std::vector<std::string> records;
  // Summed up as the records are made, to compare with the total that the figures give.
  long minutes = 0;
  for (int n = 0; n < 32767; ++n) {
    std::string tape = std::to_string(n % 1000);
    const std::string categories[] = {"Drama", "Comedy", "Horror", "Western"};
    // 3 and 7 have no common factor, so the movies on loan reach all seven friends.
    const std::string loan = n % 3 == 0 ? "Friend " + std::to_string(n % 7) : "";
    records.push_back(recordOf(tape, "Movie " + std::to_string(n), "PG",
                               std::to_string(60 + n % 61), categories[n % 4], loan));
    minutes += 60 + n % 61;
  }
  // The capacity of 999 is far below the number of movies, and the figures still have to cover the
  // whole list.
  const CollectionStats stats = computeStats(libraryOf(records, 999));
  EXPECT_EQ(stats.movies, 32767);
  // 32767 is 4 x 8191 + 3, so the first three categories get one movie more than Western. At equal
  // counts Comedy comes before Drama, although Drama was met first.
  EXPECT_EQ(groupsText(stats.categories), "[Comedy 8192][Drama 8192][Horror 8192][Western 8191]");
  EXPECT_EQ(groupsText(stats.ratings), "[PG 32767]");
  // The multiples of 3 from 0 to 32766: 32766 / 3 + 1.
  EXPECT_EQ(stats.moviesOnLoan, 10923);
  EXPECT_EQ(stats.borrowers, 7);
  EXPECT_EQ(stats.runTimesRead, 32767);
  EXPECT_EQ(stats.totalMinutes, minutes);
  EXPECT_EQ(stats.tapeNumbersUsed, 1000);
  EXPECT_EQ(stats.highestTapeNumber, 999);
  EXPECT_TRUE(stats.gaps.empty());
  ASSERT_EQ(stats.duplicateTapeNumbers.size(), 1000u);
  EXPECT_EQ(stats.duplicateTapeNumbers[0].key, "000");
  // 32767 is 32 x 1000 + 767, so tapes 000 to 766 come 33 times and the rest 32 times.
  EXPECT_EQ(stats.duplicateTapeNumbers[0].movies.size(), 33u);
  EXPECT_EQ(stats.duplicateTapeNumbers[999].movies.size(), 32u);
  EXPECT_TRUE(stats.duplicateTitles.empty());
}

TEST(CollectionStats, SharesAndHours) {
  EXPECT_EQ(percentText(1, 3), "33.3");
  EXPECT_EQ(percentText(2, 3), "66.7");
  EXPECT_EQ(percentText(1, 8), "12.5");  // halves round up
  EXPECT_EQ(percentText(3, 3), "100.0");
  // A share of nothing is written as zero rather than divided by zero.
  EXPECT_EQ(percentText(0, 0), "0.0");
  EXPECT_EQ(hoursText(124), "2:04");
  // 523 x 60 + 10: the hours run on and are not turned into days.
  EXPECT_EQ(hoursText(31390), "523:10");
  EXPECT_EQ(hoursText(0), "0:00");
}

}  // namespace
}  // namespace marqueon
