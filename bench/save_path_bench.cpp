// Loading and saving a full collection of 999 movies through the drives the
// program runs on (built as main.cpp builds them: the folder drives watched
// for the saves of MOVIES.TPK, the backups, the history of the saves, the
// versions this machine last knew), against the same durable steps done by
// hand, in the same run and the same folders. Each save changes one movie's
// loan, so that each keeps a backup and appends a history line.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_folder.h"
#include "library/collection_history.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/folder_drives.h"
#include "platform/files/history_log.h"
#include "platform/files/known_versions.h"
#include "platform/settings.h"

namespace marqueon::bench {
namespace {

namespace fs = std::filesystem;

std::chrono::system_clock::time_point wallClock() {
  return std::chrono::system_clock::now();
}

// A data folder of 999 movies with a state folder of its own beside it.
struct ProgramFolder {
  BenchFolder data;
  Settings settings;
  ProgramFolder() {
    settings.dataFolder = data.root().string();
    settings.stateFolder = (data.root() / "state").string();
  }
};

ProgramFolder& folder() {
  static ProgramFolder instance;
  return instance;
}

// The drives of a run of the program, in the order main.cpp makes them.
struct ProgramDrives {
  explicit ProgramDrives(const Settings& settings, std::size_t historyLimit = kHistoryLimit)
      : folders(settings),
        backups(settings.stateFolder, wallClock),
        historyLog(settings.stateFolder, historyLimit),
        history(historyLog, wallClock, "tpk320"),
        known(settings.stateFolder),
        drives(folders, backups, kCollectionFileName, &history, &known) {}
  FolderDrives folders;
  CollectionBackups backups;
  HistoryLog historyLog;
  HistoryRecorder history;
  KnownVersions known;
  BackedUpDrives drives;
  DataFiles files() { return DataFiles{drives, 'A', nullptr}; }
};

void countBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(folder().data.collection())));
}

// What a start of the program reads: a new run's drives, MTOT.MAX, then
// MOVIES.TPK into the list.
void BM_LoadThroughProgram(benchmark::State& state) {
  for (auto _ : state) {
    ProgramDrives run(folder().settings);
    MovieLibrary library;
    readCapacityFile(library, run.files());
    readCollectionFile(library, run.files());
    benchmark::DoNotOptimize(library.totalCount());
  }
  countBytes(state);
}

// The name under which the open folder holds NAME, in whatever case.
bool findInFolder(const std::string& folderPath, const char* name, std::string& found) {
  DIR* directory = ::opendir(folderPath.c_str());
  if (directory == nullptr) return false;
  bool seen = false;
  while (dirent* entry = ::readdir(directory)) {
    if (::strcasecmp(entry->d_name, name) == 0) {
      found = folderPath + "/" + entry->d_name;
      seen = true;
    }
  }
  ::closedir(directory);
  return seen;
}

bool readWhole(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return false;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t total = 0;
  while (total < bytes.size()) {
    const ssize_t count = ::read(fd, bytes.data() + total, bytes.size() - total);
    if (count <= 0) break;
    total += static_cast<std::size_t>(count);
  }
  ::close(fd);
  return total == bytes.size();
}

// The floor of the load: each file looked up in a listing of its folder
// without regard to case, then read whole with read(2); nothing checked.
void BM_LoadFloor(benchmark::State& state) {
  const std::string drive = (folder().data.root() / "A").string();
  for (auto _ : state) {
    std::string capacity, collection, path;
    if (!findInFolder(drive, kCapacityFileName, path) || !readWhole(path, capacity) ||
        !findInFolder(drive, kCollectionFileName, path) || !readWhole(path, collection)) {
      state.SkipWithError("floor read failed");
    }
    benchmark::DoNotOptimize(capacity.data());
    benchmark::DoNotOptimize(collection.data());
  }
  countBytes(state);
}

// The middle movie lent to one borrower, then to another, save after save.
void toggleLoan(MovieLibrary& library, bool lend) {
  MovieRecord& record = library.at(library.totalCount() / 2 + 1);
  writeField(record, kOnLoanField.first, kOnLoanField.width, lend ? "Kim" : "Lee");
}

// The save that ends Find/Edit/Delete, through the program's drives.
void BM_SaveThroughProgram(benchmark::State& state) {
  ProgramDrives run(folder().settings);
  MovieLibrary library;
  readCapacityFile(library, run.files());
  readCollectionFile(library, run.files());
  bool lend = true;
  for (auto _ : state) {
    toggleLoan(library, lend);
    lend = !lend;
    writeCollectionFile(library, run.files(), "find/edit/delete");
  }
  if (run.backups.failure()) state.SkipWithError(run.backups.failure()->c_str());
  if (run.history.failure()) state.SkipWithError(run.history.failure()->c_str());
  countBytes(state);
}

// The same save when its history line makes the history pass its limit, so
// that its older half moves to the second file first.
void BM_SaveRotatingHistory(benchmark::State& state) {
  ProgramDrives run(folder().settings);
  MovieLibrary library;
  readCapacityFile(library, run.files());
  readCollectionFile(library, run.files());
  const fs::path history = fs::path(folder().settings.stateFolder) / "history" / "A";
  const std::string filler(kHistoryLimit + 1, '\n');
  bool lend = true;
  for (auto _ : state) {
    state.PauseTiming();
    {
      const int fd = ::open(history.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0 ||
          ::write(fd, filler.data(), filler.size()) != static_cast<ssize_t>(filler.size())) {
        state.SkipWithError("history not made");
      }
      if (fd >= 0) ::close(fd);
    }
    toggleLoan(library, lend);
    lend = !lend;
    state.ResumeTiming();
    writeCollectionFile(library, run.files(), "find/edit/delete");
  }
  if (run.history.failure()) state.SkipWithError(run.history.failure()->c_str());
  countBytes(state);
}

void writeAll(int fd, const std::string& bytes, benchmark::State& state) {
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0) {
    state.SkipWithError("floor write failed");
  }
}

// The floor of the save: the same durable steps by hand, in as few calls as
// they take. The file replaced is written to a new backup and flushed (the
// tenth before it removed); the new file is written beside the old one,
// flushed, exchanged with it, the old one removed, the folder flushed; a
// history line of the program's length appended and flushed.
void BM_SaveFloor(benchmark::State& state) {
  const fs::path root = folder().data.root() / "floor";
  fs::create_directories(root / "backups");
  const std::string target = (root / "PLAIN.TPK").string();
  const std::string beside = target + ".new";
  const std::string historyPath = (root / "history").string();
  std::string versions[2];
  readWhole(folder().data.collection().string(), versions[0]);
  versions[1] = versions[0];
  versions[1].replace(versions[1].size() / 2, 3, "Kim");
  {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    writeAll(fd, versions[0], state);
    ::close(fd);
  }
  // A history line as long as the program's for one changed loan.
  const std::string line(1200, 'x');
  long round = 0;
  for (auto _ : state) {
    const std::string& old = versions[round % 2];
    const std::string& now = versions[(round + 1) % 2];
    const std::string backup = (root / "backups" / std::to_string(round)).string();
    int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    writeAll(fd, old, state);
    ::close(fd);
    ::unlink((root / "backups" / std::to_string(round - 10)).c_str());
    fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    writeAll(fd, now, state);
    ::close(fd);
    if (::renameat2(AT_FDCWD, beside.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
      state.SkipWithError("exchange failed");
    }
    ::unlink(beside.c_str());
    const int directory = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(directory);
    ::close(directory);
    fd = ::open(historyPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    writeAll(fd, line, state);
    ::close(fd);
    ++round;
  }
  countBytes(state);
}

BENCHMARK(BM_LoadThroughProgram)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_LoadFloor)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SaveThroughProgram)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SaveFloor)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SaveRotatingHistory)->Repetitions(5)->MinTime(0.2)->UseRealTime();

}  // namespace
}  // namespace marqueon::bench
