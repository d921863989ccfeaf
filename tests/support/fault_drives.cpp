/*
 * Passes file operations on to wrapped drives and raises planned errors in place of, or just
 * after, chosen calls. A read, open, write or close runs in three steps: enter raises a "before"
 * fault or counts and logs the call, reach runs it on the wrapped drives, and passed raises an
 * "after" fault or counts a success. Opened files report to the FaultDrives that opened them, so
 * it must outlive them.
 */
#include "support/fault_drives.h"

#include <utility>

#include "platform/runtime_error.h"

namespace marqueon::testing {

namespace {

class FaultFile final : public WritableFile {
 public:
  FaultFile(FaultDrives& drives, std::unique_ptr<WritableFile> inner)
      : drives_(drives), inner_(std::move(inner)) {}

  void write(std::string_view bytes) override {
    drives_.enter(FaultOperation::write, "write " + std::to_string(bytes.size()));
    drives_.reach([&] { inner_->write(bytes); });
    drives_.passed(FaultOperation::write);
  }

  // Goes straight through: it is not counted or logged, and no fault can strike it.
  void setWriter(std::string_view writer) override { inner_->setWriter(writer); }

  void close() override {
    drives_.enter(FaultOperation::close, "close");
    drives_.reach([&] { inner_->close(); });
    drives_.passed(FaultOperation::close);
  }

 private:
  FaultDrives& drives_;
  std::unique_ptr<WritableFile> inner_;
};

}  // namespace

std::string_view nameOf(FaultOperation operation) {
  switch (operation) {
    case FaultOperation::readFile:
      return "readFile";
    case FaultOperation::openForWriting:
      return "openForWriting";
    case FaultOperation::write:
      return "write";
    case FaultOperation::close:
      return "close";
  }
  return "?";
}

FaultDrives::FaultDrives(Drives& inner) : inner_(inner) {}

// Reading owned_ here relies on it being declared before inner_, since members are initialised in
// declaration order.
FaultDrives::FaultDrives(std::unique_ptr<Drives> inner)
    : owned_(std::move(inner)), inner_(*owned_) {}

void FaultDrives::failAt(FaultOperation operation, int occurrence, int errorNumber, int times) {
  faults_.push_back(Fault{operation, occurrence, errorNumber, times});
}

void FaultDrives::failCall(int call, int errorNumber, int times, FaultTiming timing) {
  faults_.push_back(Fault{std::nullopt, call, errorNumber, times, timing});
}

void FaultDrives::failAlways(FaultOperation operation, int errorNumber) {
  // Occurrence 0 matches at any count, and -1 is never counted down because only positive values
  // are.
  faults_.push_back(Fault{operation, 0, errorNumber, -1});
}

int FaultDrives::succeeded(FaultOperation operation) const {
  return succeeded_[static_cast<int>(operation)];
}

// An operation's fault compares against successes, which a failure leaves unchanged. With
// failAt(write, 3, e, 2), two good writes give 2 + 1 = 3, so the third fails, its retry fails too,
// and the next goes through with remaining at 0.
bool FaultDrives::strikes(const Fault& fault, FaultOperation operation, FaultTiming timing) const {
  if (fault.remaining == 0 || fault.timing != timing) return false;
  if (!fault.operation) {
    // Before: the call about to reach the drives; after: the one that just did.
    return fault.occurrence == calls_ + (timing == FaultTiming::before ? 1 : 0);
  }
  if (*fault.operation != operation) return false;
  return fault.occurrence == 0 || fault.occurrence == succeeded_[static_cast<int>(operation)] + 1;
}

void FaultDrives::enter(FaultOperation operation, std::string entry) {
  // The first matching fault in planning order strikes, and only that one is used up.
  for (Fault& fault : faults_) {
    if (!strikes(fault, operation, FaultTiming::before)) continue;
    if (fault.remaining > 0) --fault.remaining;
    ++failed_;
    log_.push_back(std::move(entry) + " failed");
    throw RuntimeError(fault.errorNumber, "injected");
  }
  // Counted and logged before the call runs, so a call the wrapped drives reject still counts and
  // reach finds its entry at the back of the log.
  ++calls_;
  log_.push_back(std::move(entry));
}

void FaultDrives::passed(FaultOperation operation) {
  for (Fault& fault : faults_) {
    if (!strikes(fault, operation, FaultTiming::after)) continue;
    if (fault.remaining > 0) --fault.remaining;
    ++failed_;
    log_.back() += " failed after";
    throw RuntimeError(fault.errorNumber, "injected");
  }
  ++succeeded_[static_cast<int>(operation)];
}

std::string FaultDrives::readFile(char drive, std::string_view name, std::size_t limit) {
  enter(FaultOperation::readFile, "read " + std::string(name));
  std::string bytes;
  reach([&] { bytes = inner_.readFile(drive, name, limit); });
  passed(FaultOperation::readFile);
  return bytes;
}

std::unique_ptr<WritableFile> FaultDrives::openForWriting(char drive, std::string_view name) {
  enter(FaultOperation::openForWriting, "open " + std::string(name));
  std::unique_ptr<WritableFile> opened;
  reach([&] { opened = inner_.openForWriting(drive, name); });
  auto file = std::make_unique<FaultFile>(*this, std::move(opened));
  // A fault here comes after the wrapped open has run; the caller gets no file, and the wrapper is
  // destroyed as the exception leaves.
  passed(FaultOperation::openForWriting);
  return file;
}

}  // namespace marqueon::testing
