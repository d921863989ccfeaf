// Loading and saving a full collection of 999 movies through the library
// (the reading rules, the list, the crash-safe save) against reading and
// writing the same bytes directly, in the same run and the same folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_folder.h"
#include "library/library_files.h"
#include "library/movie_library.h"

namespace marqueon::bench {
namespace {

namespace fs = std::filesystem;

BenchFolder& folder() {
  static BenchFolder instance;
  return instance;
}

fs::path plainFile() {
  return folder().root() / "A" / "PLAIN.TPK";
}

std::string plainRead(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void countBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(folder().collection())));
}

// What the program does at start: MTOT.MAX, then MOVIES.TPK into the list.
void BM_LoadThroughLibrary(benchmark::State& state) {
  for (auto _ : state) {
    MovieLibrary library;
    readCapacityFile(library, folder().files());
    readCollectionFile(library, folder().files());
    benchmark::DoNotOptimize(library.totalCount());
  }
  countBytes(state);
}

// The peer of the load: MOVIES.TPK opened, its size taken with fstat, a
// buffer of that size made, the file read into it with read(2), the file
// closed and the buffer given back; nothing looked up, nothing checked.
void BM_PlainRead(benchmark::State& state) {
  const std::string path = folder().collection().string();
  const auto size = static_cast<std::size_t>(fs::file_size(path));
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) state.SkipWithError("plain read failed");
    const auto length = static_cast<std::size_t>(status.st_size);
    std::unique_ptr<char[]> buffer(new char[length]);
    std::size_t total = 0;
    while (fd >= 0 && total < length) {
      const ssize_t count = ::read(fd, buffer.get() + total, length - total);
      if (count <= 0) break;
      total += static_cast<std::size_t>(count);
    }
    if (total != size) state.SkipWithError("plain read failed");
    if (fd >= 0) ::close(fd);
    benchmark::DoNotOptimize(buffer.get());
    benchmark::ClobberMemory();
  }
  countBytes(state);
}

// What the load's two reads cost through the drive alone: MTOT.MAX and
// MOVIES.TPK each found in the folder without regard to case, opened (a link
// checked), read whole and closed; nothing parsed, no list made.
void BM_ReadThroughDrive(benchmark::State& state) {
  DataFiles files = folder().files();
  for (auto _ : state) {
    std::string capacity = files.drives.readFile('A', kCapacityFileName, 1 << 20);
    std::string collection = files.drives.readFile('A', kCollectionFileName, 4 << 20);
    benchmark::DoNotOptimize(capacity.data());
    benchmark::DoNotOptimize(collection.data());
  }
  countBytes(state);
}

// The save of every changing command: the new file written beside the old
// one, flushed to the disk, renamed over it, the folder flushed.
void BM_SaveThroughLibrary(benchmark::State& state) {
  MovieLibrary library;
  readCapacityFile(library, folder().files());
  readCollectionFile(library, folder().files());
  for (auto _ : state) {
    writeCollectionFile(library, folder().files());
  }
  countBytes(state);
}

// The same bytes in one write() to a file of their own, optionally flushed
// to the disk with fsync; never renamed.
void plainWrite(benchmark::State& state, bool flush) {
  const std::string bytes = plainRead(folder().collection());
  const std::string path = plainFile().string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (flush && ::fsync(fd) != 0)) {
      state.SkipWithError("plain write failed");
    }
    if (fd >= 0) ::close(fd);
  }
  countBytes(state);
}

void BM_PlainWrite(benchmark::State& state) {
  plainWrite(state, false);
}
void BM_PlainWriteFsync(benchmark::State& state) {
  plainWrite(state, true);
}

// The save's steps by hand in as few calls as they take: one write, fsync,
// rename, fsync of the folder.
void BM_PlainWriteFsyncRename(benchmark::State& state) {
  const std::string bytes = plainRead(folder().collection());
  const std::string target = plainFile().string();
  const std::string temporary = target + ".new";
  for (auto _ : state) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0) {
      state.SkipWithError("plain write failed");
    }
    if (fd >= 0) ::close(fd);
    std::rename(temporary.c_str(), target.c_str());
    const int directory = ::open(plainFile().parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(directory);
    ::close(directory);
  }
  countBytes(state);
}

// Five runs of each; the report takes the median. The file benchmarks run
// for a wall-clock time, since a flush waits for the disk without using the
// processor.
BENCHMARK(BM_LoadThroughLibrary)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_PlainRead)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_ReadThroughDrive)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SaveThroughLibrary)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_PlainWriteFsync)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_PlainWriteFsyncRename)->Repetitions(5)->MinTime(0.2)->UseRealTime();

}  // namespace
}  // namespace marqueon::bench
