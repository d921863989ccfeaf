// A printer reached through a path: a file that every listing is appended to,
// or a printer port (a character device such as /dev/usb/lp0 or /dev/lp0, or
// a named pipe). What the path is gets decided each time it is opened, so a
// printer that is plugged in later is found. A file is opened when a listing
// sends its first byte (its readiness test opens nothing, so giving up at the
// set-up prompt leaves no empty file behind); a port is opened by its
// readiness test, which needs its status. Once open the path stays open until
// the program ends; a listing whose first byte finds another file at the path
// (the old one moved or removed) switches to the new one, so no listing goes
// to a file that nobody can see.
#pragma once

#include <chrono>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/printer.h"
#include "platform/printer/printer_io.h"

namespace marqueon {

class PathPrinter final : public Printer {
 public:
  explicit PathPrinter(std::string path, std::chrono::milliseconds patience = kPrinterPatience);
  ~PathPrinter() override = default;
  PathPrinter(const PathPrinter&) = delete;
  PathPrinter& operator=(const PathPrinter&) = delete;

  // A file: it can be opened for appending (or, missing, created), which is
  // found out without opening or creating it. A port: it opens and, on a
  // parallel port, its status shows the printer not busy.
  bool isReady() override;
  // Opens the path when it is not open, or when a listing's first byte finds
  // that the open file is no longer the one at the path (a failure there is
  // 68, or 27, 24, 25 for the reasons the system gives), then writes. After a
  // failure the path is opened again for the next write.
  void write(std::string_view bytes, std::size_t& accepted) override;
  void endListing() override { listingStarted_ = false; }
  void abandonListing() override { listingStarted_ = false; }

 private:
  // A new descriptor for the path and what it is; -1 with errno on failure.
  int openPath(PrinterKind& kind) const;
  bool stillAtPath() const;

  std::string path_;
  std::chrono::milliseconds patience_;
  FileDescriptor descriptor_;
  PrinterKind kind_ = PrinterKind::file;
  bool listingStarted_ = false;  // the listing under way has sent a byte
};

}  // namespace marqueon
