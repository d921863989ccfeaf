#include "platform/printer/print_command_guard.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace marqueon::print_command_guard {
namespace {

// Every signal whose default action ends the program, the faults among them.
constexpr int kWatchedSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGTRAP, SIGSYS,
                                   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGVTALRM,
                                   SIGPROF, SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL};
constexpr int kMaxSignal = 65;
// How long the handler waits for the killed command to be gone.
constexpr int kWaitSteps = 200;
constexpr long kWaitStepNanoseconds = 5'000'000;

struct State {
  std::atomic<pid_t> watched{0};
  struct sigaction previous[kMaxSignal] {};
};

State& state() {
  static State* instance = new State();  // never destroyed: handlers may run at exit
  return *instance;
}

// Safe in a signal handler: kill, waitpid and nanosleep only.
void stopWatchedRun() {
  const pid_t process = state().watched.exchange(0);
  if (process <= 0) return;
  const int savedErrno = errno;
  ::kill(-process, SIGKILL);
  const timespec step{0, kWaitStepNanoseconds};
  for (int i = 0; i < kWaitSteps; ++i) {
    const pid_t ended = ::waitpid(process, nullptr, WNOHANG);
    if (ended == process || (ended < 0 && errno != EINTR)) break;
    ::nanosleep(&step, nullptr);
  }
  errno = savedErrno;
}

void onSignal(int signal, siginfo_t* info, void* context) {
  stopWatchedRun();
  struct sigaction& previous = state().previous[signal];
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler == SIG_DFL) {
    // The default action, once this handler returns (the signal is blocked
    // until then); a real fault simply happens again.
    ::sigaction(signal, &previous, nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
  } else if (previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  }
}

void installWhereMissing() {
  State& s = state();
  for (int signal : kWatchedSignals) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == onSignal) continue;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO;
    ::sigaction(signal, &action, &s.previous[signal]);
  }
}

}  // namespace

void watch(pid_t process) {
  installWhereMissing();
  state().watched.store(process);
}

void release() {
  state().watched.store(0);
}

}  // namespace marqueon::print_command_guard
