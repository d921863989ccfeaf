#include "platform/process/bounded_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef MARQUEON_SECCOMP
#include <seccomp.h>
#endif

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>
#include <optional>

#include "platform/file_descriptor.h"
#include "platform/loadable_module.h"

// A sanitized build maps terabytes of shadow memory it never touches, so an
// address-space limit would stop it before it starts; there the resident size
// alone bounds the child.
#if defined(__SANITIZE_ADDRESS__)
#define MARQUEON_SANITIZED_ADDRESSES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARQUEON_SANITIZED_ADDRESSES 1
#endif
#endif

namespace marqueon {

namespace {

// The first byte the child sends: how its work ended.
constexpr char kDone = 'D';
constexpr char kNoMemory = 'M';
constexpr char kFailed = 'E';

// How often the parent looks at the child's resident size while it waits.
constexpr int kWatchMilliseconds = 10;

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void limitResources(const BoundedLimits& limits) {
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  const rlimit noFiles{0, 0};
  ::setrlimit(RLIMIT_FSIZE, &noFiles);
  // The soft limit sends SIGXCPU, the hard one a second later SIGKILL.
  const auto seconds = static_cast<rlim_t>(limits.cpuSeconds);
  const rlimit cpu{seconds, seconds + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef MARQUEON_SANITIZED_ADDRESSES
  const rlimit memory{limits.memoryBytes, limits.memoryBytes};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
}

#ifdef MARQUEON_SECCOMP
// The functions of libseccomp the confinement uses. The library is loaded by
// the run that starts a bounded child, before the child starts (it can open
// nothing after), so that the screens and the other tools never map it.
struct Seccomp {
  decltype(&seccomp_init) init = nullptr;
  decltype(&seccomp_rule_add) ruleAdd = nullptr;
  decltype(&seccomp_rule_add_array) ruleAddArray = nullptr;
  decltype(&seccomp_load) load = nullptr;
  decltype(&seccomp_release) release = nullptr;
};

template <typename Function>
bool bindSymbol(Function& function, const char* name) {
  return bindLibraryFunction("libseccomp.so.2", name, function);
}

// The library's functions, or nothing where it is not installed (the child
// then runs with its limits alone).
std::optional<Seccomp> loadSeccomp() {
  Seccomp seccomp;
  if (bindSymbol(seccomp.init, "seccomp_init") && bindSymbol(seccomp.ruleAdd, "seccomp_rule_add") &&
      bindSymbol(seccomp.ruleAddArray, "seccomp_rule_add_array") &&
      bindSymbol(seccomp.load, "seccomp_load") && bindSymbol(seccomp.release, "seccomp_release")) {
    return seccomp;
  }
  return std::nullopt;
}
#else
struct Seccomp {};
std::optional<Seccomp> loadSeccomp() {
  return std::nullopt;
}
#endif

// Only what a parser working in memory needs: memory, the pipe and the
// standard error for a sanitizer's report, its own signals to abort, the
// clock; anything else fails with EPERM and changes nothing.
void confineSystemCalls(const std::optional<Seccomp>& library, int pipeFd) {
#ifdef MARQUEON_SECCOMP
  if (!library) return;
  const Seccomp& seccomp = *library;
  scmp_filter_ctx filter = seccomp.init(SCMP_ACT_ERRNO(EPERM));
  if (filter == nullptr) return;
  for (const int call : {SCMP_SYS(read),
                         SCMP_SYS(close),
                         SCMP_SYS(mmap),
                         SCMP_SYS(munmap),
                         SCMP_SYS(mremap),
                         SCMP_SYS(mprotect),
                         SCMP_SYS(madvise),
                         SCMP_SYS(brk),
                         SCMP_SYS(futex),
                         SCMP_SYS(exit),
                         SCMP_SYS(exit_group),
                         SCMP_SYS(rt_sigaction),
                         SCMP_SYS(rt_sigprocmask),
                         SCMP_SYS(rt_sigreturn),
                         SCMP_SYS(sigaltstack),
                         SCMP_SYS(getpid),
                         SCMP_SYS(gettid),
                         SCMP_SYS(tgkill),
                         SCMP_SYS(clock_gettime),
                         SCMP_SYS(gettimeofday),
                         SCMP_SYS(getrandom),
                         SCMP_SYS(sched_yield),
                         SCMP_SYS(fstat),
                         SCMP_SYS(newfstatat),
                         SCMP_SYS(lseek),
                         SCMP_SYS(getrlimit),
                         SCMP_SYS(prlimit64),
                         SCMP_SYS(nanosleep),
                         SCMP_SYS(clock_nanosleep),
                         SCMP_SYS(set_robust_list),
                         SCMP_SYS(rseq),
                         SCMP_SYS(sched_getaffinity)}) {
    seccomp.ruleAdd(filter, SCMP_ACT_ALLOW, call, 0);
  }
  // A library may parse in threads of its own, but start no process: clone
  // only with CLONE_THREAD, and clone3, whose flags a filter cannot see, as
  // a call the system lacks (the C library then takes clone).
  const scmp_arg_cmp threadOnly{0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD};
  seccomp.ruleAddArray(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1, &threadOnly);
  seccomp.ruleAdd(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
#ifdef MARQUEON_SANITIZED_ADDRESSES
  // The sanitizers find out whether memory can be read by writing it into a
  // pipe of their own; the child holds no other descriptor to write to.
  seccomp.ruleAdd(filter, SCMP_ACT_ALLOW, SCMP_SYS(pipe2), 0);
  seccomp.ruleAdd(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 0);
  (void)pipeFd;
#else
  for (const int fd : {pipeFd, STDERR_FILENO}) {
    const scmp_arg_cmp toFd{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd), 0};
    seccomp.ruleAddArray(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, &toFd);
  }
#endif
  seccomp.load(filter);
  seccomp.release(filter);
#else
  (void)library;
  (void)pipeFd;
#endif
}

[[noreturn]] void runChild(const BoundedLimits& limits, const std::function<std::string()>& work,
                           const std::optional<Seccomp>& seccomp, int pipeFd) {
  // A library that prints on standard output prints nowhere.
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere >= 0) ::dup2(nowhere, STDOUT_FILENO);
  // Nor does it hold any of the parent's files (the drive's, the history's).
  const auto pipeAt = static_cast<unsigned>(pipeFd);
  if (pipeAt > 3) ::close_range(3, pipeAt - 1, 0);
  ::close_range(pipeAt + 1, ~0U, 0);
  limitResources(limits);
  confineSystemCalls(seccomp, pipeFd);
  std::string message;
  try {
    message = work();
    message.insert(message.begin(), kDone);
  } catch (const std::bad_alloc&) {
    message = kNoMemory;
  } catch (const std::exception& error) {
    message = std::string(1, kFailed) + error.what();
  } catch (...) {
    message = std::string(1, kFailed) + "an unknown failure";
  }
  const bool sent = writeAll(pipeFd, message.data(), message.size());
  // No exit handlers: they belong to the parent (its files, its leak check).
  ::_exit(sent ? 0 : 1);
}

std::size_t residentBytes(pid_t child) {
  std::ifstream statm("/proc/" + std::to_string(child) + "/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

struct Watched {
  std::string received;
  std::size_t peakBytes = 0;
  bool killedForMemory = false;
  bool killedForTime = false;
};

// Reads what the child sends until it closes the pipe, watching its resident
// size and, as a child that waits without working uses no processor time,
// the time on the clock.
Watched watchChild(const BoundedLimits& limits, pid_t child, int pipeFd) {
  Watched watched;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(3 * limits.cpuSeconds + 5);
  char buffer[1 << 16];
  while (true) {
    pollfd waiting{pipeFd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, kWatchMilliseconds);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      const ssize_t count = ::read(pipeFd, buffer, sizeof buffer);
      if (count == 0) break;
      if (count > 0) watched.received.append(buffer, static_cast<std::size_t>(count));
      if (count < 0 && errno != EINTR && errno != EAGAIN) break;
    }
    const std::size_t resident = residentBytes(child);
    if (resident > watched.peakBytes) watched.peakBytes = resident;
    if (resident > limits.memoryBytes) {
      watched.killedForMemory = true;
      ::kill(child, SIGKILL);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      watched.killedForTime = true;
      ::kill(child, SIGKILL);
      break;
    }
  }
  return watched;
}

double processorSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

BoundedOutcome outcomeOf(const BoundedLimits& limits, const Watched& watched, int status,
                         const rusage& usage) {
  BoundedOutcome outcome;
  outcome.peakBytes = std::max(watched.peakBytes, static_cast<std::size_t>(usage.ru_maxrss) * 1024);
  const bool signalled = WIFSIGNALED(status);
  const int signal = signalled ? WTERMSIG(status) : 0;
  const char first = watched.received.empty() ? '\0' : watched.received.front();
  using Kind = BoundedOutcome::Kind;
  if (watched.killedForMemory || first == kNoMemory || outcome.peakBytes > limits.memoryBytes) {
    outcome.kind = Kind::outOfMemory;
  } else if (watched.killedForTime || signal == SIGXCPU ||
             (signal == SIGKILL && processorSeconds(usage) >= limits.cpuSeconds)) {
    outcome.kind = Kind::outOfTime;
  } else if (signalled) {
    outcome.kind = Kind::stopped;
    const char* name = ::strsignal(signal);
    outcome.reason = "it ended by signal " + std::to_string(signal) +
                     (name != nullptr ? std::string(" (") + name + ")" : "");
  } else if (first == kDone && WEXITSTATUS(status) == 0) {
    outcome.kind = Kind::done;
    outcome.output = watched.received.substr(1);
  } else if (first == kFailed) {
    outcome.kind = Kind::stopped;
    outcome.reason = watched.received.substr(1);
  } else {
    outcome.kind = Kind::stopped;
    outcome.reason = "it ended with exit code " + std::to_string(WEXITSTATUS(status));
  }
  return outcome;
}

}  // namespace

BoundedOutcome runBounded(const BoundedLimits& limits, const std::function<std::string()>& work) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return {BoundedOutcome::Kind::stopped, "", std::string("no pipe: ") + std::strerror(errno), 0};
  }
  FileDescriptor reading(ends[0]);
  FileDescriptor writing(ends[1]);
  const std::optional<Seccomp> seccomp = loadSeccomp();
  const std::size_t inherited = residentBytes(::getpid());
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = ::fork();
  if (child < 0) {
    return {BoundedOutcome::Kind::stopped, "", std::string("no process: ") + std::strerror(errno),
            0};
  }
  if (child == 0) {
    ::close(reading.release());
    runChild(limits, work, seccomp, writing.get());
  }
  writing.reset();
  // The child begins resident in the pages it shares with this process: the
  // budget is for what its work adds to them.
  BoundedLimits watchedLimits = limits;
  watchedLimits.memoryBytes += inherited;
  const Watched watched = watchChild(watchedLimits, child, reading.get());
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return outcomeOf(watchedLimits, watched, status, usage);
}

std::string memoryBudgetText(const BoundedLimits& limits) {
  return std::to_string(limits.memoryBytes >> 20) + " MiB";
}

std::string timeBudgetText(const BoundedLimits& limits) {
  return std::to_string(limits.cpuSeconds) + " s of processor time";
}

}  // namespace marqueon
