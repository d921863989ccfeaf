#include "platform/printer/printer_path.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/runtime_error.h"

namespace marqueon {
namespace {

// The major device number of the parallel port printer driver.
constexpr unsigned kParallelPrinterMajor = 6;

bool sameFile(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// A port that opened is ready, except a parallel port whose status line
// (bit 7, "not busy") says the printer is busy or off. Other ports (a USB
// printer, a terminal, a pipe) have no such line: the status they may report
// does not carry it.
bool portReady(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISCHR(info.st_mode) ||
      major(info.st_rdev) != kParallelPrinterMajor) {
    return true;
  }
  int status = 0;
  if (ioctl(descriptor, LPGETSTATUS, &status) != 0) return true;
  return (status & LP_PBUSY) != 0;
}

}  // namespace

PathPrinter::PathPrinter(std::string path, std::chrono::milliseconds patience)
    : path_(std::move(path)), patience_(patience) {}

int PathPrinter::openPath(PrinterKind& kind) const {
  struct stat info {};
  const bool exists = ::stat(path_.c_str(), &info) == 0;
  if (exists && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    kind = PrinterKind::device;
    return ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  kind = PrinterKind::file;
  if (!exists && path_.starts_with("/dev/")) {
    // A printer port that is not plugged in: never make a file in its place.
    errno = ENODEV;
    return -1;
  }
  return ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
}

bool PathPrinter::isReady() {
  struct stat info {};
  const bool exists = ::stat(path_.c_str(), &info) == 0;
  if (!exists || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    // A file: ready when it could be opened for appending, found out without
    // opening it, so no file appears before a listing sends a byte.
    if (exists) return !S_ISDIR(info.st_mode) && ::access(path_.c_str(), W_OK) == 0;
    if (path_.starts_with("/dev/")) return false;  // a port that is not plugged in
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
  }
  PrinterKind kind = PrinterKind::file;
  FileDescriptor fresh(openPath(kind));
  if (!fresh) return false;
  // The same file open twice: the fresh descriptor goes again.
  if (!descriptor_ || !sameFile(fresh.get(), descriptor_.get())) {
    descriptor_ = std::move(fresh);
    kind_ = kind;
  }
  return kind_ != PrinterKind::device || portReady(descriptor_.get());
}

// Whether the open file is still the one that the path names.
bool PathPrinter::stillAtPath() const {
  struct stat named {};
  struct stat open {};
  return ::stat(path_.c_str(), &named) == 0 && fstat(descriptor_.get(), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

void PathPrinter::write(std::string_view bytes, std::size_t& accepted) {
  accepted = 0;
  if (!listingStarted_ && descriptor_ && kind_ == PrinterKind::file && !stillAtPath()) {
    descriptor_.reset();
  }
  if (!descriptor_) {
    descriptor_.reset(openPath(kind_));
    if (!descriptor_) {
      const int error = errno;
      throw RuntimeError(printerErrorNumber(error, kind_, true),
                         path_ + ": " + systemErrorText(error));
    }
  }
  listingStarted_ = true;
  try {
    writeWithPatience(descriptor_.get(), bytes, accepted, patience_, kind_);
  } catch (const RuntimeError&) {
    // A port that failed may have gone away (unplugged, powered off): the next
    // attempt opens the path again.
    descriptor_.reset();
    throw;
  }
}

}  // namespace marqueon
