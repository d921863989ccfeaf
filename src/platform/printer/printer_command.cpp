/*
 * Runs a shell command as a printer, feeding the listing through a pipe to its standard input.
 * write() starts a run when there is none, endListing() waits for the pipe to drain, closes it and
 * judges the exit status, and abandonListing() stops the run. A failed run leaves listing_ filled
 * and failed_ set, so the next startRun() sends the kept bytes before any new ones. process_ below
 * zero means no run; process_ set with input_ closed means a listing fully handed over whose shell
 * is not yet reaped. The free functions read the command text for its program and the form it
 * takes.
 */
#include "platform/printer/printer_command.h"

#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/code_page_437.h"
#include "platform/outside_text.h"
#include "platform/printer/print_command_guard.h"
#include "platform/runtime_error.h"

namespace marqueon {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollStep{2};
// How long a stopped command gets to end before it is killed.
constexpr std::chrono::milliseconds kStopGrace{500};
// How much of a command's standard error is read for its first line.
constexpr std::size_t kErrorLineLimit = 4096;

// Characters that end an unquoted word, so that "lp;date" yields "lp".
bool isShellSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '|' || c == '&' || c == '<' ||
         c == '>' || c == '(' || c == ')';
}

// NAME=value in front of a command sets a variable and is not the program.
bool isAssignment(std::string_view word) {
  const auto equals = word.find('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  for (std::size_t i = 0; i < equals; ++i) {
    const char c = word[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    // A digit may not come first: A1=x is an assignment, 1A=x is not.
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The start of what the run wrote on its standard error (a memory file).
std::string readErrors(const FileDescriptor& errors) {
  if (!errors) return {};
  std::string text(kErrorLineLimit, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    // pread takes its own offset. The descriptor shares its file position with the command, whose
    // writes have moved it to the end, so a plain read would find nothing there.
    const ssize_t count =
        ::pread(errors.get(), text.data() + got, text.size() - got, static_cast<off_t>(got));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  text.resize(got);
  return text;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace

// Skips leading assignments: for "LANG=C lp -d office" the first pass reads LANG=C, the second
// returns lp. An unclosed quote or a leading separator such as "(" gives an empty name, which
// programFound() reports as not found.
std::string commandProgram(std::string_view command) {
  std::size_t at = 0;
  for (;;) {
    while (at < command.size() && (command[at] == ' ' || command[at] == '\t')) ++at;
    if (at == command.size()) return {};
    std::string word;
    if (command[at] == '\'' || command[at] == '"') {
      const char quote = command[at];
      const auto end = command.find(quote, at + 1);
      if (end == std::string_view::npos) return {};
      word = command.substr(at + 1, end - at - 1);
      at = end + 1;
    } else {
      while (at < command.size() && !isShellSeparator(command[at])) word += command[at++];
      if (word.empty()) return {};
    }
    if (!isAssignment(word)) return word;
  }
}

bool programFound(std::string_view program, std::string_view searchPath) {
  auto executable = [](const std::string& file) {
    // The regular file test matters because a folder can pass the X_OK check too.
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
  };
  if (program.empty()) return false;
  if (program.find('/') != std::string_view::npos) return executable(std::string(program));
  // Walks the colon-separated entries: in "/usr/bin:/bin" the colon at 8 ends the first, and the
  // second starts at 9 and runs to the end. A search path that is empty counts as one empty entry.
  std::size_t start = 0;
  for (;;) {
    const auto end = searchPath.find(':', start);
    const auto folder = searchPath.substr(start, end == std::string_view::npos ? end : end - start);
    // An empty entry of PATH names the current folder.
    std::filesystem::path candidate =
        folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    candidate /= program;
    if (executable(candidate.string())) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

PrinterForm commandForm(std::string_view command) {
  std::string program = commandProgram(command);
  // Drops the folder, so /usr/bin/lp compares as lp. Without a "/" rfind returns npos, and npos +
  // 1 wraps to 0, which erases nothing.
  program.erase(0, program.rfind('/') + 1);
  if (program != "lp" && program != "lpr") return PrinterForm::pcBytes;
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < command.size()) {
    const auto start = command.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it; min turns npos into the end of the command.
    const auto end = std::min(command.find_first_of(" \t", start), command.size());
    words.push_back(command.substr(start, end - start));
    at = end;
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // The option counts in one word or two, "-oraw" or "-o raw"; the bounds check covers a command
    // that ends in "-o".
    const bool rawOption =
        word == "-oraw" || (word == "-o" && i + 1 < words.size() && words[i + 1] == "raw");
    const bool rawFormat = word.find("vnd.cups-raw") != std::string_view::npos;
    if (rawOption || rawFormat || (program == "lpr" && word == "-l")) return PrinterForm::pcBytes;
  }
  return PrinterForm::text;
}

// Without a line feed the whole text is the line. A blank first line gives an empty result even
// when later lines hold text.
std::string firstErrorLine(std::string_view errors) {
  std::string_view line = errors.substr(0, errors.find('\n'));
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return std::string(line);
}

bool programOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  return programFound(program, path != nullptr ? path : "/usr/bin:/bin");
}

CommandPrinter::CommandPrinter(std::string command, std::chrono::milliseconds patience,
                               PrinterForm form)
    : command_(std::move(command)), patience_(patience), form_(form) {}

// A run still open here is stopped, so that closing the pipe does not hand a spooler part of a
// listing.
CommandPrinter::~CommandPrinter() {
  stopRun();
}

bool CommandPrinter::isReady() {
  return programOnPath(commandProgram(command_));
}

void CommandPrinter::startRun() {
  // After a failure the kept bytes are still needed for the replay below; otherwise they belong to
  // an earlier listing.
  if (!failed_) listing_.clear();
  // Both ends close on exec. A command that inherited the write end would hold its own input open
  // and never see it end; the copy made for its standard input stays open.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    const int error = errno;
    throw RuntimeError(kDeviceIOError, "no pipe for the print command: " + systemErrorText(error));
  }
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);
  // Where no memory file can be made, the reason of a failure is not known.
  errors_ = FileDescriptor(::memfd_create("print-command-errors", MFD_CLOEXEC));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (errors_) {
    posix_spawn_file_actions_adddup2(&actions, errors_.get(), STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The command runs in a process group of its own (so that stopping it
  // reaches every process of a pipeline), with no signal blocked and the
  // usual signals at their defaults whatever this program does with them.
  sigset_t noSignals;
  sigemptyset(&noSignals);
  // Exec resets caught signals by itself but leaves ignored ones ignored, so the defaults must be
  // asked for.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU,
                     SIGALRM, SIGUSR1, SIGUSR2}) {
    sigaddset(&defaults, signal);
  }
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Group 0 makes the child the leader of a new group whose id is its own pid, which is why the
  // kills use -process_.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(
      &attributes,
      static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP));
  std::string shellName = "sh";
  std::string option = "-c";
  char* arguments[] = {shellName.data(), option.data(), command_.data(), nullptr};
  pid_t process = -1;
  // The error comes back as the return value. A missing print program is no error here: the shell
  // starts, then exits with a failure status that endListing() or failRun() reports.
  const int error = posix_spawn(&process, "/bin/sh", &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // This program's copy of the read end must go, or the pipe would still have a reader after the
  // command ended and neither EPIPE nor POLLERR would tell of it.
  readEnd.reset();
  if (error != 0) {
    throw RuntimeError(kDeviceIOError, "cannot start /bin/sh: " + systemErrorText(error));
  }
  process_ = process;
  print_command_guard::watch(process_);
  // Non-blocking on this side, so that a slow command cannot hold a write past the patience.
  input_ = std::move(writeEnd);
  ::fcntl(input_.get(), F_SETFL, ::fcntl(input_.get(), F_GETFL) | O_NONBLOCK);
  // If 300 bytes went to the failed run, those 300 go first here, and the caller's next bytes
  // follow as 301 onwards.
  if (failed_ && !listing_.empty()) {
    std::size_t sent = 0;
    try {
      writeWithPatience(input_.get(), listing_, sent, patience_, PrinterKind::command);
    } catch (const RuntimeError& replay) {
      // failed_ stays true on both throws, so listing_ survives and a further attempt replays it
      // from the start.
      stopRun();
      if (replay.number() == kDeviceTimeout) {
        throw RuntimeError(kDeviceTimeout, "the print command did not take the listing again");
      }
      throw runFailure("the print command did not take the listing again");
    }
  }
  failed_ = false;
}

void CommandPrinter::stopRun() {
  // The command is stopped before its input closes: a spooler takes the end
  // of its input for the end of the job and would print the part it has.
  if (process_ >= 0) {
    int status = 0;
    // Zero means the shell is still running. It gets SIGTERM and the grace time to end, then
    // SIGKILL; the wait after that may block, since SIGKILL cannot be caught.
    if (::waitpid(process_, &status, WNOHANG) == 0) {
      ::kill(-process_, SIGTERM);
      const auto deadline = SteadyClock::now() + kStopGrace;
      while (::waitpid(process_, &status, WNOHANG) == 0) {
        if (SteadyClock::now() >= deadline) {
          ::kill(-process_, SIGKILL);
          ::waitpid(process_, &status, 0);
          break;
        }
        std::this_thread::sleep_for(kPollStep);
      }
    }
    // Whatever of its pipeline outlived the shell goes too.
    ::kill(-process_, SIGKILL);
    print_command_guard::release();
    process_ = -1;
  }
  input_.reset();
}

void CommandPrinter::failRun(std::string why) {
  input_.reset();
  std::string how = "stopped";
  int status = 0;
  // A command that has already ended gives its own status for the message, such as "(exit status
  // 1)"; one still running is reported as "stopped".
  if (process_ > 0 && ::waitpid(process_, &status, WNOHANG) == process_) {
    how = describeStatus(status);
    print_command_guard::release();
    process_ = -1;
  }
  stopRun();
  failed_ = true;
  throw runFailure(std::move(why) + " (" + how + ")");
}

// Reads the error file before dropping it, so it must be called while errors_ still belongs to the
// failed run. The detail and the notes get the printable form, the last argument the code page 437
// form.
RuntimeError CommandPrinter::runFailure(std::string detail) {
  const std::string line = firstErrorLine(readErrors(errors_));
  errors_.reset();
  if (line.empty()) return RuntimeError(kDeviceIOError, std::move(detail));
  const std::string printable = printableText(line);
  if (std::find(notes_.begin(), notes_.end(), printable) == notes_.end()) {
    notes_.push_back(printable);
  }
  return RuntimeError(kDeviceIOError, std::move(detail) + ": " + printable, utf8ToCp437Shown(line));
}

void CommandPrinter::write(std::string_view bytes, std::size_t& accepted) {
  accepted = 0;
  // A run whose input was closed already belongs to an earlier listing.
  if (process_ > 0 && !input_) stopRun();
  if (process_ < 0) startRun();
  try {
    writeWithPatience(input_.get(), bytes, accepted, patience_, PrinterKind::command);
  } catch (const RuntimeError& error) {
    // Of 100 bytes with 60 accepted, 60 are kept here, and the caller learns the same number from
    // `accepted`. A timeout leaves the run alive to take the rest; any other error ends it.
    listing_.append(bytes.substr(0, accepted));
    if (error.number() == kDeviceTimeout) throw;
    failRun("the print command ended before the listing did");
  }
  listing_.append(bytes);
}

void CommandPrinter::endListing() {
  // No run and no failure means nothing was sent, so there is no job to finish. After a failure a
  // new run is given the whole listing first.
  if (process_ < 0 && !failed_) return;
  if (process_ < 0) startRun();
  if (input_) {
    // The command must read the whole listing before its input is closed;
    // one that ends before that has lost part of it.
    auto deadline = SteadyClock::now() + patience_;
    // No real count is -1, so the first unread count is taken as progress and starts the patience
    // afresh.
    int lastUnread = -1;
    for (;;) {
      int unread = 0;
      ::ioctl(input_.get(), FIONREAD, &unread);
      pollfd reader{input_.get(), POLLOUT, 0};
      ::poll(&reader, 1, 0);
      // POLLERR on the write end means that no reader is left. With the pipe empty the command had
      // read everything, and its exit status decides below.
      if ((reader.revents & POLLERR) != 0) {
        if (unread > 0) failRun("the print command ended without reading the whole listing");
        break;
      }
      if (unread == 0) break;
      // Any change in the count shows the command reading: from 4096 to 1024 unread renews the
      // deadline, 1024 seen again lets it run on.
      if (unread != lastUnread) {
        lastUnread = unread;
        deadline = SteadyClock::now() + patience_;
      } else if (SteadyClock::now() >= deadline) {
        throw RuntimeError(kDeviceTimeout, "the print command reads no more of the listing");
      }
      std::this_thread::sleep_for(kPollStep);
    }
    // The command has the whole listing: from here on its end of input is the
    // end of a whole job, which must print even if this program ends now.
    print_command_guard::release();
    input_.reset();
  }
  // Ending gets a patience of its own, apart from reading. After a timeout here input_ is closed
  // already, so a repeated call comes straight back to this wait.
  const auto deadline = SteadyClock::now() + patience_;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(process_, &status, WNOHANG);
    if (ended == process_ || (ended < 0 && errno == ECHILD)) {
      print_command_guard::release();
      process_ = -1;
      // With ECHILD there is no status to read, and the run counts as ended well. Otherwise only
      // exit status 0 lets the kept bytes go.
      if (ended < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        listing_.clear();
        return;
      }
      failed_ = true;
      throw runFailure("the print command failed (" + describeStatus(status) + ")");
    }
    if (SteadyClock::now() >= deadline) {
      throw RuntimeError(kDeviceTimeout, "the print command has not finished");
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

void CommandPrinter::abandonListing() {
  stopRun();
  listing_.clear();
  // With failed_ cleared, the next startRun() replays nothing.
  failed_ = false;
}

}  // namespace marqueon
