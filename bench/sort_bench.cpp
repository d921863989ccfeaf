// The collection's sort on a full list of 999 records, by title and by tape
// number (999 distinct titles, 999 distinct tape numbers), next to std::sort
// of the same list with the same comparison: std::sort reorders the same
// table of places in the same block of records, comparing the keys with
// keyLess. And the same for 999 records that all carry one tape number, with
// the deepest nesting that the collection's sort reaches on them. The sorts
// take turns, round by round, so that a change in the machine's speed meets
// all of them alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "library/movie_library.h"
#include "library/movie_record.h"
#include "library/quick_sort.h"
#include "median.h"

namespace marqueon::bench {
namespace {

constexpr int kRecords = 999;

// A full list as a collector might have it: distinct tape numbers in no
// order, and distinct titles made of common words (so that many share their
// first words).
std::vector<MovieRecord> fullCollection() {
  static const std::vector<std::string> words = {
      "The",  "Night", "Return", "of", "Star", "Blue", "River", "Last", "Man",  "City",
      "Dark", "Love",  "War",    "II", "Red",  "Sun",  "Ghost", "King", "Road", "Jaws"};
  std::mt19937 random(999);
  std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<int> wordCount(1, 4);
  std::vector<int> tapes(kRecords);
  for (int k = 0; k < kRecords; ++k) tapes[static_cast<std::size_t>(k)] = k;
  std::shuffle(tapes.begin(), tapes.end(), random);

  std::vector<MovieRecord> records;
  std::set<std::string> titles;
  for (int k = 0; k < kRecords; ++k) {
    std::string title;
    while (title.empty() || titles.contains(title)) {
      title.clear();
      for (int w = wordCount(random); w > 0; --w)
        title += (title.empty() ? "" : " ") + words[word(random)];
    }
    titles.insert(title);
    MovieRecord record = newMovieRecord();
    writeField(record, kTapeNumberField.first, kTapeNumberField.width,
               padTapeNumber(std::to_string(tapes[static_cast<std::size_t>(k)])));
    writeField(record, kTitleField.first, kTitleField.width, title);
    records.push_back(record);
  }
  return records;
}

MovieLibrary libraryOf(const std::vector<MovieRecord>& records) {
  MovieLibrary library;
  library.sizeFor(static_cast<int>(records.size()));
  for (const auto& record : records) library.append(record);
  return library;
}

using Clock = std::chrono::steady_clock;

// The seconds that `sort` takes on a fresh list of the records.
template <class Sort>
double timeOnce(const std::vector<MovieRecord>& records, Sort sort) {
  MovieLibrary library = libraryOf(records);
  const auto start = Clock::now();
  sort(library);
  const auto end = Clock::now();
  benchmark::DoNotOptimize(library.at(1));
  return std::chrono::duration<double>(end - start).count();
}

// std::sort of the list by `less`: the same table of places reordered, the
// same records compared.
template <class Less>
void stdSort(MovieLibrary& library, Less less) {
  const MovieRecord* block = library.block();
  std::span<MovieLibrary::Place> order = library.order();
  std::sort(order.begin(), order.end(),
            [block, less](MovieLibrary::Place a, MovieLibrary::Place b) {
              return less(block[a], block[b]);
            });
}

// The comparison with the key's columns fixed when it is compiled.
template <std::size_t Offset, std::size_t Length>
bool fixedLess(const MovieRecord& a, const MovieRecord& b) {
  return compareKeys<Offset, Length>(a.data(), b.data()) < 0;
}

// Each round shuffles the records afresh (not timed), then sorts a fresh list
// of them three times, one after the other: with the collection's sort, with
// std::sort and the program's comparison keyLess, and with std::sort and the
// key's columns fixed at compile time. On the same order every round the
// processor's branch predictor would learn the sort; shuffled, every round is
// a sort it meets for the first time. So all three meet the machine in the
// same state, round after round, on the same order; and each round starts
// with the next of the three, so none is always first. The counters are the
// medians of the rounds' seconds, and what the collection's sort did: the
// deepest nesting of any round and the median count of values drawn.
template <std::size_t Offset, std::size_t Length>
void roundsOf(benchmark::State& state, std::vector<MovieRecord> records, SortKey key) {
  std::array<std::vector<double>, 3> seconds;  // ours, keyLess, fixed columns
  int deepestNesting = 0;
  std::vector<double> draws;
  std::mt19937 shuffling(2026);
  const auto sortWith = [&](std::size_t which) {
    switch (which) {
      case 0:
        return timeOnce(records, [&](MovieLibrary& library) {
          std::uint32_t randomState = kRandomStart;
          const SortRun run = quickSort(library, key, randomState, 1, library.totalCount());
          deepestNesting = std::max(deepestNesting, run.deepestNesting);
          draws.push_back(run.draws);
        });
      case 1:
        return timeOnce(records, [&](MovieLibrary& library) {
          stdSort(library,
                  [key](const MovieRecord& a, const MovieRecord& b) { return keyLess(a, b, key); });
        });
      default:
        return timeOnce(records, [](MovieLibrary& library) {
          stdSort(library, [](const MovieRecord& a, const MovieRecord& b) {
            return fixedLess<Offset, Length>(a, b);
          });
        });
    }
  };
  std::size_t round = 0;
  for (auto _ : state) {
    std::shuffle(records.begin(), records.end(), shuffling);
    double total = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t which = (round + k) % 3;
      seconds[which].push_back(sortWith(which));
      total += seconds[which].back();
    }
    ++round;
    state.SetIterationTime(total);
  }
  state.counters["ours_seconds"] = median(seconds[0]);
  state.counters["keyless_seconds"] = median(seconds[1]);
  state.counters["fixed_seconds"] = median(seconds[2]);
  state.counters["deepest_nesting"] = deepestNesting;
  state.counters["draws"] = median(draws);
}

std::vector<MovieRecord> equalTapeNumbers() {
  std::vector<MovieRecord> records = fullCollection();
  for (auto& record : records) writeField(record, 1, 3, "007");
  return records;
}

void BM_SortByTitle(benchmark::State& state) {
  roundsOf<3, 40>(state, fullCollection(), kTitleKey);
}
void BM_SortByTapeNumber(benchmark::State& state) {
  roundsOf<0, 3>(state, fullCollection(), kTapeNumberKey);
}
// 999 records that all carry tape number 007: every partition leaves all the
// other records on one side, the case that would nest one level per record.
void BM_SortEqualKeys(benchmark::State& state) {
  roundsOf<0, 3>(state, equalTapeNumbers(), kTapeNumberKey);
}

// A few thousand rounds of each.
BENCHMARK(BM_SortByTitle)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_SortByTapeNumber)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_SortEqualKeys)->UseManualTime()->MinTime(1.0);

}  // namespace
}  // namespace marqueon::bench
