// --check as the tool runs it (the load, the duplicates, the odd records) on
// 1998 records and on the largest collection that loads, 32767: its time per
// record must not grow with the collection. Both collections hold every
// bench tape number more than once (tape numbers repeat every 999 movies), so
// that each record is named in one duplicate line in both and the two do the
// same work per record.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench_folder.h"
#include "platform/files/collection_backups.h"
#include "tools/collection_tools.h"
#include "tools/command_line.h"

namespace marqueon::bench {
namespace {

void runCheck(benchmark::State& state, BenchFolder& folder, int movies) {
  const CommandLine line = readCommandLine({"--check"});
  CollectionBackups backups("", [] { return std::chrono::system_clock::now(); });
  Drives& drives = folder.files().drives;
  std::istringstream in;
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    ToolMachine machine{drives, backups, nullptr, in, out, err};
    benchmark::DoNotOptimize(runTool(line.request, machine));
    benchmark::DoNotOptimize(out.str().size());
  }
  state.counters["records"] = movies;
}

void BM_CheckSmall(benchmark::State& state) {
  static BenchFolder folder(2 * kMovies);
  runCheck(state, folder, 2 * kMovies);
}

void BM_CheckLargest(benchmark::State& state) {
  static BenchFolder folder(32767);
  runCheck(state, folder, 32767);
}

BENCHMARK(BM_CheckSmall)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_CheckLargest)->Repetitions(5)->MinTime(0.2)->UseRealTime();

}  // namespace
}  // namespace marqueon::bench
