// The program's errors and the ends of a run, as one family.
//
// Every failure derives from ProgramError (a std::runtime_error), so a caller
// outside the screens, such as a command-line tool, catches "the collection
// could not be loaded" in one place:
//   RuntimeError  an operation failed (a file, the printer, an argument of a
//                 console service); it carries the error number of the
//                 program's error table, and the one recovery routine
//                 receives it and runs the failed operation again.
//   DamagedFile   (library/library_files.h) a data file the program cannot
//                 load faithfully; the run ends and the file stays as it is.
//   ForeignLink, DriveInUse  (platform/drives.h) a drive the program will
//                 not read or write; nothing was touched.
//
// The ends that the user chooses are no failures: they derive from
// ProgramEnd, pass every recovery and are caught only by their owner:
//   ProgramExit       the program ends with an exit code (Program::run).
//   ListingAbandoned  a failing printer listing was given up (the listing).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace marqueon {

// The error numbers the program raises.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIOError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;

// The text of an error number ("File not found" for 53); "Unprintable error"
// for a number the table does not hold.
std::string_view errorText(int errorNumber);

class ProgramError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RuntimeError : public ProgramError {
 public:
  explicit RuntimeError(int errorNumber);
  // detail: what the system said, with the path; reason: the same in a few
  // words for row 25 ("a folder", "name too long"), empty where the error's
  // text says it all.
  RuntimeError(int errorNumber, std::string detail, std::string reason = {});
  int number() const { return number_; }
  const std::string& detail() const { return detail_; }
  const std::string& reason() const { return reason_; }

 private:
  int number_;
  std::string detail_;
  std::string reason_;
};

// Receives the RuntimeError of a guarded operation. Returning means "run the
// operation again"; throwing abandons it.
class ErrorRecovery {
 public:
  virtual ~ErrorRecovery() = default;
  virtual void recover(const RuntimeError& error) = 0;
};

// Runs one operation (one open, one read, one written line, one close, one
// print step) until it succeeds, handing each failure to the recovery. Without
// a recovery the error goes to the caller.
template <class Operation>
decltype(auto) runGuarded(ErrorRecovery* recovery, Operation&& operation) {
  for (;;) {
    try {
      return operation();
    } catch (const RuntimeError& error) {
      if (recovery == nullptr) throw;
      recovery->recover(error);
    }
  }
}

struct ProgramEnd {};

// Thrown to end the program with an exit code (the closing screen, the drive
// refusal, Ctrl+C's break, a quit chosen at an error). The screen stays as it
// was drawn.
struct ProgramExit : ProgramEnd {
  explicit ProgramExit(int exitCode = 0) : code(exitCode) {}
  int code = 0;
};

// Thrown by the recovery when the user gives up a printer listing that keeps
// failing; the listing command catches it and returns to the main menu.
struct ListingAbandoned : ProgramEnd {};

}  // namespace marqueon
