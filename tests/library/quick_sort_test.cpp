#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "library/movie_library.h"
#include "library/movie_record.h"
#include "library/quick_sort.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::recordOf;
using testing::recordsOf;

MovieLibrary libraryOf(const std::vector<std::string>& records) {
  MovieLibrary library;
  library.sizeFor(static_cast<int>(records.size()) < 50 ? 50 : static_cast<int>(records.size()));
  for (const auto& record : records) library.append(MovieRecord(record));
  return library;
}

std::vector<std::string> titlesOf(const MovieLibrary& library) {
  std::vector<std::string> titles;
  for (int position = 1; position <= library.totalCount(); ++position) {
    std::string title(library.at(position).field(4, 40));
    titles.push_back(title.substr(0, title.find('-')));
  }
  return titles;
}

SortRun sortAll(MovieLibrary& library, SortKey key, std::uint32_t& state) {
  return quickSort(library, key, state, 1, library.totalCount());
}

// The generator's state after `draws` draws from the start state.
std::uint32_t stateAfter(int draws) {
  std::uint32_t state = kRandomStart;
  for (int k = 0; k < draws; ++k) nextRandom(state);
  return state;
}

TEST(RandomGenerator, FollowsTheLinearCongruenceFromTheStartState) {
  std::uint32_t state = kRandomStart;
  // (327680 * 16598013 + 12820163) mod 2^24, and on from there.
  const std::vector<std::uint32_t> expected = {11837123, 8949370, 9722709, 4858052, 5065847};
  for (std::uint32_t value : expected) {
    EXPECT_EQ(nextRandom(state), value);
    EXPECT_EQ(state, value);
  }
  // The first value of a run is a little above 0.7.
  EXPECT_NEAR(11837123 / 16777216.0, 0.7055, 0.0001);
}

TEST(RandomGenerator, KeepsTwentyFourBitsWhereThe32BitProductWraps) {
  std::uint32_t state = 0xFFFFFF;
  const std::uint64_t exact = (0xFFFFFFull * 16598013ull + 12820163ull) % 16777216ull;
  EXPECT_EQ(nextRandom(state), exact);
}

TEST(RandomGenerator, RandomIndexDrawsOnceAndScalesExactly) {
  struct Draw {
    int lo, hi, expected;
  };
  // From the start state, in sequence: the first pivot of a ten-record sort is
  // position 8; the five-record example's three ranges give 4, 4 and 3.
  std::uint32_t state = kRandomStart;
  EXPECT_EQ(randomIndex(state, 1, 10), 8);
  EXPECT_EQ(state, stateAfter(1));

  state = kRandomStart;
  for (const Draw& draw : {Draw{1, 5, 4}, Draw{2, 5, 4}, Draw{2, 4, 3}}) {
    EXPECT_EQ(randomIndex(state, draw.lo, draw.hi), draw.expected)
        << "range " << draw.lo << "-" << draw.hi;
  }

  // Over the largest range the product of the state and the count needs more
  // than 32 bits; the position is still the exact floor.
  state = kRandomStart;
  for (int draw = 0; draw < 2000; ++draw) {
    std::uint32_t next = state;
    const double value = nextRandom(next) / 16777216.0;
    EXPECT_EQ(randomIndex(state, 1, 999), 1 + static_cast<int>(std::floor(value * 999)))
        << "draw " << draw;
  }
}

const std::vector<std::string> kFiveMovies = {
    recordOf("002", "Alpha"), recordOf("001", "Bravo"), recordOf("002", "Charlie"),
    recordOf("001", "Delta"), recordOf("002", "Echo"),
};

TEST(QuickSort, FiveMoviesByTapeThenTitleThenTapeAgainInOneRun) {
  MovieLibrary library = libraryOf(kFiveMovies);
  std::uint32_t state = kRandomStart;

  sortAll(library, kTapeNumberKey, state);
  EXPECT_EQ(titlesOf(library),
            (std::vector<std::string>{"Delta", "Bravo", "Alpha", "Charlie", "Echo"}));
  EXPECT_EQ(state, stateAfter(3)) << "ranges 1-5, 2-5 and 2-4 draw; two-record ranges do not";

  sortAll(library, kTitleKey, state);
  EXPECT_EQ(titlesOf(library),
            (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
  EXPECT_EQ(state, stateAfter(5));

  sortAll(library, kTapeNumberKey, state);
  EXPECT_EQ(titlesOf(library),
            (std::vector<std::string>{"Delta", "Bravo", "Charlie", "Echo", "Alpha"}));
}

TEST(QuickSort, SmallRangesDrawNothing) {
  struct Case {
    std::vector<std::string> records;
    std::vector<std::string> expectedTitles;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{recordOf("9", "Only")}, {"Only"}},
      {{recordOf("2", "Later"), recordOf("1", "Sooner")}, {"Sooner", "Later"}},
      {{recordOf("1", "Sooner"), recordOf("2", "Later")}, {"Sooner", "Later"}},
      // Equal keys: not greater, so the two records stay where they are.
      {{recordOf("5", "First"), recordOf("5", "Second")}, {"First", "Second"}},
  };
  for (const Case& c : cases) {
    MovieLibrary library = libraryOf(c.records);
    std::uint32_t state = kRandomStart;
    sortAll(library, kTapeNumberKey, state);
    EXPECT_EQ(titlesOf(library), c.expectedTitles) << c.records.size() << " records";
    EXPECT_EQ(state, kRandomStart) << c.records.size() << " records";
  }
}

TEST(QuickSort, SortsASubrangeAndLeavesTheRestAlone) {
  MovieLibrary library = libraryOf({recordOf("9", "Outside"), recordOf("3", "C"),
                                    recordOf("1", "A"), recordOf("2", "B"), recordOf("0", "End")});
  std::uint32_t state = kRandomStart;
  quickSort(library, kTapeNumberKey, state, 2, 4);
  EXPECT_EQ(titlesOf(library), (std::vector<std::string>{"Outside", "A", "B", "C", "End"}));
  quickSort(library, kTapeNumberKey, state, 4, 2);  // lo >= hi: nothing
  EXPECT_EQ(titlesOf(library), (std::vector<std::string>{"Outside", "A", "B", "C", "End"}));
}

TEST(QuickSort, ComparesKeysAsUnsignedBytesWithoutCaseFolding) {
  struct Case {
    SortKey key;
    std::string first;  // the record that must end up first
    std::string second;
    const char* why;
  };
  const std::vector<Case> cases = {
      {kTitleKey, recordOf("1", "Zorro"), recordOf("2", "apple"), "capitals before small letters"},
      {kTitleKey, recordOf("1", "Alien 3"), recordOf("2", "Alien"),
       "a blank (32) before the fill '-' (45)"},
      {kTitleKey, recordOf("1", " 17"), recordOf("2", "0Day"), "a number title before digits"},
      {kTitleKey, recordOf("1", " 17"), recordOf("2", "Airplane"), "a number title before letters"},
      {kTapeNumberKey, recordOf("042", "x"), recordOf("0AB", "y"), "digits before capitals"},
      {kTapeNumberKey, recordOf("099", "x"), recordOf("0AB", "y"), "'0AB' after '099'"},
      {kTapeNumberKey, recordOf("007", "x"), recordOf("042", "y"), "left-filled tape numbers"},
      {kTitleKey, recordOf("1", "Zebra"), recordOf("2", "\x82t\x82"),
       "a code above 127 after every ASCII letter"},
      {kTitleKey, recordOf("1", "^Caret"), recordOf("2", "aardvark"), "'^' before small letters"},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      MovieLibrary library =
          reversed ? libraryOf({c.second, c.first}) : libraryOf({c.first, c.second});
      // A third record with the largest possible key makes this a partition
      // with a draw as well as a two-record compare.
      library.append(MovieRecord(std::string(80, '\xff')));
      std::uint32_t state = kRandomStart;
      sortAll(library, c.key, state);
      EXPECT_EQ(library.at(1).text(), c.first) << c.why << (reversed ? " (reversed)" : "");
      EXPECT_EQ(library.at(2).text(), c.second) << c.why << (reversed ? " (reversed)" : "");
      EXPECT_TRUE(keyLess(MovieRecord(c.first), MovieRecord(c.second), c.key)) << c.why;
      EXPECT_FALSE(keyLess(MovieRecord(c.second), MovieRecord(c.first), c.key)) << c.why;
    }
  }
}

TEST(QuickSort, RefusesAKeyOutsideTheRecord) {
  MovieLibrary library = libraryOf({recordOf("2", "B"), recordOf("1", "A"), recordOf("3", "C")});
  std::uint32_t state = kRandomStart;
  for (SortKey key : {SortKey{0, 3}, SortKey{78, 4}, SortKey{4, 0}}) {
    EXPECT_THROW(sortAll(library, key, state), std::out_of_range) << key.start << "," << key.length;
  }
  EXPECT_EQ(titlesOf(library), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(state, kRandomStart);
}

// The sort as the rules give it, step by step, on plain strings at positions
// 1..n: nested calls for both parts, and every pass of a partition starting
// both scans again from the ends of the range. It counts the values drawn.
class RestartingReference {
 public:
  RestartingReference(std::vector<std::string>& records, SortKey key, std::uint32_t& state)
      : records_(records), key_(key), state_(state) {}

  void quickSort(int lo, int hi, int depth = 1) {
    deepest = std::max(deepest, depth);
    if (lo >= hi) return;
    if (hi - lo == 1) {
      if (compare(keyOf(lo), keyOf(hi)) > 0) std::swap(at(lo), at(hi));
      return;
    }
    const int r = randomIndex(lo, hi);
    std::swap(at(r), at(hi));
    const std::string pivot(keyOf(hi));
    int i = 0;
    int j = 0;
    for (;;) {
      i = lo;
      j = hi;
      while (i < j && compare(keyOf(i), pivot) <= 0) ++i;
      while (j > i && compare(keyOf(j), pivot) >= 0) --j;
      if (i < j) {
        std::swap(at(i), at(j));
      } else {
        break;
      }
    }
    std::swap(at(i), at(hi));
    if (i - lo < hi - i) {
      quickSort(lo, i - 1, depth + 1);
      quickSort(i + 1, hi, depth + 1);
    } else {
      quickSort(i + 1, hi, depth + 1);
      quickSort(lo, i - 1, depth + 1);
    }
  }

  int deepest = 0;
  int draws = 0;

 private:
  std::string& at(int position) { return records_[static_cast<std::size_t>(position - 1)]; }
  std::string_view keyOf(int position) {
    return std::string_view(at(position))
        .substr(static_cast<std::size_t>(key_.start - 1), static_cast<std::size_t>(key_.length));
  }
  static int compare(std::string_view a, std::string_view b) {
    for (std::size_t k = 0; k < a.size(); ++k) {
      const auto x = static_cast<unsigned char>(a[k]);
      const auto y = static_cast<unsigned char>(b[k]);
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
  int randomIndex(int lo, int hi) {
    ++draws;
    state_ = static_cast<std::uint32_t>((state_ * 16598013ull + 12820163ull) % 16777216ull);
    return lo + static_cast<int>(std::floor(state_ / 16777216.0 * (hi - lo + 1)));
  }

  std::vector<std::string>& records_;
  SortKey key_;
  std::uint32_t& state_;
};

// The nesting that the loop form must stay within for n records: each nested
// range holds at most half of the one around it.
int nestingBound(int n) {
  return n < 2 ? 1 : static_cast<int>(std::log2(n)) + 2;
}

// How the keys of a test collection fall.
enum class Keys { fewDistinct, distinct, allEqual, sorted, reversed, equalRuns };

// Records whose keys fall as asked, each with a serial number in the on-loan
// field, so that every record can be told from every other.
std::vector<std::string> randomCollection(std::mt19937& random, int count,
                                          Keys keys = Keys::fewDistinct) {
  static const std::vector<std::string> titles = {"Alien",  "Alien 3", "alien", "Jaws",
                                                  "Jaws 2", "NONAME",  " 12",   "Zorro"};
  std::uniform_int_distribution<int> tape(1, 1 + count / 4);
  std::uniform_int_distribution<std::size_t> title(0, titles.size() - 1);
  std::vector<int> shuffled(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) shuffled[static_cast<std::size_t>(k)] = k;
  std::shuffle(shuffled.begin(), shuffled.end(), random);

  std::vector<std::string> records;
  for (int serial = 0; serial < count; ++serial) {
    const int rank = shuffled[static_cast<std::size_t>(serial)];
    std::string tapeNumber;
    std::string name;
    switch (keys) {
      case Keys::fewDistinct:
        tapeNumber = std::to_string(tape(random));
        name = titles[title(random)];
        break;
      case Keys::distinct:
        tapeNumber = std::to_string(rank);
        name = "Title " + std::to_string(count - rank);
        break;
      case Keys::allEqual:
        tapeNumber = "7";
        name = "Jaws";
        break;
      case Keys::sorted:
      case Keys::reversed: {
        const int place = keys == Keys::sorted ? serial : count - 1 - serial;
        tapeNumber = std::to_string(place);
        name =
            "Title " + std::string(3 - std::to_string(place).size(), '0') + std::to_string(place);
        break;
      }
      case Keys::equalRuns:
        // Long runs of one key with a few others in between.
        tapeNumber = rank % 7 == 0 ? std::to_string(rank) : std::to_string(rank / 100);
        name = titles[static_cast<std::size_t>(rank / 150) % titles.size()];
        break;
    }
    records.push_back(recordOf(tapeNumber, name, "", "", "", "#" + std::to_string(serial)));
  }
  return records;
}

TEST(QuickSort, MatchesTheRestartingScansRecordForRecordAndDrawForDraw) {
  std::mt19937 random(20240601);
  std::uint32_t state = kRandomStart;
  std::uint32_t referenceState = kRandomStart;
  struct Collection {
    int size;
    Keys keys;
  };
  std::vector<Collection> collections;
  for (Keys keys : {Keys::fewDistinct, Keys::distinct, Keys::allEqual, Keys::sorted, Keys::reversed,
                    Keys::equalRuns}) {
    for (int n = 0; n <= 40; ++n) collections.push_back({n, keys});
    for (int n : {63, 64, 65, 100, 257, 999}) collections.push_back({n, keys});
  }
  // Many more mid-sized ones of random shape.
  std::uniform_int_distribution<int> size(41, 300);
  std::uniform_int_distribution<int> shape(0, 5);
  for (int k = 0; k < 150; ++k) collections.push_back({size(random), Keys(shape(random))});

  for (const Collection& c : collections) {
    std::vector<std::string> reference = randomCollection(random, c.size, c.keys);
    MovieLibrary library = libraryOf(reference);
    // Sorts in a row on each collection, the generator running on; the third
    // key (category to on-loan, the serial numbers) is one of no command.
    for (SortKey key : {kTapeNumberKey, kTitleKey, SortKey{60, 21}, kTapeNumberKey}) {
      const std::string what = std::to_string(c.size) + " records of shape " +
                               std::to_string(static_cast<int>(c.keys)) + ", key at " +
                               std::to_string(key.start);
      RestartingReference restarting(reference, key, referenceState);
      restarting.quickSort(1, c.size);
      const SortRun run = sortAll(library, key, state);
      ASSERT_EQ(recordsOf(library), reference) << what;
      ASSERT_EQ(run.draws, restarting.draws) << what;
      ASSERT_EQ(state, referenceState) << what;
      ASSERT_LE(run.deepestNesting, nestingBound(c.size)) << what;
    }
  }
}

TEST(QuickSort, EqualKeysStillDrawOncePerRangeOfThreeOrMore) {
  // A whole list of one key, and a range of equal keys inside a larger list:
  // n equal records are ranges of n, n - 1, ... 3 records, one draw each.
  for (int n : {3, 4, 10, 999}) {
    std::vector<std::string> records;
    for (int k = 0; k < n; ++k) records.push_back(recordOf("7", "Title " + std::to_string(k)));
    MovieLibrary library = libraryOf(records);
    std::uint32_t state = kRandomStart;
    EXPECT_EQ(sortAll(library, kTapeNumberKey, state).draws, n - 2) << n << " records";
    EXPECT_EQ(state, stateAfter(n - 2)) << n << " records";
  }
}

TEST(QuickSort, RefusesARangeOutsideTheList) {
  MovieLibrary library = libraryOf({recordOf("2", "B"), recordOf("1", "A"), recordOf("3", "C")});
  std::uint32_t state = kRandomStart;
  EXPECT_THROW(quickSort(library, kTapeNumberKey, state, 0, 3), std::out_of_range);
  EXPECT_THROW(quickSort(library, kTapeNumberKey, state, 1, 4), std::out_of_range);
  EXPECT_EQ(titlesOf(library), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(state, kRandomStart);
}

TEST(QuickSort, NestingStaysLogarithmicWhereTheNestedFormRunsDeep) {
  std::vector<std::string> sameTape;
  for (int k = 0; k < 999; ++k) sameTape.push_back(recordOf("7", "Title " + std::to_string(k)));
  MovieLibrary library = libraryOf(sameTape);
  std::uint32_t state = kRandomStart;
  const SortRun run = sortAll(library, kTapeNumberKey, state);
  EXPECT_GE(run.deepestNesting, 1);
  EXPECT_LE(run.deepestNesting, nestingBound(999));

  // Every partition of equal keys leaves the pivot at the top and all the
  // other records below it: nested calls for both parts go one level deeper
  // per record, and give the same order.
  std::uint32_t referenceState = kRandomStart;
  RestartingReference nested(sameTape, kTapeNumberKey, referenceState);
  nested.quickSort(1, 999);
  EXPECT_GE(nested.deepest, 990);
  EXPECT_EQ(recordsOf(library), sameTape);
  EXPECT_EQ(state, referenceState);
}

}  // namespace
}  // namespace marqueon
