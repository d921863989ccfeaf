// The collection at a glance: how many movies, how they spread over the
// categories and ratings, what is on loan, how long they run, which tape
// numbers are used and which are free, and the duplicates. One computation,
// which the --stats text, its JSON and the HTML catalogue page all print, so
// the figures are the same wherever they are shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/movie_library.h"

namespace marqueon {

// A category or rating and the movies that carry it. Names that differ only
// in case or in blanks around them are one group, shown as the movie that
// came first in the list spells it; the movies without one form a group of
// their own, named "".
struct GroupCount {
  std::string name;  // UTF-8
  int movies = 0;
};

// A run of free tape numbers, from..to (equal for a single one).
struct TapeGap {
  int from = 0;
  int to = 0;
};

// Movies that share a tape number or a title, as --check finds them: the
// tape number as stored (blank ones left out), the title ignoring case and
// trailing blanks (movies without one left out).
struct DuplicateMovie {
  int position = 0;   // in the list
  std::string other;  // UTF-8: its title for a tape number, its tape number for a title
};
struct Duplicate {
  std::string key;                     // UTF-8: the tape number, or the first movie's title
  std::vector<DuplicateMovie> movies;  // by position, ascending
};

struct CollectionStats {
  int movies = 0;
  int capacity = 0;

  // Largest group first; groups of equal size in the order of their names.
  std::vector<GroupCount> categories;
  std::vector<GroupCount> ratings;

  int moviesOnLoan = 0;
  int borrowers = 0;  // different names in the loan field, ignoring case

  // Run times read as a duration (see runTimeMinutes), the ones that do not,
  // and the movies that have none.
  int runTimesRead = 0;
  int runTimesUnreadable = 0;
  int runTimesMissing = 0;
  long totalMinutes = 0;  // over the run times read

  // Tape numbers of three digits, each counted once; the highest; the
  // numbers from 1 to the highest that no movie uses; and the tape numbers
  // that are no number ("A12", blanks).
  int tapeNumbersUsed = 0;
  int highestTapeNumber = 0;  // 0 when no tape number is a number
  std::vector<TapeGap> gaps;
  int tapeNumbersFree = 0;  // the numbers in the gaps
  int tapeNumbersOther = 0;

  std::vector<Duplicate> duplicateTapeNumbers;
  std::vector<Duplicate> duplicateTitles;

  // The mean of the run times read, in minutes, rounded to the nearest
  // (halves upwards); 0 when none was read.
  long meanMinutes() const;
};

CollectionStats computeStats(const MovieLibrary& library);

// A run time as a number of minutes, from the field without its fill:
// "H:MM" (one digit of hours, minutes 00 to 59: "2:04" is 124) or up to four
// digits of minutes ("90"); blanks around it are allowed. Anything else, and
// a duration of no minutes, is unreadable (nullopt). An empty field is no run
// time, told apart by the caller.
std::optional<int> runTimeMinutes(std::string_view field);

// A share of the movies as a percentage with one decimal ("29.1"), rounded
// to the nearest tenth; "0.0" when there are no movies.
std::string percentText(int part, int whole);

// Minutes as hours and minutes: "2:04", "523:10".
std::string hoursText(long minutes);

}  // namespace marqueon
