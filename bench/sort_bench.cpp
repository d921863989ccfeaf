// The collection's sort on a full list of 999 records, by title and by tape
// number (999 distinct titles, 999 distinct tape numbers), next to std::sort
// of the same list with the same comparison: std::sort reorders the same
// table of places in the same block of records, comparing the keys with
// keyLess. And the same for 999 records that all carry one tape number, with
// the deepest nesting that the collection's sort reaches on them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "library/movie_library.h"
#include "library/movie_record.h"
#include "library/quick_sort.h"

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

// The collection's sort of a list of the records, by the key.
void quickSortOf(benchmark::State& state, const std::vector<MovieRecord>& records, SortKey key) {
  SortRun run;
  for (auto _ : state) {
    state.PauseTiming();
    MovieLibrary library = libraryOf(records);
    std::uint32_t randomState = kRandomStart;
    state.ResumeTiming();
    run = quickSort(library, key, randomState, 1, library.totalCount());
    benchmark::DoNotOptimize(library.at(1));
  }
  state.counters["deepest_nesting"] = run.deepestNesting;
  state.counters["draws"] = run.draws;
}

// std::sort of the same list, by the same key: the same table of places
// reordered, the same records compared with `less`.
template <class Less>
void stdSortOf(benchmark::State& state, const std::vector<MovieRecord>& records, Less less) {
  for (auto _ : state) {
    state.PauseTiming();
    MovieLibrary library = libraryOf(records);
    state.ResumeTiming();
    const MovieRecord* block = library.block();
    std::span<MovieLibrary::Place> order = library.order();
    std::sort(order.begin(), order.end(),
              [block, less](MovieLibrary::Place a, MovieLibrary::Place b) {
                return less(block[a], block[b]);
              });
    benchmark::DoNotOptimize(library.at(1));
  }
}

// The program's comparison, keyLess, given the key as the sort is given it.
auto keyLessBy(SortKey key) {
  return [key](const MovieRecord& a, const MovieRecord& b) { return keyLess(a, b, key); };
}

// The same comparison with the key's columns fixed when it is compiled.
template <std::size_t Offset, std::size_t Length>
auto fixedLess() {
  return [](const MovieRecord& a, const MovieRecord& b) {
    return compareKeys<Offset, Length>(a.data(), b.data()) < 0;
  };
}

void BM_QuickSortByTitle(benchmark::State& state) {
  quickSortOf(state, fullCollection(), kTitleKey);
}
void BM_StdSortByTitle(benchmark::State& state) {
  stdSortOf(state, fullCollection(), keyLessBy(kTitleKey));
}
void BM_StdSortByTitleFixed(benchmark::State& state) {
  stdSortOf(state, fullCollection(), fixedLess<3, 40>());
}
void BM_QuickSortByTapeNumber(benchmark::State& state) {
  quickSortOf(state, fullCollection(), kTapeNumberKey);
}
void BM_StdSortByTapeNumber(benchmark::State& state) {
  stdSortOf(state, fullCollection(), keyLessBy(kTapeNumberKey));
}
void BM_StdSortByTapeNumberFixed(benchmark::State& state) {
  stdSortOf(state, fullCollection(), fixedLess<0, 3>());
}

std::vector<MovieRecord> equalTapeNumbers() {
  std::vector<MovieRecord> records = fullCollection();
  for (auto& record : records) writeField(record, 1, 3, "007");
  return records;
}

// 999 records that all carry tape number 007: every partition leaves all the
// other records on one side, the case that would nest one level per record.
void BM_QuickSortEqualKeys(benchmark::State& state) {
  quickSortOf(state, equalTapeNumbers(), kTapeNumberKey);
  state.counters["records"] = kRecords;
}

void BM_StdSortEqualKeys(benchmark::State& state) {
  stdSortOf(state, equalTapeNumbers(), keyLessBy(kTapeNumberKey));
}
void BM_StdSortEqualKeysFixed(benchmark::State& state) {
  stdSortOf(state, equalTapeNumbers(), fixedLess<0, 3>());
}

// Five runs of each; the report takes the median.
BENCHMARK(BM_QuickSortByTitle)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_StdSortByTitle)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_StdSortByTitleFixed)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_QuickSortByTapeNumber)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_StdSortByTapeNumber)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_StdSortByTapeNumberFixed)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_QuickSortEqualKeys)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_StdSortEqualKeys)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_StdSortEqualKeysFixed)->Repetitions(5)->MinTime(0.2);

}  // namespace
}  // namespace marqueon::bench
