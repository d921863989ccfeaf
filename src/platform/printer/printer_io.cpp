/*
 * Sends bytes to a descriptor that may refuse them for a while, and turns system errors into the
 * printer's error numbers. writeWithPatience() loops over write and poll under a deadline that
 * each accepted byte count renews. SigpipeGuard covers the whole loop, so a vanished reader shows
 * up as EPIPE.
 */
#include "platform/printer/printer_io.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/runtime_error.h"

namespace marqueon {
namespace {

// Keeps a write to a pipe whose reader has gone from raising SIGPIPE, which
// would end the program: the signal is blocked around the write and, when the
// write raised it, taken off the thread again.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previousMask_);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE pending from before is not this write's doing, and the destructor leaves it
    // pending.
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeGuard() {
    // The signal must be taken before the old mask returns, since unblocking it while pending
    // would deliver it. The zero timeout keeps this from waiting.
    if (raised_ && !wasPending_) {
      const timespec noWait{};
      while (sigtimedwait(&pipeSignal_, nullptr, &noWait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;
  void noteBrokenPipe() { raised_ = true; }

 private:
  sigset_t pipeSignal_;
  sigset_t previousMask_;
  bool wasPending_ = false;
  bool raised_ = false;
};

}  // namespace

int printerErrorNumber(int errorCode, PrinterKind kind, bool opening) {
  switch (errorCode) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kOutOfPaper;
    case EAGAIN:
    case ETIMEDOUT:
    case EBUSY:
      return kDeviceTimeout;
    case EIO:
      // EIO is a fault of the hardware only for a device; for a file or a command it is the
      // general error.
      return kind == PrinterKind::device ? kDeviceFault : kDeviceIOError;
    default:
      return opening ? kDeviceUnavailable : kDeviceIOError;
  }
}

std::string systemErrorText(int errorCode) {
  return std::strerror(errorCode);
}

void writeWithPatience(int descriptor, std::string_view bytes, std::size_t& accepted,
                       std::chrono::milliseconds patience, PrinterKind kind) {
  using Clock = std::chrono::steady_clock;
  SigpipeGuard guard;
  accepted = 0;
  auto deadline = Clock::now() + patience;
  while (accepted < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + accepted, bytes.size() - accepted);
    if (written > 0) {
      accepted += static_cast<std::size_t>(written);
      deadline = Clock::now() + patience;
      continue;
    }
    // A write that returns 0 sets no errno, so it is treated as a refusal and waits.
    const int error = written < 0 ? errno : EAGAIN;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) {
      if (error == EPIPE) guard.noteBrokenPipe();
      throw RuntimeError(printerErrorNumber(error, kind, false), systemErrorText(error));
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) throw RuntimeError(kDeviceTimeout, "the printer accepts no output");
    pollfd waiting{descriptor, POLLOUT, 0};
    // Waits in slices of at most 50 ms: with 2000 ms left it polls for 50, with 30 left for 30.
    const int slice = static_cast<int>(std::min<long long>(left.count(), 50));
    if (::poll(&waiting, 1, slice) > 0 && (waiting.revents & POLLOUT) != 0) {
      // Some printer ports report room while they still refuse bytes: pause
      // briefly rather than spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

}  // namespace marqueon
