// The history of a save: both collection files decoded by the load's rules,
// their movies paired, the JSON line made (into memory here; the append and
// its fsync are a file measure of their own). On a full collection of 999
// with one loan changed, and on the largest that loads, 32767, sorted (all
// movies paired, nothing recorded) and with one loan changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "library/collection_history.h"
#include "library/library_files.h"

namespace marqueon::bench {
namespace {

class MemoryStore final : public HistoryStore {
 public:
  void append(char, std::string_view line) override { bytes += line.size(); }
  std::size_t bytes = 0;
};

std::string fileOf(const std::vector<MovieRecord>& records) {
  std::string bytes = numberLine(static_cast<int>(records.size()));
  for (const MovieRecord& record : records) bytes += std::string(record.text()) + "\r\n";
  return bytes;
}

std::vector<MovieRecord> movies(int count) {
  std::vector<MovieRecord> records;
  for (int n = 1; n <= count; ++n) records.push_back(benchMovie(n));
  return records;
}

// The same movies with the loan of the middle one set.
std::vector<MovieRecord> lent(std::vector<MovieRecord> records) {
  MovieRecord& record = records[records.size() / 2];
  writeField(record, kOnLoanField.first, kOnLoanField.width, "Kim");
  return records;
}

void measure(benchmark::State& state, const std::string& before, const std::string& after) {
  MemoryStore store;
  const auto time = std::chrono::system_clock::from_time_t(1'800'000'000);
  HistoryRecorder recorder(
      store, [time] { return time; }, "bench");
  for (auto _ : state) {
    recorder.replaced({'A', "find/edit/delete", &before, false, after, std::nullopt});
    benchmark::DoNotOptimize(store.bytes);
  }
  if (recorder.failure()) state.SkipWithError(recorder.failure()->c_str());
  state.counters["line_bytes"] =
      static_cast<double>(store.bytes) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_HistoryOneLoanFull(benchmark::State& state) {
  const std::vector<MovieRecord> records = movies(kMovies);
  measure(state, fileOf(records), fileOf(lent(records)));
}

void BM_HistoryOneLoanLargest(benchmark::State& state) {
  const std::vector<MovieRecord> records = movies(32767);
  measure(state, fileOf(records), fileOf(lent(records)));
}

void BM_HistorySortLargest(benchmark::State& state) {
  const std::vector<MovieRecord> records = movies(32767);
  std::vector<MovieRecord> reversed(records.rbegin(), records.rend());
  measure(state, fileOf(records), fileOf(reversed));
}

}  // namespace

BENCHMARK(BM_HistoryOneLoanFull)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_HistoryOneLoanLargest)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_HistorySortLargest)->Repetitions(5)->MinTime(0.2)->UseRealTime();

}  // namespace marqueon::bench
