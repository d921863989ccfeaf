// The collection at a glance on the largest collection that loads, 32767
// movies: --stats as the tool runs it (the load, computeStats, the text), the
// computation alone, and the catalogue page, against one read(2) of the same
// MOVIES.TPK in the same run; and --stats on a full collection of 999.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "bench_folder.h"
#include "library/collection_stats.h"
#include "tools/export_html.h"
#include "tools/stats_report.h"
#include "tools/tool_support.h"

namespace marqueon::bench {
namespace {

constexpr int kLargest = 32767;

BenchFolder& largest() {
  static BenchFolder instance(kLargest);
  return instance;
}

void countBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(
                                                   largest().collection())));
}

// The floor: the file's bytes into memory by one open, read(2) and close.
void BM_StatsPlainRead(benchmark::State& state) {
  const std::string path = largest().collection().string();
  std::string bytes(std::filesystem::file_size(path), '\0');
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      state.SkipWithError("plain read failed");
    }
    if (fd >= 0) ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
  countBytes(state);
}

// What `tpk320 --stats` does once its command line is read.
void BM_StatsTool(benchmark::State& state) {
  for (auto _ : state) {
    const MovieLibrary library = loadCollection(largest().files().drives, 'A');
    std::ostringstream out;
    printStatsText(computeStats(library), 'A', out);
    benchmark::DoNotOptimize(out.str().size());
  }
  countBytes(state);
}

// The same on a full collection of 999 movies, the most the screens hold.
void BM_StatsToolFull(benchmark::State& state) {
  static BenchFolder full(kMovies);
  for (auto _ : state) {
    const MovieLibrary library = loadCollection(full.files().drives, 'A');
    std::ostringstream out;
    printStatsText(computeStats(library), 'A', out);
    benchmark::DoNotOptimize(out.str().size());
  }
}

void BM_StatsComputeOnly(benchmark::State& state) {
  const MovieLibrary library = loadCollection(largest().files().drives, 'A');
  for (auto _ : state) {
    const CollectionStats stats = computeStats(library);
    benchmark::DoNotOptimize(stats.movies);
  }
  countBytes(state);
}

// What `tpk320 --export html` does once its command line is read.
void BM_StatsHtmlPage(benchmark::State& state) {
  std::size_t pageBytes = 0;
  for (auto _ : state) {
    const MovieLibrary library = loadCollection(largest().files().drives, 'A');
    std::ostringstream out;
    writeHtml(library, out);
    pageBytes = out.str().size();
    benchmark::DoNotOptimize(pageBytes);
  }
  state.counters["page_bytes"] = static_cast<double>(pageBytes);
  countBytes(state);
}

BENCHMARK(BM_StatsPlainRead)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_StatsTool)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_StatsToolFull)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_StatsComputeOnly)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_StatsHtmlPage)->Repetitions(5)->MinTime(0.2)->UseRealTime();

}  // namespace
}  // namespace marqueon::bench
