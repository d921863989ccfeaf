// `make bench`: runs every measure and prints one Markdown table of the
// figures, each next to a reference taken in the same run, with the machine
// it ran on. Progress goes to standard error, the table to standard output.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_bench.h"

namespace marqueon::bench {
namespace {

#ifdef __clang__
constexpr const char* kCompiler = "Clang " __clang_version__;
#else
constexpr const char* kCompiler = "GCC " __VERSION__;
#endif

// The median per-iteration wall time of each benchmark over its repetitions,
// and its counters as last reported.
class Collector final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const std::string& name = run.run_name.function_name;
      seconds_[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
      for (const auto& [counter, value] : run.counters) counters_[name][counter] = value.value;
    }
  }

  std::optional<double> seconds(const std::string& name) const {
    auto found = seconds_.find(name);
    if (found == seconds_.end()) return std::nullopt;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }
  std::optional<double> counter(const std::string& name, const std::string& counter) const {
    auto found = counters_.find(name);
    if (found == counters_.end() || !found->second.contains(counter)) return std::nullopt;
    return found->second.at(counter);
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
  std::map<std::string, std::map<std::string, double>> counters_;
};

std::string format(const char* pattern, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

std::string duration(std::optional<double> seconds) {
  if (!seconds) return "not measured";
  if (*seconds < 1e-3) return format("%.1f µs", *seconds * 1e6);
  return format("%.2f ms", *seconds * 1e3);
}

std::optional<double> quotient(std::optional<double> ours, std::optional<double> reference) {
  if (!ours || !reference || *reference <= 0) return std::nullopt;
  return *ours / *reference;
}

// One row of the table: a figure of the program, what it is set against (a
// floor, the least that the work can cost, or a peer doing the same work) with
// that one's figure, their ratio, and the ratio the program is to keep to.
struct Row {
  std::string measure;
  std::string ours;
  std::string reference;              // "what: figure"
  std::optional<double> ratio;        // ours / reference
  std::optional<double> targetRatio;  // at most this
  std::string notes;
};

std::string ratioText(std::optional<double> ratio) {
  if (!ratio) return "-";
  return format(*ratio < 10 ? "%.2fx" : "%.1fx", *ratio);
}

std::string targetText(const Row& row) {
  if (!row.targetRatio) return "-";
  const std::string target = format("<= %gx", *row.targetRatio);
  if (!row.ratio) return target;
  return target + (*row.ratio <= *row.targetRatio ? ": met" : ": missed");
}

void printHeader() {
  std::printf("| measure | Marqueon | floor or peer | ratio | target | notes |\n");
  std::printf("| --- | --- | --- | --- | --- | --- |\n");
}

// `target` stands for a target that is not a ratio, with whether it is met.
void print(const Row& row, const std::string& target = "") {
  std::printf("| %s | %s | %s | %s | %s | %s |\n", row.measure.c_str(), row.ours.c_str(),
              row.reference.c_str(), ratioText(row.ratio).c_str(),
              target.empty() ? targetText(row).c_str() : target.c_str(),
              row.notes.empty() ? "-" : row.notes.c_str());
}

std::string firstLineOf(const char* path, const std::string& key) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key)) {
      const auto colon = line.find(':');
      return colon == std::string::npos ? line : line.substr(colon + 2);
    }
  }
  return "unknown";
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::string fileSystemOf(const std::filesystem::path& path) {
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) return "unknown";
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:
      return "ext4";
    case 0x01021994:
      return "tmpfs";
    case 0x794C7630:
      return "overlayfs";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    default:
      return format("type 0x%lx", static_cast<unsigned long>(info.f_type));
  }
}

// As nproc counts them: the processors this process may run on.
int processorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) {
    return static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
  }
  return CPU_COUNT(&set);
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
  return text;
}

// The load and the save as the user runs them: through the drives main.cpp
// builds, beside the same durable steps by hand, taken in turn; the notes give
// the same two timed apart, each for a wall-clock time of its own.
void programFileRows(const Collector& c) {
  const auto load = c.counter("BM_LoadInTurn", "program");
  const auto loadFloor = c.counter("BM_LoadInTurn", "floor");
  print({"load 999 records as the program starts (its drives made, MTOT.MAX, MOVIES.TPK)",
         duration(load),
         "floor: each file looked up in a listing of its folder, read(2) whole, " +
             duration(loadFloor),
         quotient(load, loadFloor), 2.0,
         "medians of 2000 rounds in turn; timed apart: " +
             duration(c.seconds("BM_LoadThroughProgram")) + " and " +
             duration(c.seconds("BM_LoadFloor"))});
  const auto save = c.counter("BM_SaveInTurn", "program");
  const auto saveFloor = c.counter("BM_SaveInTurn", "floor");
  print({"save 999 records, one loan changed, as the program saves (backup, history)",
         duration(save),
         "floor: backup written + fsync, new file written + fsync + exchanged, folder fsync, "
         "history line appended + fsync, by hand, " +
             duration(saveFloor),
         quotient(save, saveFloor), 1.5,
         "medians of 600 rounds in turn; timed apart: " +
             duration(c.seconds("BM_SaveThroughProgram")) + " and " +
             duration(c.seconds("BM_SaveFloor"))});
  const auto apart = c.seconds("BM_SaveThroughProgram");
  const auto rotating = c.seconds("BM_SaveRotatingHistory");
  print({"the same save when the history passes its 4 MiB and its older half moves",
         duration(rotating), "peer: that save without the move, timed apart, " + duration(apart),
         quotient(rotating, apart), std::nullopt,
         "the older 2 MiB written to a file of its own and the newer 2 MiB anew, each flushed"});
}

void fileRows(const Collector& c) {
  const auto load = c.seconds("BM_LoadThroughLibrary");
  const auto read = c.seconds("BM_PlainRead");
  print({"library only: load 999 records (MTOT.MAX, then MOVIES.TPK into the list)", duration(load),
         "peer: MOVIES.TPK opened, read(2) into a buffer, closed, " + duration(read),
         quotient(load, read), 2.0, ""});
  const auto throughDrive = c.seconds("BM_ReadThroughDrive");
  print({"library only: load 999 records (MTOT.MAX, then MOVIES.TPK into the list)", duration(load),
         "floor: both files found, read and closed through the drive, not parsed, " +
             duration(throughDrive),
         quotient(load, throughDrive), std::nullopt,
         "each found in its folder without regard to case"});
  const auto save = c.seconds("BM_SaveThroughLibrary");
  const auto write = c.seconds("BM_PlainWrite");
  const auto writeFsync = c.seconds("BM_PlainWriteFsync");
  const auto byHand = c.seconds("BM_PlainWriteFsyncRename");
  const std::string saveName =
      "library only: save 999 records (written beside, fsync, rename, fsync of folder)";
  print({saveName, duration(save), "peer: the same steps by hand, one write(), " + duration(byHand),
         quotient(save, byHand), 1.5, ""});
  print({saveName, duration(save), "floor: one write() + fsync, " + duration(writeFsync),
         quotient(save, writeFsync), std::nullopt, "what a save without the rename costs"});
  print({saveName, duration(save), "floor: one write(), no fsync, " + duration(write),
         quotient(save, write), std::nullopt, "what a crash can lose"});
}

void sortRows(const Collector& c) {
  const struct {
    const char* measure;
    const char* benchmark;
  } sorts[] = {
      {"sort 999 records by title (distinct titles)", "BM_SortByTitle"},
      {"sort 999 records by tape number (distinct)", "BM_SortByTapeNumber"},
      {"sort 999 records, all one tape number", "BM_SortEqualKeys"},
  };
  for (const auto& sort : sorts) {
    const auto ours = c.counter(sort.benchmark, "ours_seconds");
    const auto reference = c.counter(sort.benchmark, "keyless_seconds");
    const auto fixed = c.counter(sort.benchmark, "fixed_seconds");
    const auto nesting = c.counter(sort.benchmark, "deepest_nesting");
    const auto draws = c.counter(sort.benchmark, "draws");
    std::string notes;
    if (nesting) notes += format("deepest nesting %.0f in any round", *nesting);
    if (draws) notes += format("%s%.0f values drawn (median)", notes.empty() ? "" : "; ", *draws);
    print({sort.measure, duration(ours),
           "peer: std::sort of the same list with keyLess, " + duration(reference),
           quotient(ours, reference), 1.0, notes});
    print({sort.measure, duration(ours),
           "peer: std::sort, the key's columns fixed at compile time, " + duration(fixed),
           quotient(ours, fixed), std::nullopt, ""});
  }
  const auto equalNesting = c.counter("BM_SortEqualKeys", "deepest_nesting");
  const double limit = std::log2(999.0) + 2;
  print({"deepest nesting of the sort, 999 equal keys",
         equalNesting ? format("%.0f", *equalNesting) : "not measured",
         format("limit: log2(999) + 2 = %.1f", limit),
         equalNesting ? std::optional<double>(*equalNesting / limit) : std::nullopt, 1.0,
         "ranges nested, outer one = 1"});
}

// --stats and the catalogue page on the largest collection that loads,
// against one read(2) of its MOVIES.TPK.
void statsRows(const Collector& c) {
  const auto read = c.seconds("BM_StatsPlainRead");
  const std::string floor = "floor: one read(2) of the same MOVIES.TPK, " + duration(read);
  const auto tool = c.seconds("BM_StatsTool");
  print({"--stats on 32767 records (load, compute, print the text)", duration(tool), floor,
         quotient(tool, read), std::nullopt, ""});
  const auto full = c.seconds("BM_StatsToolFull");
  const auto fullRead = c.seconds("BM_PlainRead");
  print({"--stats on 999 records (load, compute, print the text)", duration(full),
         "floor: that MOVIES.TPK read(2) into a buffer (the load's peer), " + duration(fullRead),
         quotient(full, fullRead), std::nullopt, "the most the screens hold"});
  const auto compute = c.seconds("BM_StatsComputeOnly");
  print({"computeStats alone, 32767 records in memory", duration(compute), floor,
         quotient(compute, read), std::nullopt, ""});
  const auto page = c.seconds("BM_StatsHtmlPage");
  const auto pageBytes = c.counter("BM_StatsHtmlPage", "page_bytes");
  print({"--export html on 32767 records (load, compute, write the page)", duration(page), floor,
         quotient(page, read), std::nullopt,
         pageBytes ? format("a page of %.0f bytes", *pageBytes) : ""});
}

// --find as a user runs it, against grep on the same file.
void findRows(const Collector& c) {
  const auto grep = c.seconds("BM_FindGrep");
  const auto find = c.seconds("BM_FindTool");
  print({"--find on 32767 records (the whole tpk320 process)", duration(find),
         "peer: grep -i -F, the same text, the same MOVIES.TPK, " + duration(grep),
         quotient(find, grep), 2.0, "1 movie found; output to /dev/null"});
  const auto loadOnly = c.seconds("BM_FindLoadOnly");
  const std::optional<double> search =
      find && loadOnly ? std::optional<double>(*find - *loadOnly) : std::nullopt;
  print({"--find on 32767 records, the search alone (the run less one that ends after the load)",
         duration(search), "peer: grep -i -F as above, " + duration(grep), quotient(search, grep),
         std::nullopt, "the load alone: " + duration(loadOnly)});
}

// The history's share of a save: both files decoded and compared, the line
// made, against the save of 999 records itself.
void historyRows(const Collector& c) {
  const auto save = c.seconds("BM_SaveThroughLibrary");
  const std::string floor = "peer: the save of 999 records itself, " + duration(save);
  const auto full = c.seconds("BM_HistoryOneLoanFull");
  print({"history of a save of 999 records, one loan changed", duration(full), floor,
         quotient(full, save), std::nullopt, "both files decoded and paired, the line made"});
  const auto largest = c.seconds("BM_HistoryOneLoanLargest");
  print({"history of a save of 32767 records, one loan changed", duration(largest), floor,
         quotient(largest, save), std::nullopt, ""});
  const auto sorted = c.seconds("BM_HistorySortLargest");
  print({"history of a sort of 32767 records (nothing recorded)", duration(sorted), floor,
         quotient(sorted, save), std::nullopt, ""});
}

// The spreadsheet files of 999 movies, each beside the same work in CSV.
void sheetRows(const Collector& c) {
  const auto exportXlsx = c.seconds("BM_SheetExportXlsx");
  const auto exportCsv = c.seconds("BM_SheetExportCsv");
  const auto xlsxBytes = c.counter("BM_SheetExportXlsx", "file_bytes");
  print({"--export xlsx of 999 records (load, write the workbook)", duration(exportXlsx),
         "peer: --export csv of the same, " + duration(exportCsv), quotient(exportXlsx, exportCsv),
         std::nullopt, xlsxBytes ? format("a workbook of %.0f bytes", *xlsxBytes) : ""});
  const auto readXlsx = c.seconds("BM_SheetReadXlsx");
  const auto readCsv = c.seconds("BM_SheetReadCsv");
  print({"--import xlsx reading that workbook (999 rows of text cells)", duration(readXlsx),
         "peer: reading the CSV of the same, " + duration(readCsv), quotient(readXlsx, readCsv),
         std::nullopt, ""});
}

// The stamp of the data file beside one copy of its bytes.
void hashRows(const Collector& c) {
  const auto stamp = c.seconds("BM_StampLargest");
  const auto copy = c.seconds("BM_CopyLargest");
  print({"stamp (size and XXH3 hash) of MOVIES.TPK, 32767 records", duration(stamp),
         "floor: one memcpy of the same bytes, " + duration(copy), quotient(stamp, copy), 2.0,
         "taken at every read and write of the file by the watched drives"});
}

// --check per record on 1998 and on 32767 records: linear when the larger
// collection costs no more per record than the smaller one.
void checkRows(const Collector& c) {
  const auto full = c.seconds("BM_CheckSmall");
  const auto largest = c.seconds("BM_CheckLargest");
  const auto perRecord = [](std::optional<double> seconds, double records) {
    return seconds ? std::optional<double>(*seconds / records) : std::nullopt;
  };
  const auto fullEach = perRecord(full, 1998);
  const auto largestEach = perRecord(largest, 32767);
  print({"--check on 32767 records, per record (load, duplicates, odd records)",
         duration(largestEach), "the same on 1998 records, per record: " + duration(fullEach),
         quotient(largestEach, fullEach), 1.2,
         "whole runs: " + duration(largest) + " and " + duration(full)});
}

// The terminal rows, for each terminal type. The floor of a repaint is the
// fewest bytes that draw the same cells on a terminal whose contents, cursor
// and rendition are unknown, with the sequences of the type's terminfo
// description (repaintFloor in terminal_floor.h): a shortest path, cell by
// cell in reading order, over the states (next cell, rendition on, cursor
// known there or not), from either a clear screen in any rendition or the
// screen as it was, where each step writes a cell (its rendition changed by
// the shortest sequence first), passes cells that already show what they
// should by the shortest cursor move, or erases a run of blanks to the end of
// the row or by count where erasing gives those blanks; the cursor taken to
// the program's cursor at the end. A typed character's floor is the character
// alone, or with the field's two colours in one joined sequence before it.
// The last screen at the quit is printed on the normal screen, whose lines
// and rows are not known: its floor (reprintFloor) goes row by row joined by
// CR LF, each cell written, or erased by count or to the line's end and then
// passed, with no cursor addressing; then the modes off and the cursor back.
void terminalRows(const ProgramFigures& p) {
  const auto per = [](auto ours, std::size_t floor) -> std::optional<double> {
    if (floor == 0) return std::nullopt;
    return static_cast<double>(ours) / static_cast<double>(floor);
  };
  for (const TerminalFigures& t : p.terminals) {
    std::string each;
    bool withinTarget = !t.typedBytes.empty();
    for (std::size_t i = 0; i < t.typedBytes.size(); ++i) {
      each += (i == 0 ? "" : ", ") + std::to_string(t.typedBytes[i]);
      // After the first the colours are the field's already.
      withinTarget = withinTarget && t.typedBytes[i] <= (i == 0 ? 10u : 1u);
    }
    const std::string term = "TERM=" + t.term;
    print(
        {"terminal bytes per typed character (search text, " + term + ")",
         format("%.2f mean (%s)", t.typedCharacterBytes, each.c_str()),
         format("floor: 1 (the character), %zu where the colours change", t.typedFloorInNewColours),
         t.typedCharacterBytes, std::nullopt,
         "\"Jaws\" typed one key at a time; the target holds for each"},
        format("<= 10 bytes, 1 in the colours of the one before: %s",
               withinTarget ? "met" : "missed"));
    print({"terminal bytes per full repaint, main menu in colour (" + term + ")",
           format("%zu", t.menuRepaintBytes), format("floor: %zu", t.menuRepaintFloor),
           per(t.menuRepaintBytes, t.menuRepaintFloor), 1.15,
           format("the screen's text as UTF-8: %zu", p.menuTextBytes)});
    print({"terminal bytes of the last screen printed at the quit (" + term + ")",
           format("%zu", t.quitScreenBytes), format("floor: %zu", t.quitScreenFloor),
           per(t.quitScreenBytes, t.quitScreenFloor), 1.15,
           "the closing screen on the normal screen, after the display's reset"});
    print({"terminal bytes per full repaint, a list page of 18 movies (" + term + ")",
           format("%zu", t.listRepaintBytes), format("floor: %zu", t.listRepaintFloor),
           per(t.listRepaintBytes, t.listRepaintFloor), std::nullopt,
           format("the screen's text as UTF-8: %zu", p.listTextBytes)});
  }
  const TerminalFigures& t = p.terminals.at(0);
  print({"terminal bytes per page turn of the list (TERM=" + t.term + ")",
         format("%.0f", t.pageTurnBytes), format("the page's text as UTF-8: %zu", p.listTextBytes),
         per(t.pageTurnBytes, p.listTextBytes), std::nullopt,
         format("mean of %d turns to the end; menu to first page %zu", t.pageTurns,
                t.firstPageBytes)});
}

void programRows(const ProgramFigures& p) {
  terminalRows(p);
  print(
      {"processor time waiting for a key at the main menu, 999 records",
       format("%.1f µs user+sys", p.idleCpuSeconds * 1e6),
       format("floor: 0 µs in %.2f s of wall time", p.idleWallSeconds), std::nullopt, std::nullopt,
       format("%.4f%% of one processor; %zu bytes sent meanwhile",
              100 * p.idleCpuSeconds / p.idleWallSeconds, p.idleBytes)},
      p.idleCpuSeconds == 0 ? "0 µs: met" : "0 µs: missed");
  if (p.vimKeySeconds > 0) {
    print(
        {"processor time per key, typed into the search text and taken back",
         format("%.1f µs user+sys", p.keySeconds * 1e6),
         format("peer: vim -u NONE in insert mode, the same keys, %.1f µs", p.vimKeySeconds * 1e6),
         quotient(p.keySeconds, p.vimKeySeconds), 1.0,
         format("%d characters and %d Backspaces on a pseudo-terminal, each answered before the "
                "next",
                p.keyPairs, p.keyPairs)});
  }
  const double memoryLimitKiB = 8 * 1024;
  print({"peak memory (VmHWM), main menu, 999 records loaded", format("%ld KiB", p.peakAtMenuKiB),
         "limit: 8 MiB = 8192 KiB", static_cast<double>(p.peakAtMenuKiB) / memoryLimitKiB, 1.0,
         format("no movies: %ld KiB", p.peakEmptyKiB)});
  print({"peak memory (VmHWM), after listing all 999 on the screen",
         format("%ld KiB", p.peakAfterListKiB), "limit: 8 MiB = 8192 KiB",
         static_cast<double>(p.peakAfterListKiB) / memoryLimitKiB, 1.0, ""});
  print({"start-up to the main menu on the terminal, 999 records", duration(p.startUpSeconds),
         "floor: tpk320 --version, start to end, " + duration(p.versionSeconds),
         quotient(p.startUpSeconds, p.versionSeconds), std::nullopt,
         format("median of %d runs each", p.startUpRuns)});
  if (p.vimStartUpSeconds > 0) {
    print({"start-up to the main menu on the terminal, 999 records", duration(p.startUpSeconds),
           "peer: vim -u NONE, start to a file's text on the terminal, " +
               duration(p.vimStartUpSeconds),
           quotient(p.startUpSeconds, p.vimStartUpSeconds), 1.0,
           format("median of %d runs each", p.startUpRuns)});
  }
  print({"tpk320 --version, start to end", duration(p.versionSeconds),
         "floor: a C++ hello world built and linked the same way, " + duration(p.helloSeconds),
         quotient(p.versionSeconds, p.helloSeconds), 1.2,
         format("median of %d runs each; both with the package's hardening (bindnow, relro, PIE)",
                p.startUpRuns)});
}

}  // namespace
}  // namespace marqueon::bench

int main(int argc, char** argv) {
  using namespace marqueon::bench;
  // --no-program leaves out the program's runs on pseudo-terminals (a quick
  // look at a few rows, with --benchmark_filter=REGEX, while working on them).
  bool filtered = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--no-program") {
      filtered = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::string started = utcNow();
  const std::string loadBefore = loadAverage();
  std::fprintf(stderr, "bench: timing load, save and sort (about 30 s)\n");
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  if (!filtered)
    std::fprintf(stderr, "bench: the real program on a pseudo-terminal (about 30 s)\n");
  std::optional<ProgramFigures> program;
  std::string programProblem;
  try {
    if (!filtered) program = measureProgram(MARQUEON_PROGRAM, MARQUEON_HELLO_PEER);
  } catch (const std::exception& error) {
    programProblem = error.what();
  }

  utsname system{};
  ::uname(&system);
  std::printf("Marqueon benchmarks, %s\n\n", started.c_str());
  std::printf("- machine: %d processors (nproc), %s; Linux %s\n", processorsAvailable(),
              firstLineOf("/proc/cpuinfo", "model name").c_str(), system.release);
  std::printf("- load average (1, 5, 15 min): %s at the start, %s at the end\n", loadBefore.c_str(),
              loadAverage().c_str());
  std::printf("- data folder: %s on %s; build: preset bench (Release), compiler %s\n",
              std::filesystem::temp_directory_path().c_str(),
              fileSystemOf(std::filesystem::temp_directory_path()).c_str(), kCompiler);
  std::printf(
      "- times are wall-clock medians: of 5 runs of each file measure; of thousands of rounds "
      "of the sorts, in each of which the list is shuffled afresh and the collection's sort and "
      "its two peers take turns on fresh copies of it\n\n");
  printHeader();
  programFileRows(collector);
  fileRows(collector);
  sortRows(collector);
  statsRows(collector);
  findRows(collector);
  historyRows(collector);
  sheetRows(collector);
  checkRows(collector);
  hashRows(collector);
  if (program) {
    programRows(*program);
  } else if (!filtered) {
    print({"the real program on a pseudo-terminal", "failed", "-", std::nullopt, std::nullopt,
           programProblem});
  }
  return program ? 0 : 1;
}
