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

std::string ratio(std::optional<double> ours, std::optional<double> reference) {
  if (!ours || !reference || *reference <= 0) return "-";
  return format("%.1fx", *ours / *reference);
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

void row(const std::string& measure, const std::string& ours, const std::string& reference,
         const std::string& notes) {
  std::printf("| %s | %s | %s | %s |\n", measure.c_str(), ours.c_str(), reference.c_str(),
              notes.c_str());
}

void fileRows(const Collector& c) {
  const auto load = c.seconds("BM_LoadThroughLibrary");
  const auto read = c.seconds("BM_PlainRead");
  row("load 999 records (MTOT.MAX, then MOVIES.TPK into the list)", duration(load),
      "plain read of MOVIES.TPK into a string: " + duration(read), ratio(load, read));
  const auto save = c.seconds("BM_SaveThroughLibrary");
  const auto write = c.seconds("BM_PlainWrite");
  const auto writeFsync = c.seconds("BM_PlainWriteFsync");
  const auto byHand = c.seconds("BM_PlainWriteFsyncRename");
  const std::string saveName = "save 999 records (written beside, fsync, rename, fsync of folder)";
  row(saveName, duration(save), "one write() of the same bytes, no fsync: " + duration(write),
      ratio(save, write));
  row(saveName, duration(save), "one write() + fsync: " + duration(writeFsync),
      ratio(save, writeFsync));
  row(saveName, duration(save), "the same steps by hand, one write(): " + duration(byHand),
      ratio(save, byHand));
}

void sortRows(const Collector& c) {
  const struct {
    const char* measure;
    const char* ours;
    const char* reference;
  } sorts[] = {
      {"sort 999 records by title", "BM_QuickSortByTitle", "BM_StdSortByTitle"},
      {"sort 999 records by tape number", "BM_QuickSortByTapeNumber", "BM_StdSortByTapeNumber"},
      {"sort 999 records, all one tape number", "BM_QuickSortEqualKeys", "BM_StdSortEqualKeys"},
  };
  for (const auto& sort : sorts) {
    const auto ours = c.seconds(sort.ours);
    const auto reference = c.seconds(sort.reference);
    // The equal keys' nesting has a row of its own.
    const auto nesting = std::string(sort.ours) == "BM_QuickSortEqualKeys"
                             ? std::nullopt
                             : c.counter(sort.ours, "deepest_nesting");
    row(sort.measure, duration(ours), "std::sort of the same records: " + duration(reference),
        ratio(ours, reference) +
            (nesting ? format("; deepest nesting %.0f", *nesting) : std::string()));
  }
  const auto equalNesting = c.counter("BM_QuickSortEqualKeys", "deepest_nesting");
  row("deepest nesting of the sort, 999 equal keys",
      equalNesting ? format("%.0f", *equalNesting) : "not measured",
      format("limit log2(999) + 2 = %.1f", std::log2(999.0) + 2), "ranges nested, outer one = 1");
}

void programRows(const ProgramFigures& p) {
  const TerminalFigures& t = p.terminals.at(0);
  const TerminalFigures& x = p.terminals.at(1);
  const auto each = [](const TerminalFigures& f) {
    std::string text;
    for (std::size_t bytes : f.typedBytes)
      text += (text.empty() ? "" : ", ") + std::to_string(bytes);
    return text;
  };
  const auto times = [](std::size_t ours, std::size_t floor) {
    return format("%.2fx", static_cast<double>(ours) / static_cast<double>(floor));
  };
  row("terminal bytes per typed character (search text, TERM=" + t.term + ")",
      format("%.2f mean (%s)", t.typedCharacterBytes, each(t).c_str()),
      format("floor: 1 (the character), %zu where the colours change", t.typedFloorInNewColours),
      format("%.2fx of 1; TERM=xterm: %.2f (%s)", t.typedCharacterBytes, x.typedCharacterBytes,
             each(x).c_str()));
  row("terminal bytes per full repaint, main menu in colour", format("%zu", t.menuRepaintBytes),
      format("floor: %zu; the screen's text as UTF-8: %zu", t.menuRepaintFloor, p.menuTextBytes),
      times(t.menuRepaintBytes, t.menuRepaintFloor) +
          format("; TERM=xterm: %zu, floor %zu, ", x.menuRepaintBytes, x.menuRepaintFloor) +
          times(x.menuRepaintBytes, x.menuRepaintFloor));
  row("terminal bytes per full repaint, a list page of 18 movies",
      format("%zu", t.listRepaintBytes),
      format("floor: %zu; the screen's text as UTF-8: %zu", t.listRepaintFloor, p.listTextBytes),
      times(t.listRepaintBytes, t.listRepaintFloor) +
          format("; TERM=xterm: %zu, floor %zu, ", x.listRepaintBytes, x.listRepaintFloor) +
          times(x.listRepaintBytes, x.listRepaintFloor));
  row("terminal bytes per page turn of the list", format("%.0f", t.pageTurnBytes),
      format("the page's text as UTF-8: %zu", p.listTextBytes),
      format("mean of %d turns to the end; menu to first page %zu", t.pageTurns, t.firstPageBytes));
  row("processor time waiting for a key at the main menu, 999 records",
      format("%.1f µs user+sys", p.idleCpuSeconds * 1e6),
      format("%.2f s of wall time", p.idleWallSeconds),
      format("%.4f%% of one processor; %zu bytes sent meanwhile",
             100 * p.idleCpuSeconds / p.idleWallSeconds, p.idleBytes));
  row("peak memory (VmHWM), main menu, 999 records loaded", format("%ld KiB", p.peakAtMenuKiB),
      format("the same, no movies: %ld KiB", p.peakEmptyKiB),
      format("+%ld KiB; tpk320 --version: %ld KiB", p.peakAtMenuKiB - p.peakEmptyKiB,
             p.versionPeakKiB));
  row("peak memory (VmHWM), after listing all 999 on the screen",
      format("%ld KiB", p.peakAfterListKiB), format("the same, no movies: %ld KiB", p.peakEmptyKiB),
      format("+%ld KiB; max RSS at exit (getrusage): %ld KiB", p.peakAfterListKiB - p.peakEmptyKiB,
             p.maxRssAtEndKiB));
}

}  // namespace
}  // namespace marqueon::bench

int main(int argc, char** argv) {
  using namespace marqueon::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::string started = utcNow();
  const std::string loadBefore = loadAverage();
  std::fprintf(stderr, "bench: timing load, save and sort (about 30 s)\n");
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::fprintf(stderr, "bench: the real program on a pseudo-terminal (about 30 s)\n");
  std::optional<ProgramFigures> program;
  std::string programProblem;
  try {
    program = measureProgram(MARQUEON_PROGRAM);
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
  std::printf("- times are wall-clock medians of 5 runs of each measure\n\n");
  std::printf("| measure | Marqueon | reference | ratio / notes |\n");
  std::printf("| --- | --- | --- | --- |\n");
  fileRows(collector);
  sortRows(collector);
  if (program) {
    programRows(*program);
  } else {
    row("the real program on a pseudo-terminal", "failed", "-", programProblem);
  }
  return program ? 0 : 1;
}
