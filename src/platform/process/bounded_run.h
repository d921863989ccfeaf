// Work on outside bytes that must not cost the run more than a fixed budget:
// a parser of files from anywhere runs in a child process of its own, with
// hard limits on its memory and its processor time and, where the system has
// seccomp, no way to open, write or run anything but the pipe that takes its
// result back. A child that runs out of room or time, or that ends by a
// signal (a library's assertion), costs the run no more than the budget and
// comes back as an outcome the caller turns into one line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace marqueon {

struct BoundedLimits {
  std::size_t memoryBytes = std::size_t{256} << 20;  // the most the child may hold
  int cpuSeconds = 10;                               // of processor time
};

struct BoundedOutcome {
  enum class Kind {
    done,         // `output` is what the work returned
    outOfMemory,  // it needed more than memoryBytes
    outOfTime,    // it needed more than cpuSeconds
    stopped,      // it ended otherwise (a signal, an abort): `reason` says how
  };
  Kind kind = Kind::stopped;
  std::string output;
  std::string reason;
  std::size_t peakBytes = 0;  // the most the child held at once (its peak resident size)
};

// Runs `work` in a child process under `limits` and returns what it gave.
// The child's memory is bounded by an address-space limit where the build
// allows one (a sanitized build reserves far more address space than it
// uses) and, in every build, by its resident size, which the parent watches
// while it waits and checks against the peak when it ends. `work` may start
// threads but must not need to open files, write them or start programs: it
// runs with its inputs already in memory. An exception it throws is reported as the child's stopping, with
// the exception's text as the reason.
BoundedOutcome runBounded(const BoundedLimits& limits, const std::function<std::string()>& work);

// "256 MiB", "10 s of processor time": the budget in a message.
std::string memoryBudgetText(const BoundedLimits& limits);
std::string timeBudgetText(const BoundedLimits& limits);

}  // namespace marqueon
