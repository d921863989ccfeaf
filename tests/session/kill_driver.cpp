// The kill test: a child process saves two different collections of 999
// movies in turn, through the program's own save over the real drives, until
// it is killed with SIGKILL at a random moment. After each kill MOVIES.TPK is
// loaded with the program's loader: it must be one of the two collections,
// whole, byte for byte, and what the killed save left beside it, or beside
// the backups it keeps, must not pile up or stop the next save. The history
// of the saves is kept small, so that kills land in its rotations too: it
// must read each save once, in order, and record every later save.
//
//   kill_driver [--kills N] [--seed S]
//
// Prints the figures of the run; exit code 0 when every kill left a whole
// collection, 1 otherwise.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/program.h"
#include "library/collection_history.h"
#include "library/library_files.h"
#include "library/movie_record.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/folder_drives.h"
#include "platform/files/history_log.h"
#include "session/save_library.h"
#include "support/headless.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

constexpr int kMovies = 999;

// The two collections: every record of one differs from the record at the
// same position in the other, so a file made of both shows.
std::vector<std::string> collection(bool second) {
  std::vector<std::string> records;
  for (int i = 1; i <= kMovies; ++i) {
    const std::string number = std::to_string(i);
    records.push_back(
        second ? recordOf(number, "Bravo movie number " + number, "PG", "95", "Comedy", "Bea")
               : recordOf(number, "Alpha movie number " + number, "R", "120", "Thriller", "Al"));
  }
  return records;
}

MovieLibrary libraryOf(const std::vector<std::string>& records) {
  MovieLibrary library;
  library.sizeFor(kMovies);
  for (const std::string& record : records) library.append(MovieRecord(record));
  return library;
}

// Both collections as records, as lists and as MOVIES.TPK images, made once.
struct Collections {
  Collections() {
    for (int which = 0; which < 2; ++which) {
      records[which] = collection(which == 1);
      libraries[which] = libraryOf(records[which]);
      files[which] = collectionFile(records[which]);
    }
  }
  std::vector<std::string> records[2];
  MovieLibrary libraries[2];
  std::string files[2];
};

Settings settingsFor(const std::filesystem::path& data) {
  Settings settings;
  settings.dataFolder = data.string();
  settings.sound = "silent";
  return settings;
}

// The backups of the saves go beside the drives, in the data folder.
std::filesystem::path stateOf(const std::filesystem::path& data) {
  return data / "state";
}
std::filesystem::path backupsOf(const std::filesystem::path& data) {
  return stateOf(data) / "backups" / "A";
}
std::filesystem::path historyOf(const std::filesystem::path& data) {
  return stateOf(data) / "history";
}

// A save that changes all 999 movies is a history line of some hundreds of
// KiB, more than this: every save rotates the history.
constexpr std::size_t kHistoryLimit = 128 * 1024;

// The program on the headless machine over the real drives of the data
// folder, keeping its backups as the program does, there to run its save.
struct Saver {
  explicit Saver(const std::filesystem::path& data)
      : folders(settingsFor(data)),
        backups(stateOf(data).string(), [] { return std::chrono::system_clock::now(); }),
        historyLog(stateOf(data).string(), kHistoryLimit) {}
  void save(const MovieLibrary& library) {
    program.library = library;
    saveLibrary(program.session, program.library, program.dataFiles());
    sound.clear();
  }

  VirtualClock clock;
  ScriptedTerminal terminal{clock};
  RecordingSound sound{clock};
  MemoryPrinter printer;
  FolderDrives folders;
  CollectionBackups backups;
  HistoryLog historyLog;
  HistoryRecorder history{historyLog, [] { return std::chrono::system_clock::now(); }, "kill"};
  BackedUpDrives drives{folders, backups, kCollectionFileName, &history};
  Platform platform{terminal, clock, sound, drives, printer};
  Program program{platform};
};

// The program's save in a loop, each collection in turn, starting with the
// one that is not on the drive. One byte on `progress` before the first save
// and after each one. Never returns.
[[noreturn]] void saveForever(const std::filesystem::path& data, const Collections& collections,
                              bool startWithSecond, int progress) {
  Saver saver(data);
  bool second = startWithSecond;
  try {
    for (;;) {
      if (write(progress, "s", 1) != 1) _exit(3);
      saver.save(collections.libraries[second ? 1 : 0]);
      if (saver.history.failure()) {
        std::fprintf(stderr, "%s\n", saver.history.failure()->c_str());
        _exit(4);
      }
      second = !second;
    }
  } catch (const RuntimeError& error) {
    std::fprintf(stderr, "the save failed: error %d %s\n", error.number(), error.detail().c_str());
  }
  _exit(2);
}

// What the kill left: the collection that MOVIES.TPK holds (0 or 1), or -1.
struct Outcome {
  int collection = -1;
  std::string problem;
  std::vector<std::string> others;         // the files beside MTOT.MAX and MOVIES.TPK
  std::vector<std::string> hiddenBackups;  // the backups' new files
  std::size_t backups = 0;
  std::vector<std::string> hiddenHistory;  // the history's new files
  std::vector<std::string> history;        // its lines, oldest first
  std::size_t unreadable = 0;              // of them, lines cut short by a kill
  bool inRotation = false;                 // the kill cut a rotation of the history short
};

std::vector<std::string> otherFiles(const std::filesystem::path& drive) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(drive)) {
    const std::string name = entry.path().filename().string();
    if (name != "MOVIES.TPK" && name != "MTOT.MAX") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The hidden files in the backups folder, and how many backups it holds.
std::vector<std::string> hiddenFiles(const std::filesystem::path& folder, std::size_t& backups) {
  std::vector<std::string> names;
  backups = 0;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.')) {
      names.push_back(name);
    } else {
      ++backups;
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The history holds each save once, oldest first: no line twice, no time
// before the one above it. A line that a kill cut short in the middle of its
// write (a long line takes more than one page) stays unreadable, and the
// readers pass it: `unreadable` counts those, which historyAfter bounds.
std::string historyProblem(const std::vector<std::string>& lines, std::size_t& unreadable) {
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    return "a save is twice in the history";
  }
  const std::vector<HistoryEntry> entries = readHistory(lines);
  unreadable = lines.size() - entries.size();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].time < entries[i - 1].time) return "the history is out of order";
  }
  return "";
}

Outcome inspect(const std::filesystem::path& data, const Collections& collections) {
  Outcome outcome;
  const std::filesystem::path drive = data / "A";
  outcome.others = otherFiles(drive);
  outcome.hiddenBackups = hiddenFiles(backupsOf(data), outcome.backups);
  std::size_t historyFiles = 0;
  outcome.hiddenHistory = hiddenFiles(historyOf(data), historyFiles);
  try {
    outcome.history = HistoryLog(stateOf(data).string(), kHistoryLimit).lines('A');
  } catch (const std::exception& error) {
    outcome.problem = std::string("the history cannot be read: ") + error.what();
    return outcome;
  }
  const std::string newer = readBytes(historyOf(data) / "A");
  const std::filesystem::path older = historyOf(data) / "A.1";
  outcome.inRotation = !outcome.hiddenHistory.empty() ||
                       (std::filesystem::exists(older) && newer.starts_with(readBytes(older)));
  if (const std::string problem = historyProblem(outcome.history, outcome.unreadable);
      !problem.empty()) {
    outcome.problem = problem;
    return outcome;
  }
  const std::string bytes = readBytes(drive / "MOVIES.TPK");
  for (int which = 0; which < 2; ++which) {
    if (bytes == collections.files[which]) outcome.collection = which;
  }
  if (outcome.collection < 0) {
    outcome.problem =
        "MOVIES.TPK is neither collection (" + std::to_string(bytes.size()) + " bytes)";
    return outcome;
  }
  // The program's own loader agrees.
  FolderDrives drives(settingsFor(data));
  DataFiles dataFiles{drives, 'A', nullptr};
  MovieLibrary library;
  try {
    readCapacityFile(library, dataFiles);
    readCollectionFile(library, dataFiles);
  } catch (const std::exception& error) {
    outcome.problem = std::string("the load failed: ") + error.what();
    return outcome;
  }
  const std::vector<std::string>& records = collections.records[outcome.collection];
  if (library.totalCount() != kMovies || library.liveCount() != kMovies) {
    outcome.problem = "the load holds " + std::to_string(library.totalCount()) + " movies";
    return outcome;
  }
  for (int position = 1; position <= kMovies; ++position) {
    if (library.at(position).text() != records[position - 1]) {
      outcome.problem = "movie " + std::to_string(position) + " differs after the load";
      return outcome;
    }
  }
  return outcome;
}

// What a run did to the history, "" when it is as it must be: what earlier
// kills left is gone but for the last one's own new file, and the history is
// what it was (less the older lines a rotation let go) and then one line for
// each save the run completed (and for the one it was killed in, when the kill
// came after its line, or during it: then cut short).
std::string historyAfter(const Outcome& before, const Outcome& after, int completed, bool killed) {
  if (after.hiddenHistory.size() > (killed ? 1 : 0)) {
    return std::to_string(after.hiddenHistory.size()) + " new files in the history folder";
  }
  // Only the line of the save the kill came in may be cut short.
  if (after.unreadable > before.unreadable + (killed ? 1 : 0)) {
    return std::to_string(after.unreadable - before.unreadable) +
           " more history lines cannot be read";
  }
  std::size_t kept = 0;  // the lines from before, at the start
  while (kept < after.history.size() && std::find(before.history.begin(), before.history.end(),
                                                  after.history[kept]) != before.history.end()) {
    ++kept;
  }
  if (!std::equal(after.history.begin(), after.history.begin() + static_cast<long>(kept),
                  before.history.end() - static_cast<long>(kept))) {
    return "the history lost a save between the ones it kept";
  }
  const std::size_t added = after.history.size() - kept;
  const auto fewest = static_cast<std::size_t>(kept > 0 || before.history.empty() ? completed : 1);
  const auto most = static_cast<std::size_t>(completed + (killed ? 1 : 0));
  if (added < fewest || added > most) {
    return std::to_string(added) + " lines added to the history by " + std::to_string(completed) +
           " saves";
  }
  return "";
}

struct Child {
  pid_t pid = -1;
  int progress = -1;  // the reading end of the child's progress pipe
};

Child startSaving(const std::filesystem::path& data, const Collections& collections,
                  bool startWithSecond) {
  int ends[2];
  if (pipe(ends) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    close(ends[0]);
    saveForever(data, collections, startWithSecond, ends[1]);
  }
  close(ends[1]);
  return Child{pid, ends[0]};
}

// Waits for the child's first byte: it is about to save.
void awaitStart(const Child& child) {
  char byte = 0;
  if (read(child.progress, &byte, 1) != 1) {
    std::fprintf(stderr, "the saving process ended before its first save\n");
    std::exit(1);
  }
}

// Kills the child and returns the saves it completed.
int killChild(const Child& child) {
  kill(child.pid, SIGKILL);
  int status = 0;
  waitpid(child.pid, &status, 0);
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
    std::fprintf(stderr, "the saving process ended by itself (status %d)\n", status);
    std::exit(1);
  }
  int saves = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(child.progress, buffer, sizeof buffer);
    if (count <= 0) break;
    saves += static_cast<int>(count);
  }
  close(child.progress);
  return saves;
}

// How long one save takes here, from a child left to save for a while.
long long microsPerSave(const std::filesystem::path& data, const Collections& collections) {
  using Clock = std::chrono::steady_clock;
  Child calibration = startSaving(data, collections, true);
  awaitStart(calibration);
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int saves = killChild(calibration);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  return std::max<long long>(100, micros / std::max(1, saves));
}

int run(int kills, std::uint64_t seed) {
  TemporaryFolder data;
  const Collections collections;
  writeBytes(data.path() / "A" / "MTOT.MAX", numberLine(kMovies));
  writeBytes(data.path() / "A" / "MOVIES.TPK", collections.files[0]);

  const long long saveMicros = microsPerSave(data.path(), collections);

  std::mt19937_64 random(seed);
  // Each kill lands somewhere in the child's first three saves.
  std::uniform_int_distribution<long long> delay(0, 3 * saveMicros);
  Outcome before = inspect(data.path(), collections);
  int onDrive = before.collection;
  int kept = 0;         // the kill left the collection that was there before the child
  int changed = 0;      // the kill left the other one
  int midSave = 0;      // the kill left the save's temporary file behind
  int midBackup = 0;    // the kill left a backup's new file behind
  int midRotation = 0;  // the kill cut a rotation of the history short
  int mostLeft = 0;     // the most files besides MTOT.MAX and MOVIES.TPK at once
  long long saves = 0;  // saves completed by the killed processes
  int failures = 0;
  for (int kill = 1; kill <= kills; ++kill) {
    if (onDrive < 0) break;
    Child child = startSaving(data.path(), collections, onDrive == 0);
    awaitStart(child);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    const int completed = killChild(child);
    saves += completed;
    Outcome outcome = inspect(data.path(), collections);
    if (outcome.problem.empty()) outcome.problem = historyAfter(before, outcome, completed, true);
    midRotation += outcome.inRotation ? 1 : 0;
    const int left = static_cast<int>(outcome.others.size());
    for (const std::string& name : outcome.others) {
      if (std::find(before.others.begin(), before.others.end(), name) == before.others.end()) {
        ++midSave;  // this kill's own new file
        break;
      }
    }
    for (const std::string& name : outcome.hiddenBackups) {
      if (std::find(before.hiddenBackups.begin(), before.hiddenBackups.end(), name) ==
          before.hiddenBackups.end()) {
        ++midBackup;
        break;
      }
    }
    mostLeft = std::max(mostLeft, left + static_cast<int>(outcome.hiddenBackups.size()));
    if (!outcome.problem.empty()) {
      std::fprintf(stderr, "kill %d: %s\n", kill, outcome.problem.c_str());
      ++failures;
      break;
    }
    // The save that was killed cleared what earlier kills had left.
    if (left > 1) {
      std::fprintf(stderr, "kill %d: %d files left beside MOVIES.TPK\n", kill, left);
      ++failures;
      break;
    }
    // And what they had left beside the backups, which stay the newest 20
    // (and the one a kill before the rotation added).
    if (outcome.hiddenBackups.size() > 1 || outcome.backups > kBackupsKept + 1) {
      std::fprintf(stderr, "kill %d: %zu new files and %zu backups in the backups folder\n", kill,
                   outcome.hiddenBackups.size(), outcome.backups);
      ++failures;
      break;
    }
    (outcome.collection == onDrive ? kept : changed) += 1;
    onDrive = outcome.collection;
    before = outcome;
  }

  // A save after the last kill leaves only the two files.
  if (failures == 0) {
    Saver(data.path()).save(collections.libraries[onDrive == 0 ? 1 : 0]);
    Outcome last = inspect(data.path(), collections);
    if (last.problem.empty()) last.problem = historyAfter(before, last, 1, false);
    if (!last.problem.empty() || last.collection == onDrive || !last.others.empty() ||
        !last.hiddenBackups.empty() || last.backups > kBackupsKept) {
      std::fprintf(stderr,
                   "the save after the last kill: %s, %zu other files, %zu backups' new files\n",
                   last.problem.empty() ? "ok" : last.problem.c_str(), last.others.size(),
                   last.hiddenBackups.size());
      ++failures;
    }
  }

  std::printf(
      "kills %d (seed %llu): old collection kept %d, new one in place %d, killed while the new "
      "file was written %d, while a backup was written %d, in the history's rotation %d; saves "
      "completed %lld, one save %.1f ms; most files left beside MOVIES.TPK and the backups at "
      "once %d; %s\n",
      kept + changed, static_cast<unsigned long long>(seed), kept, changed, midSave, midBackup,
      midRotation, saves, static_cast<double>(saveMicros) / 1000.0, mostLeft,
      failures == 0 ? "all whole" : "FAILED");
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace marqueon::testing

int main(int argc, char** argv) {
  int kills = 60;
  std::uint64_t seed = std::random_device{}();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option(argv[i]);
    if (option == "--kills") {
      kills = std::atoi(argv[i + 1]);
    } else if (option == "--seed") {
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: kill_driver [--kills N] [--seed S]\n");
      return 2;
    }
  }
  return marqueon::testing::run(kills, seed);
}
