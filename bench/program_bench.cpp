// The real binary on a pseudo-terminal of 80 x 25, with 999 movies on its
// data drive: the bytes it sends for a typed character, a full repaint and a
// page of the list; the processor time it uses while it waits ten seconds for
// a key at the main menu; its peak memory at the menu and after listing every
// movie on the screen; the time from its start to the main menu. The screens'
// bare text and cells, for comparison, come from the same program on the
// headless platform.
#include "program_bench.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "bench_folder.h"
#include "median.h"
#include "platform/code_page_437.h"
#include "platform/files/folder_drives.h"
#include "platform/ncurses/terminfo.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_capabilities.h"
#include "support/headless.h"
#include "terminal_floor.h"

extern char** environ;

namespace marqueon::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long the program's output must pause before a screen counts as sent.
constexpr milliseconds kQuiet{150};
constexpr milliseconds kFirstByteLimit{5000};

// The environment of the run: this process's, with the program's settings
// replaced so that it uses the bench folder, makes no sound and prints to a
// file, and with the terminal type given.
std::vector<std::string> childEnvironment(const fs::path& data, const std::string& term) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("MARQUEON_") || variable.starts_with("TERM=") ||
        variable.starts_with("LINES=") || variable.starts_with("COLUMNS=") ||
        variable.starts_with("XDG_STATE_HOME=")) {
      continue;
    }
    variables.emplace_back(variable);
  }
  variables.push_back("MARQUEON_DATA=" + data.string());
  // The backups, the history and the versions known of the bench's own
  // folder, never the user's.
  variables.push_back("XDG_STATE_HOME=" + (data / "state").string());
  variables.push_back("MARQUEON_SOUND=silent");
  variables.push_back("MARQUEON_LPT1=" + (data / "printer.txt").string());
  variables.push_back("TERM=" + term);
  return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// One run of the program on its own pseudo-terminal.
class ProgramOnPty {
 public:
  ProgramOnPty(const std::string& binary, const fs::path& data, const std::string& term,
               const std::string& parameter)
      : ProgramOnPty({binary, parameter}, childEnvironment(data, term)) {}
  // Any program, with its arguments (the first its file) and environment.
  ProgramOnPty(std::vector<std::string> arguments, std::vector<std::string> environment) {
    const std::string binary = arguments.front();
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    if (pid_ == 0) {
      ::execve(binary.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~ProgramOnPty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  ProgramOnPty(const ProgramOnPty&) = delete;
  ProgramOnPty& operator=(const ProgramOnPty&) = delete;

  // What the program sends from now until its output pauses; nothing when
  // nothing comes within the first-byte limit.
  std::string settle() {
    std::string bytes;
    const auto limit = Clock::now() + kFirstByteLimit;
    Read read = Read::timedOut;
    while (bytes.empty() && read == Read::timedOut && Clock::now() < limit) {
      read = readOnce(bytes, milliseconds(50));
    }
    while (read == Read::some && (read = readOnce(bytes, kQuiet)) == Read::some) {
    }
    return bytes;
  }

  // Sends the keys and returns what the program answers with.
  std::string press(std::string_view keys) {
    if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      throw std::runtime_error("cannot type on the pseudo-terminal");
    }
    return settle();
  }

  // Sends the keys and waits only for the first bytes of the answer.
  void pressAndAwaitEcho(std::string_view keys) {
    if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      throw std::runtime_error("cannot type on the pseudo-terminal");
    }
    std::string bytes;
    const auto limit = Clock::now() + kFirstByteLimit;
    while (bytes.empty() && Clock::now() < limit) {
      if (readOnce(bytes, milliseconds(50)) == Read::closed) {
        throw std::runtime_error("the program ended while keys were typed");
      }
    }
  }

  // A window-size signal, which makes the program repaint every cell.
  std::string repaint() {
    ::kill(pid_, SIGWINCH);
    return settle();
  }

  // Reads until the text has come (or the first-byte limit has passed);
  // true when it came.
  bool awaitText(std::string_view text) {
    std::string bytes;
    const auto limit = Clock::now() + kFirstByteLimit;
    while (bytes.find(text) == std::string::npos && Clock::now() < limit) {
      if (readOnce(bytes, milliseconds(50)) == Read::closed) return false;
    }
    return bytes.find(text) != std::string::npos;
  }

  // Reads for the whole of the time; returns how many bytes came.
  std::size_t readFor(Clock::duration duration) {
    std::string bytes;
    const auto end = Clock::now() + duration;
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
      const auto left = std::chrono::duration_cast<milliseconds>(end - now) + milliseconds(1);
      if (readOnce(bytes, left) == Read::closed) {
        throw std::runtime_error("the program ended while it should wait for a key");
      }
    }
    return bytes.size();
  }

  // The user and system time of every thread of the program so far.
  double processorSeconds() const {
    clockid_t clock;
    timespec time{};
    if (::clock_getcpuclockid(pid_, &clock) != 0 || ::clock_gettime(clock, &time) != 0) {
      throw std::runtime_error("cannot read the program's processor time");
    }
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
  }

  // The most memory the program has had resident (VmHWM), in KiB.
  long peakKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    throw std::runtime_error("no VmHWM in /proc/PID/status");
  }

  // Sends the key that ends the program, reads its last output (kept in
  // `lastOutput`) and waits for it; returns its resource use.
  rusage finish(std::string_view key, std::string* lastOutput = nullptr) {
    [[maybe_unused]] const ssize_t written = ::write(master_, key.data(), key.size());
    std::string bytes;
    const auto limit = Clock::now() + kFirstByteLimit;
    while (Clock::now() < limit && readOnce(bytes, milliseconds(100)) == Read::some) {
    }
    if (lastOutput != nullptr) *lastOutput = std::move(bytes);
    rusage usage{};
    int status = 0;
    const auto waitLimit = Clock::now() + kFirstByteLimit;
    pid_t ended = 0;
    while ((ended = ::wait4(pid_, &status, WNOHANG, &usage)) == 0 && Clock::now() < waitLimit) {
      ::usleep(10'000);
    }
    if (ended != pid_) throw std::runtime_error("the program did not end at its quit key");
    pid_ = -1;
    return usage;
  }

 private:
  enum class Read { some, timedOut, closed };

  // Waits up to `timeout` for output and appends it.
  Read readOnce(std::string& bytes, milliseconds timeout) {
    pollfd input = {master_, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(timeout.count()));
    if (ready == 0 || (ready < 0 && errno == EINTR)) return Read::timedOut;
    if (ready < 0) return Read::closed;
    char buffer[8192];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count <= 0) return Read::closed;  // EIO once the program has ended
    bytes.append(buffer, static_cast<std::size_t>(count));
    return Read::some;
  }

  pid_t pid_ = -1;
  int master_ = -1;
};

void expectMenu(const std::string& bytes, const char* when) {
  if (bytes.find("Select One:") == std::string::npos) {
    throw std::runtime_error(std::string("no main menu ") + when);
  }
}

// Runs a program to its end with its output to /dev/null: `binary --version`,
// which loads the same code and libraries and ends at once, or its floor.
// (Its resident size is not taken from the rusage of the ended run: a
// child's maximum counts the pages of the process that started it, here the
// bench's own.)
void runToEnd(std::vector<std::string> arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = pointersTo(arguments);
  pid_t pid = 0;
  const int failed =
      ::posix_spawn(&pid, arguments.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments.front());
  int status = 0;
  ::waitpid(pid, &status, 0);
}

struct Shown {
  TextScreen screen;
  CursorView cursor;
};

constexpr int kStartUpRuns = 51;

// The wall time from starting the program on a pseudo-terminal to its main
// menu's text arriving there, 999 movies on the drive.
double startUpSeconds(const std::string& binary, const fs::path& data) {
  std::vector<double> times;
  for (int run = 0; run < kStartUpRuns; ++run) {
    const auto start = Clock::now();
    ProgramOnPty program(binary, data, "xterm-256color", "AC");
    if (!program.awaitText("Select One:")) throw std::runtime_error("no main menu at start");
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return median(times);
}

// The wall time of a run to its end (median of several).
double secondsToEnd(const std::vector<std::string>& arguments) {
  std::vector<double> times;
  for (int run = 0; run < kStartUpRuns; ++run) {
    const auto start = Clock::now();
    runToEnd(arguments);
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return median(times);
}

// This process's environment with the terminal type given.
std::vector<std::string> environmentWithTerm(const std::string& term) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("TERM=") || variable.starts_with("VIMINIT=")) continue;
    environment.emplace_back(variable);
  }
  environment.push_back("TERM=" + term);
  return environment;
}

constexpr const char* kVim = "/usr/bin/vim";

// A plain vim started on a pseudo-terminal on a file of one line, to that
// line's text arriving there (median of several runs).
double vimStartUpSeconds(const fs::path& folder) {
  const fs::path file = folder / "start.txt";
  std::ofstream(file) << "the first line of the file\n";
  std::vector<double> times;
  for (int run = 0; run < kStartUpRuns; ++run) {
    const auto start = Clock::now();
    ProgramOnPty vim({kVim, "-u", "NONE", "-i", "NONE", "-N", "-n", file.string()},
                     environmentWithTerm("xterm-256color"));
    if (!vim.awaitText("the first line")) throw std::runtime_error("vim showed no text");
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return median(times);
}

// The screen that the program shows after the keys, on the headless platform.
Shown headlessScreen(const fs::path& data, std::initializer_list<const char*> keys) {
  Settings settings;
  settings.dataFolder = data.string();
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  for (const char* key : keys) terminal.press(key);
  RecordingSound sound(clock);
  FolderDrives drives(settings);
  MemoryPrinter printer;
  Platform platform{terminal, clock, sound, drives, printer};
  Program program(platform);
  try {
    program.run("AC");
  } catch (const ScriptEnded&) {
  }
  return {terminal.presentedScreen(), terminal.presentedCursor()};
}

// The screen's characters alone as UTF-8, rows joined by CR LF: what a
// terminal must be sent at the least to show it, without colours.
std::size_t textBytes(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      text += utf8(cp437ToUnicode(screen.at(row, column).character));
    }
    if (row < TextScreen::kRows) text += "\r\n";
  }
  return text.size();
}

// Typed into the search text of find/edit/delete, one at a time.
constexpr std::string_view kTyped = "Jaws";

// Types kTyped at the search prompt and returns the mean bytes per
// character; leaves through an empty search text (which saves) to the menu.
double typedCharacterBytes(ProgramOnPty& program, std::vector<std::size_t>& each) {
  program.press("2");
  std::size_t total = 0;
  for (char c : kTyped) {
    each.push_back(program.press(std::string(1, c)).size());
    total += each.back();
  }
  program.press("\x15");  // Ctrl+U clears the line
  expectMenu(program.press("\r"), "after the search");
  return static_cast<double>(total) / static_cast<double>(kTyped.size());
}

// The processor time of one key typed into a line and taken back: a
// character, then Backspace, kKeyPairs times, each answered before the next.
constexpr int kKeyPairs = 200;

double processorSecondsPerKey(ProgramOnPty& program) {
  const double before = program.processorSeconds();
  for (int pair = 0; pair < kKeyPairs; ++pair) {
    program.pressAndAwaitEcho("a");
    program.pressAndAwaitEcho("\x7f");
  }
  program.settle();
  return (program.processorSeconds() - before) / (2.0 * kKeyPairs);
}

// The same keys in a plain vim in insert mode, on the same terminal type.
double vimSecondsPerKey(const fs::path& folder) {
  ProgramOnPty vim({kVim, "-u", "NONE", "-i", "NONE", "-N", "-n", (folder / "typed.txt").string()},
                   environmentWithTerm("xterm-256color"));
  vim.settle();
  vim.press("i");
  const double seconds = processorSecondsPerKey(vim);
  vim.press("\x1b");
  vim.finish(":q!\r");
  return seconds;
}

TerminalFigures terminalRun(const std::string& binary, const fs::path& data,
                            const std::string& term, ProgramFigures* figures) {
  TerminalFigures result;
  result.term = term;
  ProgramOnPty program(binary, data, term, "AC");
  expectMenu(program.settle(), "at start");
  if (figures != nullptr) {
    figures->peakAtMenuKiB = program.peakKiB();
    const double before = program.processorSeconds();
    const auto start = Clock::now();
    figures->idleBytes = program.readFor(std::chrono::seconds(10));
    figures->idleCpuSeconds = program.processorSeconds() - before;
    figures->idleWallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  result.typedCharacterBytes = typedCharacterBytes(program, result.typedBytes);
  if (figures != nullptr) {
    program.press("2");
    figures->keySeconds = processorSecondsPerKey(program);
    expectMenu(program.press("\r"), "after the typed keys");
  }
  result.menuRepaintBytes = program.repaint().size();

  program.press("4");
  result.firstPageBytes = program.press("1").size();
  result.listRepaintBytes = program.repaint().size();
  if (figures != nullptr) {
    // Every page to the end: 18 movies, then 19 a page.
    std::vector<std::size_t> turns;
    for (int shown = 18; shown < kMovies; shown += 19) turns.push_back(program.press(" ").size());
    expectMenu(program.press(" "), "after the list");
    result.pageTurnBytes = static_cast<double>(std::accumulate(turns.begin(), turns.end(), 0.0)) /
                           static_cast<double>(turns.size());
    result.pageTurns = static_cast<int>(turns.size());
    figures->peakAfterListKiB = program.peakKiB();
    program.finish("5", &result.quitOutput);
  } else {
    expectMenu(program.press("Q"), "after the first page");
    program.finish("5", &result.quitOutput);
  }
  return result;
}

// The bytes of the last screen printed at the quit: what the program sent
// after leaving the alternate screen and resetting the display's modes; and
// their floor for the closing screen.
void quitFigures(TerminalFigures& terminal, const TerminalCapabilities& capabilities,
                 ColourDepth depth, const Shown& closing) {
  const std::string leave = stringOfType(terminal.term.c_str(), "rmcup");
  const std::size_t left = leave.empty() ? std::string::npos : terminal.quitOutput.rfind(leave);
  if (left == std::string::npos) {
    throw std::runtime_error("the quit did not leave the alternate screen (" + terminal.term + ")");
  }
  const std::string reset = stringOfType(terminal.term.c_str(), "sgr0") +
                            stringOfType(terminal.term.c_str(), "op") +
                            stringOfType(terminal.term.c_str(), "cnorm") +
                            parameterised(stringOfType(terminal.term.c_str(), "Ss"), 0);
  const std::size_t reprint = terminal.quitOutput.find(reset, left + leave.size());
  if (reprint == std::string::npos) {
    throw std::runtime_error("no reset of the display at the quit (" + terminal.term + ")");
  }
  terminal.quitScreenBytes = terminal.quitOutput.size() - reprint - reset.size();
  terminal.quitScreenFloor = reprintFloor(capabilities, depth, closing.screen, closing.cursor);
}

}  // namespace

ProgramFigures measureProgram(const std::string& binary, const std::string& helloPeer) {
  ProgramFigures figures;
  {
    BenchFolder empty(0);
    ProgramOnPty program(binary, empty.root(), "xterm-256color", "AC");
    expectMenu(program.settle(), "at start with no movies");
    figures.peakEmptyKiB = program.peakKiB();
    program.finish("5");
  }

  BenchFolder full;
  figures.startUpSeconds = startUpSeconds(binary, full.root());
  figures.versionSeconds = secondsToEnd({binary, "--version"});
  figures.helloSeconds = secondsToEnd({helloPeer});
  figures.startUpRuns = kStartUpRuns;
  const Shown menu = headlessScreen(full.root(), {});
  const Shown list = headlessScreen(full.root(), {"4", "1"});
  const Shown typed = headlessScreen(full.root(), {"2", "J"});
  const Shown closing = headlessScreen(full.root(), {"5"});
  figures.menuTextBytes = textBytes(menu.screen);
  figures.listTextBytes = textBytes(list.screen);
  figures.terminals.push_back(terminalRun(binary, full.root(), "xterm-256color", &figures));
  figures.terminals.push_back(terminalRun(binary, full.root(), "xterm", nullptr));
  figures.keyPairs = kKeyPairs;
  if (::access(kVim, X_OK) == 0) {
    figures.vimKeySeconds = vimSecondsPerKey(full.root());
    figures.vimStartUpSeconds = vimStartUpSeconds(full.root());
  }
  for (TerminalFigures& terminal : figures.terminals) {
    const std::optional<TerminalCapabilities> capabilities =
        capabilitiesOfType(terminal.term.c_str());
    if (!capabilities) throw std::runtime_error("no terminal description " + terminal.term);
    const ColourDepth depth =
        capabilities->colours >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
    terminal.menuRepaintFloor = repaintFloor(*capabilities, depth, menu.screen, menu.cursor);
    terminal.listRepaintFloor = repaintFloor(*capabilities, depth, list.screen, list.cursor);
    quitFigures(terminal, *capabilities, depth, closing);
    const CellStyle field =
        styleOf(typed.screen.at(typed.cursor.row, typed.cursor.column - 1).attribute, depth);
    // Bold where 8 colours show the field's bright foreground so.
    std::vector<std::string> rendition;
    if (field.bold) rendition.push_back(capabilities->boldOn);
    rendition.push_back(parameterised(capabilities->foreground, field.foreground));
    rendition.push_back(parameterised(capabilities->background, field.background));
    terminal.typedFloorInNewColours = 1 + joinRenditions(rendition).size();
  }
  return figures;
}

}  // namespace marqueon::bench
