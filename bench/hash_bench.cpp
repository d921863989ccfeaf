// The stamp of MOVIES.TPK that the watched drives take at every read and
// write (platform/files/backed_up_drives.h), on the largest collection that
// loads, beside a copy of the same bytes: a hash at the speed of memory costs
// no more than reading the bytes once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_folder.h"
#include "platform/files/backed_up_drives.h"

namespace marqueon::bench {
namespace {

const std::string& largestFile() {
  static const std::string bytes = [] {
    BenchFolder folder(32767);
    std::ifstream file(folder.collection(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }();
  return bytes;
}

void BM_StampLargest(benchmark::State& state) {
  const std::string& bytes = largestFile();
  for (auto _ : state) benchmark::DoNotOptimize(stampOf(bytes));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_CopyLargest(benchmark::State& state) {
  const std::string& bytes = largestFile();
  std::string copy(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_StampLargest)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_CopyLargest)->Repetitions(5)->MinTime(0.2)->UseRealTime();

}  // namespace
}  // namespace marqueon::bench
