// The bounded child: what its work gives comes back whole; running out of
// memory or processor time, an abort and an exception each come back as
// their outcome, never as the end of the caller; and the child can open,
// write or start nothing.
#include "platform/process/bounded_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace marqueon {
namespace {

using Kind = BoundedOutcome::Kind;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Takes memory a MiB at a time, touching every byte, until `total`.
std::string fill(std::size_t total) {
  // The blocks stay in this vector until the function returns, so nothing is freed along the way
  // and the memory in use climbs to the full total.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (std::size_t taken = 0; taken < total; taken += kMiB) {
    blocks.emplace_back(new char[kMiB]);
    // Linux backs fresh pages with real memory only once they are written, so without this the
    // peak could stay far below what was allocated.
    std::memset(blocks.back().get(), 1, kMiB);
  }
  return std::to_string(blocks.size());
}

TEST(BoundedRun, TheWorksAnswerComesBackWholeWithItsPeak) {
  std::string large(3 * kMiB, '\0');
  // The pattern repeats every 251 bytes, which divides no power of two, so a block of such a size
  // that was lost, doubled or moved would show in the comparison. It also holds zero bytes, which
  // would cut short an answer handled as a C string.
  for (std::size_t k = 0; k < large.size(); ++k) large[k] = static_cast<char>(k * 7 % 251);
  const BoundedOutcome outcome = runBounded({}, [&] {
    // The count it returns is dropped; only the memory matters. The blocks are freed before the
    // answer is returned, so the peak checked below has to be the highest use, not the use at the
    // end.
    fill(32 * kMiB);
    return large;
  });
  ASSERT_EQ(outcome.kind, Kind::done) << outcome.reason;
  EXPECT_EQ(outcome.output, large);
  EXPECT_GE(outcome.peakBytes, 32 * kMiB);
  EXPECT_LT(outcome.peakBytes, BoundedLimits{}.memoryBytes);
}

TEST(BoundedRun, EachWayOfFailingIsItsOutcome) {
  const BoundedLimits limits{64 * kMiB, 1};
  struct Case {
    const char* what;
    std::function<std::string()> work;
    Kind kind;
    std::string reason;
  };
  // The first work would end by itself after 1024 MiB and give "1024", so without the 64 MiB limit
  // the case fails instead of running on. The second has no end of its own and relies on the limit
  // of one second.
  const std::vector<Case> cases = {
      {"memory", [] { return fill(1024 * kMiB); }, Kind::outOfMemory, ""},
      {"time",
       [] {
         // Volatile makes every turn an access the compiler must keep; a loop without any could be
         // assumed to end and be removed.
         volatile unsigned long turns = 0;
         while (true) turns = turns + 1;
         return std::string();
       },
       Kind::outOfTime, ""},
      {"abort", []() -> std::string { std::abort(); }, Kind::stopped,
       "it ended by signal 6 (Aborted)"},
      {"exception", []() -> std::string { throw std::runtime_error("a reader's own failure"); },
       Kind::stopped, "a reader's own failure"},
  };
  for (const Case& c : cases) {
    const BoundedOutcome outcome = runBounded(limits, c.work);
    EXPECT_EQ(outcome.kind, c.kind) << c.what << ": " << outcome.reason;
    EXPECT_EQ(outcome.reason, c.reason) << c.what;
    EXPECT_EQ(outcome.output, "") << c.what;
  }
  EXPECT_EQ(memoryBudgetText(limits), "64 MiB");
  EXPECT_EQ(timeBudgetText(limits), "1 s of processor time");
}

TEST(BoundedRun, TheChildOpensWritesAndStartsNothing) {
  testing::TemporaryFolder temporary;
  const std::filesystem::path decoy = temporary.path() / "decoy";
  const std::filesystem::path made = temporary.path() / "made";
  {
    // Made by the parent beforehand, so a failed read in the child cannot be put down to a missing
    // file.
    const int fd = ::open(decoy.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "kept", 4), 4);
    ::close(fd);
  }
  const BoundedOutcome outcome = runBounded({}, [&] {
    std::string seen;
    seen += ::open(decoy.c_str(), O_RDONLY) < 0 ? "no read," : "read,";
    seen += ::open(made.c_str(), O_WRONLY | O_CREAT, 0600) < 0 ? "no write," : "write,";
    const pid_t child = ::fork();
    // Should the fork succeed, the new process leaves at once, before it can run the rest of the
    // work a second time.
    if (child == 0) ::_exit(0);
    if (child > 0) ::waitpid(child, nullptr, 0);
    seen += child < 0 ? "no process" : "process";
    return seen;
  });
  ASSERT_EQ(outcome.kind, Kind::done) << outcome.reason;
  EXPECT_EQ(outcome.output, "no read,no write,no process");
  // Looks at the disk from the parent, so the result does not rest on the child's answer alone.
  EXPECT_FALSE(std::filesystem::exists(made));
}

}  // namespace
}  // namespace marqueon
