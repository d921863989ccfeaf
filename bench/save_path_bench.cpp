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
#include <vector>

#include "bench_folder.h"
#include "library/collection_history.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "median.h"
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
class FloorSave {
 public:
  explicit FloorSave(benchmark::State& state) : state_(state) {
    fs::create_directories(root_ / "backups");
    readWhole(folder().data.collection().string(), versions_[0]);
    versions_[1] = versions_[0];
    versions_[1].replace(versions_[1].size() / 2, 3, "Kim");
    const int fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    writeAll(fd, versions_[0], state_);
    ::close(fd);
  }

  void save() {
    const std::string& old = versions_[round_ % 2];
    const std::string& now = versions_[(round_ + 1) % 2];
    const std::string backup = (root_ / "backups" / std::to_string(round_)).string();
    int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    writeAll(fd, old, state_);
    ::close(fd);
    ::unlink((root_ / "backups" / std::to_string(round_ - 10)).c_str());
    fd = ::open(beside_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    writeAll(fd, now, state_);
    ::close(fd);
    if (::renameat2(AT_FDCWD, beside_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0) {
      state_.SkipWithError("exchange failed");
    }
    ::unlink(beside_.c_str());
    const int directory = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(directory);
    ::close(directory);
    fd = ::open(history_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    writeAll(fd, line_, state_);
    ::close(fd);
    ++round_;
  }

 private:
  benchmark::State& state_;
  fs::path root_ = folder().data.root() / "floor";
  std::string target_ = (root_ / "PLAIN.TPK").string();
  std::string beside_ = target_ + ".new";
  std::string history_ = (root_ / "history").string();
  std::string versions_[2];
  // A history line as long as the program's for one changed loan.
  std::string line_ = std::string(1200, 'x');
  long round_ = 0;
};

void BM_SaveFloor(benchmark::State& state) {
  FloorSave floor(state);
  for (auto _ : state) floor.save();
  countBytes(state);
}

// The save and its floor taken in turn, round after round, so that both
// meet the machine (and the disk) in the same state: the medians of each.
void BM_SaveInTurn(benchmark::State& state) {
  ProgramDrives run(folder().settings);
  MovieLibrary library;
  readCapacityFile(library, run.files());
  readCollectionFile(library, run.files());
  FloorSave floor(state);
  std::vector<double> program, byHand;
  bool lend = true;
  for (auto _ : state) {
    toggleLoan(library, lend);
    lend = !lend;
    const auto start = std::chrono::steady_clock::now();
    writeCollectionFile(library, run.files(), "find/edit/delete");
    const auto saved = std::chrono::steady_clock::now();
    floor.save();
    const auto end = std::chrono::steady_clock::now();
    program.push_back(std::chrono::duration<double>(saved - start).count());
    byHand.push_back(std::chrono::duration<double>(end - saved).count());
  }
  if (run.history.failure()) state.SkipWithError(run.history.failure()->c_str());
  state.counters["program"] = median(program);
  state.counters["floor"] = median(byHand);
}

// The load and its floor in turn, in the same way.
void BM_LoadInTurn(benchmark::State& state) {
  const std::string drive = (folder().data.root() / "A").string();
  std::vector<double> program, byHand;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      ProgramDrives run(folder().settings);
      MovieLibrary library;
      readCapacityFile(library, run.files());
      readCollectionFile(library, run.files());
      benchmark::DoNotOptimize(library.totalCount());
    }
    const auto loaded = std::chrono::steady_clock::now();
    std::string capacity, collection, path;
    if (!findInFolder(drive, kCapacityFileName, path) || !readWhole(path, capacity) ||
        !findInFolder(drive, kCollectionFileName, path) || !readWhole(path, collection)) {
      state.SkipWithError("floor read failed");
    }
    benchmark::DoNotOptimize(collection.data());
    const auto end = std::chrono::steady_clock::now();
    program.push_back(std::chrono::duration<double>(loaded - start).count());
    byHand.push_back(std::chrono::duration<double>(end - loaded).count());
  }
  state.counters["program"] = median(program);
  state.counters["floor"] = median(byHand);
}

BENCHMARK(BM_LoadThroughProgram)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_LoadFloor)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SaveThroughProgram)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SaveFloor)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SaveRotatingHistory)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_LoadInTurn)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_SaveInTurn)->Iterations(600)->UseRealTime();

}  // namespace
}  // namespace marqueon::bench
