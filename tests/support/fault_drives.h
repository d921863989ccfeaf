// A Drives that wraps another and fails chosen operations with chosen error
// numbers, a given number of times, so a test can check what a failure at
// each step of a read or a save leaves behind and that the retried step
// completes it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "platform/runtime_error.h"

namespace marqueon::testing {

enum class FaultOperation { readFile, openForWriting, write, close };

// When a planned failure strikes: before the call reaches the wrapped drives
// (nothing changes there), or after it has run there (a close that put the
// new file in place and then could not flush the folder).
enum class FaultTiming { before, after };

std::string_view nameOf(FaultOperation operation);

class FaultDrives final : public Drives {
 public:
  explicit FaultDrives(Drives& inner);
  explicit FaultDrives(std::unique_ptr<Drives> inner);

  // The `occurrence`-th call of the operation (1-based, counting the calls
  // that succeeded before it, over all files) fails `times` times in a row
  // with the error number; the call after that goes through. The failing call
  // does not reach the wrapped drives, so what they hold stays as it was.
  void failAt(FaultOperation operation, int occurrence, int errorNumber, int times = 1);
  // Every call of the operation fails from now on.
  void failAlways(FaultOperation operation, int errorNumber);
  // The `call`-th file operation of any kind (1-based, over all files)
  // fails `times` times in a row with the error number; the call after that
  // goes through. The calls counted are those that reached the wrapped
  // drives, whether they succeeded there or not (a missing file's 53).
  void failCall(int call, int errorNumber, int times = 1, FaultTiming timing = FaultTiming::before);
  void clearFaults() { faults_.clear(); }

  // The calls of an operation that went through / that were failed.
  int succeeded(FaultOperation operation) const;
  int failed() const { return failed_; }
  // The calls of every kind that reached the wrapped drives.
  int calls() const { return calls_; }
  // Every call in order: "read MOVIES.TPK", "open MOVIES.TPK", "write 82",
  // "close", each failed one followed by " failed" (" failed after" when it
  // had run on the wrapped drives), or by " error 53" when the wrapped drives
  // raised that error themselves.
  const std::vector<std::string>& log() const { return log_; }

  std::string readFile(char drive, std::string_view name, std::size_t limit) override;
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override;

  // Raises the planned failure for the call, if any; otherwise counts it.
  void enter(FaultOperation operation, std::string entry);
  void passed(FaultOperation operation);
  // Runs the call on the wrapped drives, noting in the log an error they raise.
  template <class Call>
  void reach(Call&& call) {
    try {
      call();
    } catch (const RuntimeError& error) {
      log_.back() += " error " + std::to_string(error.number());
      throw;
    }
  }

 private:
  struct Fault {
    std::optional<FaultOperation> operation;  // nullopt: a call of any kind
    int occurrence;                           // 0: every call; of the operation, or of all calls
    int errorNumber;
    int remaining;
    FaultTiming timing = FaultTiming::before;
  };
  bool strikes(const Fault& fault, FaultOperation operation, FaultTiming timing) const;

  std::unique_ptr<Drives> owned_;
  Drives& inner_;
  std::vector<Fault> faults_;
  int succeeded_[4] = {0, 0, 0, 0};
  int failed_ = 0;
  int calls_ = 0;
  std::vector<std::string> log_;
};

}  // namespace marqueon::testing
