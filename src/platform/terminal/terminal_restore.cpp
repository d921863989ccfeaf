#include "platform/terminal/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "platform/terminal/write_all.h"

namespace marqueon::terminal_restore {
namespace {

// Every signal whose default action ends the program, bar the faults below.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGTRAP,   SIGSYS, SIGUSR1,
                                  SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};
// Faults that the instruction raises again when the handler returns.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxSignal = 65;

// Bytes that the main thread keeps up to date while a handler may write them
// at any moment: the new text goes into the spare slot, which then becomes
// the current one.
struct DoubleBuffer {
  std::string slots[2];
  std::atomic<int> index{0};

  void set(std::string text) {
    const int spare = 1 - index.load();
    slots[spare] = std::move(text);
    index.store(spare);
  }
  const std::string& current() const { return slots[index.load()]; }
  void clear() {
    slots[0].clear();
    slots[1].clear();
    index.store(0);
  }
};

// Everything a signal handler may touch. Written by the main thread only while
// the handlers could not use it yet, or through a double buffer.
struct State {
  std::atomic<bool> armed{false};
  std::atomic<bool> restored{false};
  int inputFd = -1;
  int outputFd = -1;
  termios savedModes{};
  std::string displayReset;
  std::string screenExit;
  std::string screenEnter;
  std::atomic<bool> resetReady{false};
  DoubleBuffer finalScreen;
  DoubleBuffer closingNote;
  int resizePipe[2] = {-1, -1};
  struct sigaction previous[kMaxSignal] {};
  bool installed[kMaxSignal]{};
  bool atExitRegistered = false;
};

State& state() {
  static State* instance = new State();  // never destroyed: handlers may run at exit
  return *instance;
}

enum class Ending { normal, abrupt };

// Safe in a signal handler: writes and tcsetattr only.
void restore(Ending ending) {
  State& s = state();
  if (!s.armed.load() || s.restored.exchange(true)) return;
  const int savedErrno = errno;
  if (s.resetReady.load()) {
    writeAll(s.outputFd, s.displayReset);
    if (ending == Ending::abrupt) writeAll(s.outputFd, s.screenExit);
  }
  // The final screen reaches the terminal byte for byte: its line ends are
  // CR LF already, which the output processing of the shell's modes (ONLCR)
  // would send as CR CR LF.
  termios output{};
  const bool processed = ::tcgetattr(s.outputFd, &output) == 0 && (output.c_oflag & OPOST);
  if (processed) {
    termios plain = output;
    plain.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(s.outputFd, TCSADRAIN, &plain);
  }
  writeAll(s.outputFd, s.finalScreen.current());
  if (processed) ::tcsetattr(s.outputFd, TCSADRAIN, &output);
  ::tcsetattr(s.inputFd, TCSADRAIN, &s.savedModes);
  if (ending == Ending::abrupt) writeAll(STDERR_FILENO, s.closingNote.current());
  errno = savedErrno;
}

void onEndingSignal(int signal) {
  restore(Ending::abrupt);
  // End as the signal ends a program, with the action in force before ours.
  ::sigaction(signal, &state().previous[signal], nullptr);
  ::raise(signal);
}

void onCrash(int signal, siginfo_t* info, void*) {
  restore(Ending::abrupt);
  ::sigaction(signal, &state().previous[signal], nullptr);
  // A real fault happens again when the handler returns; a sent signal does not.
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

// Asks the key wait to draw the whole screen again.
void notifyRedraw() {
  const char byte = 'w';
  if (state().resizePipe[1] >= 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(state().resizePipe[1], &byte, 1);
  }
}

void onResize(int) {
  const int savedErrno = errno;
  notifyRedraw();
  errno = savedErrno;
}

void onSuspend(int signal);

void installSuspend() {
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = onSuspend;
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &action, nullptr);
}

// Job control's stop: the shell gets its modes and the cursor back while the
// program is stopped; on resume the program's modes and its full-screen mode
// come back and the whole screen is drawn again.
void onSuspend(int) {
  State& s = state();
  const int savedErrno = errno;
  termios programModes{};
  const bool haveProgramModes = ::tcgetattr(s.inputFd, &programModes) == 0;
  if (s.resetReady.load()) {
    writeAll(s.outputFd, s.displayReset);
    writeAll(s.outputFd, s.screenExit);
  }
  ::tcsetattr(s.inputFd, TCSADRAIN, &s.savedModes);

  // Stop as the signal stops a program: it is blocked in here, so it waits
  // until the mask lets it through.
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  sigset_t stop, previousMask;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, &previousMask);
  // Continued.
  ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  installSuspend();
  // The shell's modes of now are the ones to give back at the end.
  ::tcgetattr(s.inputFd, &s.savedModes);
  if (haveProgramModes) ::tcsetattr(s.inputFd, TCSADRAIN, &programModes);
  if (s.resetReady.load()) writeAll(s.outputFd, s.screenEnter);
  notifyRedraw();
  errno = savedErrno;
}

void atExit() {
  restore(Ending::abrupt);
}

void install(int signal, void (*handler)(int), void (*infoHandler)(int, siginfo_t*, void*)) {
  State& s = state();
  struct sigaction previous {};
  ::sigaction(signal, nullptr, &previous);
  // A signal the caller chose to ignore (nohup) stays ignored.
  if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
  struct sigaction action {};
  // An ending signal's restore is not cut short by another signal.
  if (infoHandler != nullptr) {
    sigemptyset(&action.sa_mask);
  } else {
    sigfillset(&action.sa_mask);
  }
  if (infoHandler != nullptr) {
    action.sa_sigaction = infoHandler;
    action.sa_flags = SA_SIGINFO;
  } else {
    action.sa_handler = handler;
    const bool ending = signal != SIGWINCH && signal != SIGCONT && signal != SIGTSTP;
    action.sa_flags = ending ? 0 : SA_RESTART;
  }
  ::sigaction(signal, &action, &s.previous[signal]);
  s.installed[signal] = true;
}

}  // namespace

void arm(int inputFd, int outputFd) {
  State& s = state();
  if (s.armed.load()) throw std::logic_error("the terminal is taken over twice");
  termios modes{};
  if (::tcgetattr(inputFd, &modes) != 0)
    throw std::runtime_error("cannot read the terminal's modes");
  s.inputFd = inputFd;
  s.outputFd = outputFd;
  s.savedModes = modes;
  s.resetReady.store(false);
  s.displayReset.clear();
  s.screenExit.clear();
  s.finalScreen.clear();
  if (::pipe2(s.resizePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot create the window-size pipe");
  }
  s.restored.store(false);
  s.armed.store(true);
  for (int signal : kEndingSignals) install(signal, onEndingSignal, nullptr);
  for (int signal : kCrashSignals) install(signal, nullptr, onCrash);
  install(SIGWINCH, onResize, nullptr);
  install(SIGCONT, onResize, nullptr);  // continued after any stop: drawn again
  install(SIGTSTP, onSuspend, nullptr);
  if (!s.atExitRegistered) {
    std::atexit(atExit);
    s.atExitRegistered = true;
  }
}

void setResetBytes(std::string displayReset, std::string screenExit, std::string screenEnter) {
  State& s = state();
  s.resetReady.store(false);
  s.displayReset = std::move(displayReset);
  s.screenExit = std::move(screenExit);
  s.screenEnter = std::move(screenEnter);
  s.resetReady.store(true);
}

void setFinalScreen(std::string bytes) {
  state().finalScreen.set(std::move(bytes));
}

void setClosingNote(std::string line) {
  state().closingNote.set(std::move(line));
}

void restoreAfterLeaving() {
  restore(Ending::normal);
  disarm();
}

void disarm() {
  State& s = state();
  for (int signal = 1; signal < kMaxSignal; ++signal) {
    if (!s.installed[signal]) continue;
    ::sigaction(signal, &s.previous[signal], nullptr);
    s.installed[signal] = false;
  }
  s.armed.store(false);
  for (int& fd : s.resizePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool armed() {
  return state().armed.load();
}

int resizeNotifications() {
  return state().resizePipe[0];
}

}  // namespace marqueon::terminal_restore
