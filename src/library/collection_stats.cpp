/*
 * Works out the figures of the collection in one pass over the movies and some work on what that
 * pass gathered. The pass feeds two group counters, a set of borrowers and a table of used tape
 * numbers; afterwards the counters are sorted, the table is read for the highest number and the
 * gaps, and the duplicates found elsewhere as positions are turned into text. Names are compared
 * folded, in the stored code page, and become UTF-8 only for the result. Means and percentages are
 * rounded in whole numbers, without floating point.
 */
#include "library/collection_stats.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "library/movie_duplicates.h"
#include "library/movie_fields.h"
#include "platform/code_page_437.h"

namespace marqueon {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the result is
// empty.
std::string_view trimmedEnd(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// Counts movies per group of names that fold to the same key.
class GroupCounter {
 public:
  void add(std::string_view stored) {
    const std::string_view name = trimmed(stored);
    // The index stored for a new key is the place the next line fills, so map and vector must grow
    // together.
    auto [entry, fresh] = index_.try_emplace(folded(name), groups_.size());
    if (fresh) groups_.push_back({cp437ToUtf8(name), 0});
    ++groups_[entry->second].movies;
  }

  // Largest first, then by name.
  std::vector<GroupCount> sorted() && {
    // Sorting moves the groups away from the places index_ holds, so no movie can be added
    // afterwards; hence the call on an rvalue only.
    std::sort(groups_.begin(), groups_.end(), [](const GroupCount& a, const GroupCount& b) {
      return a.movies != b.movies ? a.movies > b.movies : a.name < b.name;
    });
    return std::move(groups_);
  }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<GroupCount> groups_;
};

// The groups of more than one movie, named by the key field of the first and
// listing the other field of each.
std::vector<Duplicate> named(const MovieLibrary& library,
                             const std::vector<std::vector<int>>& groups, std::size_t keyField,
                             std::size_t otherField) {
  std::vector<Duplicate> duplicates;
  for (const std::vector<int>& positions : groups) {
    Duplicate duplicate;
    // Needs at least one position in the group.
    duplicate.key = cp437ToUtf8(trimmedEnd(storedField(library.at(positions[0]), keyField)));
    for (int position : positions) {
      duplicate.movies.push_back(
          {position, cp437ToUtf8(trimmedEnd(storedField(library.at(position), otherField)))});
    }
    duplicates.push_back(std::move(duplicate));
  }
  return duplicates;
}

}  // namespace

long CollectionStats::meanMinutes() const {
  if (runTimesRead == 0) return 0;
  // Adding half the divisor rounds halves upwards: 185 minutes over 2 movies give (370 + 2) / 4 =
  // 93.
  return (totalMinutes * 2 + runTimesRead) / (2L * runTimesRead);
}

std::optional<int> runTimeMinutes(std::string_view field) {
  const std::string_view text = trimmed(field);
  int minutes = 0;
  if (text.size() == 4 && isDigit(text[0]) && text[1] == ':' && isDigit(text[2]) &&
      isDigit(text[3]) && text[2] <= '5') {
    minutes = (text[0] - '0') * 60 + (text[2] - '0') * 10 + (text[3] - '0');
  } else if (allDigits(text) && text.size() <= 4) {
    // Digits alone are minutes, never hours: "204" is 204, while "2:04" is 124.
    for (char c : text) minutes = minutes * 10 + (c - '0');
  } else {
    return std::nullopt;
  }
  if (minutes == 0) return std::nullopt;
  return minutes;
}

std::string percentText(int part, int whole) {
  if (whole <= 0) return "0.0";
  // Counts in tenths of a percent, doubled for the rounding: 7 of 24 give 14024 / 48 = 292, so
  // "29.2".
  const long tenths = (static_cast<long>(part) * 2000 + whole) / (2L * whole);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string hoursText(long minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", minutes / 60, minutes % 60);
  return text;
}

CollectionStats computeStats(const MovieLibrary& library) {
  CollectionStats stats;
  stats.movies = library.totalCount();
  stats.capacity = library.capacity;

  GroupCounter categories;
  GroupCounter ratings;
  std::unordered_set<std::string> borrowers;
  std::vector<bool> tapeUsed(1000, false);

  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    const std::string_view tape = storedField(record, 0);
    const std::string_view runTime = storedField(record, 3);
    const std::string_view loan = storedField(record, 5);

    categories.add(storedField(record, 4));
    ratings.add(storedField(record, 2));

    const std::string_view borrower = trimmed(loan);
    if (!borrower.empty()) {
      ++stats.moviesOnLoan;
      borrowers.insert(folded(borrower));
    }

    // Tested first, because runTimeMinutes gives nullopt for an empty field too; each movie thus
    // falls in exactly one of the three counts.
    if (trimmed(runTime).empty()) {
      ++stats.runTimesMissing;
    } else if (const std::optional<int> minutes = runTimeMinutes(runTime)) {
      ++stats.runTimesRead;
      stats.totalMinutes += *minutes;
    } else {
      ++stats.runTimesUnreadable;
    }

    // The tape number is not trimmed here, so one with a blank among its three characters counts
    // as other.
    if (tape.size() == 3 && allDigits(tape)) {
      tapeUsed[static_cast<std::size_t>((tape[0] - '0') * 100 + (tape[1] - '0') * 10 +
                                        (tape[2] - '0'))] = true;
    } else {
      ++stats.tapeNumbersOther;
    }
  }

  stats.categories = std::move(categories).sorted();
  stats.ratings = std::move(ratings).sorted();
  stats.borrowers = static_cast<int>(borrowers.size());

  // Going upwards leaves the last used number as the highest. "000" counts as used, though the
  // gaps start at 1.
  for (int number = 0; number < 1000; ++number) {
    if (!tapeUsed[static_cast<std::size_t>(number)]) continue;
    ++stats.tapeNumbersUsed;
    stats.highestTapeNumber = number;
  }
  // With 1, 2, 5 and 7 used, 3 opens a gap, 4 extends it to 3..4 and 6 opens another, which makes
  // three free numbers.
  for (int number = 1; number < stats.highestTapeNumber; ++number) {
    if (tapeUsed[static_cast<std::size_t>(number)]) continue;
    if (!stats.gaps.empty() && stats.gaps.back().to == number - 1) {
      stats.gaps.back().to = number;
    } else {
      stats.gaps.push_back({number, number});
    }
    ++stats.tapeNumbersFree;
  }

  const DuplicateMovies duplicates = findDuplicates(library);
  stats.duplicateTapeNumbers = named(library, duplicates.tapeNumbers, 0, 1);
  stats.duplicateTitles = named(library, duplicates.titles, 1, 0);
  return stats;
}

}  // namespace marqueon
