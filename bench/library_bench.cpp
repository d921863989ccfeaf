// Loading and saving a full collection of 999 movies through the library
// (the reading rules, the list, the crash-safe save) against reading and
// writing the same bytes directly, in the same run and the same folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "library/text_reader.h"
#include "platform/folder_drives.h"

namespace marqueon {
namespace {

namespace fs = std::filesystem;

constexpr int kMovies = 999;

MovieRecord movie(int number) {
  MovieRecord record = newMovieRecord();
  std::string tape = std::to_string(number % 1000);
  writeField(record, 1, 3, padTapeNumber(tape));
  writeField(record, 4, 40, "A Movie Title Number " + std::to_string(number));
  writeField(record, 44, 4, "PG");
  writeField(record, 48, 4, "1:42");
  writeField(record, 52, 12, "Drama");
  return record;
}

// A data folder for the run, with drive A: holding 999 movies.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "marqueon-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    root_ = pattern;
    Settings settings;
    settings.dataFolder = root_.string();
    drives_ = std::make_unique<FolderDrives>(settings);
    MovieLibrary library;
    library.sizeFor(kMovies);
    for (int i = 1; i <= kMovies; ++i) library.append(movie(i));
    writeCapacityFile(kMovies, files());
    writeCollectionFile(library, files());
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  DataFiles files() { return DataFiles{*drives_, 'A', nullptr}; }
  fs::path collection() const { return root_ / "A" / kCollectionFileName; }
  fs::path plain() const { return root_ / "A" / "PLAIN.TPK"; }

 private:
  fs::path root_;
  std::unique_ptr<FolderDrives> drives_;
};

BenchFolder& folder() {
  static BenchFolder instance;
  return instance;
}

std::string plainRead(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void BM_LoadThroughLibrary(benchmark::State& state) {
  for (auto _ : state) {
    MovieLibrary library;
    readCapacityFile(library, folder().files());
    readCollectionFile(library, folder().files());
    benchmark::DoNotOptimize(library.totalCount);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(folder().collection())));
}
BENCHMARK(BM_LoadThroughLibrary);

void BM_PlainRead(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes = plainRead(folder().collection());
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(folder().collection())));
}
BENCHMARK(BM_PlainRead);

// The reading rules alone, on bytes already in memory.
void BM_ParseInMemory(benchmark::State& state) {
  std::string bytes = plainRead(folder().collection());
  for (auto _ : state) {
    TextReader reader(bytes);
    int count = reader.readNumber();
    for (int i = 0; i < count && !reader.atEnd(); ++i) {
      std::string line = reader.readLine();
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseInMemory);

void BM_SaveThroughLibrary(benchmark::State& state) {
  MovieLibrary library;
  readCapacityFile(library, folder().files());
  readCollectionFile(library, folder().files());
  for (auto _ : state) {
    writeCollectionFile(library, folder().files());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(folder().collection())));
}
BENCHMARK(BM_SaveThroughLibrary)->Unit(benchmark::kMillisecond);

// The same bytes in one write, with no flush to the disk and no rename.
void BM_PlainWrite(benchmark::State& state) {
  std::string bytes = plainRead(folder().collection());
  for (auto _ : state) {
    std::ofstream out(folder().plain(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

// The same bytes in one write, flushed and renamed into place by hand: the
// cost of the crash safety itself.
void BM_PlainWriteFlushRename(benchmark::State& state) {
  std::string bytes = plainRead(folder().collection());
  std::string temporary = folder().plain().string() + ".new";
  for (auto _ : state) {
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      state.SkipWithError("write failed");
    }
    fsync(fd);
    close(fd);
    std::rename(temporary.c_str(), folder().plain().c_str());
    int directory = open(folder().plain().parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    fsync(directory);
    close(directory);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWriteFlushRename)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marqueon

BENCHMARK_MAIN();
