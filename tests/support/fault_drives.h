// A Drives that wraps another and fails chosen operations with chosen error
// numbers, a given number of times, so a test can check what a failure at
// each step of a read or a save leaves behind and that the retried step
// completes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace marqueon::testing {

enum class FaultOperation { readFile, openForWriting, write, close };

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
  void clearFaults() { faults_.clear(); }

  // The calls of an operation that went through / that were failed.
  int succeeded(FaultOperation operation) const;
  int failed() const { return failed_; }
  // Every call in order: "read MOVIES.TPK", "open MOVIES.TPK", "write 82",
  // "close", each failed one followed by " failed".
  const std::vector<std::string>& log() const { return log_; }

  std::string readFile(char drive, std::string_view name) override;
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override;

  // Raises the planned failure for the call, if any; otherwise counts it.
  void enter(FaultOperation operation, std::string entry);
  void passed(FaultOperation operation);

 private:
  struct Fault {
    FaultOperation operation;
    int occurrence;  // 0: every call
    int errorNumber;
    int remaining;
  };

  std::unique_ptr<Drives> owned_;
  Drives& inner_;
  std::vector<Fault> faults_;
  int succeeded_[4] = {0, 0, 0, 0};
  int failed_ = 0;
  std::vector<std::string> log_;
};

}  // namespace marqueon::testing
