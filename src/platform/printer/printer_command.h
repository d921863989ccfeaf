// A printer that is a shell command reading the listing on its standard input
// (MARQUEON_LPT1="|lp -d office"). Each listing gets one run of the command
// through /bin/sh -c; the command's own output never reaches the screen: its
// standard output is discarded, its standard error kept for the reason of a
// failure. The command text is the user's own setting and is run as given;
// nothing of the collection ever becomes part of it.
//
// A run that fails (the command ended before its input did, left part of the
// listing unread, or exited with a failure status) is error 57, whose reason
// is the first line the command wrote on its standard error (lp's "lp:
// Destination "PDF" is not accepting jobs."), for row 25 in code page 437
// and, made printable, among the failure notes. The listing's
// bytes are kept until the run has ended well, so trying again starts a new
// run that is handed the whole listing from its first byte: a spooler never
// gets half a job.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/printer.h"
#include "platform/printer/printer_io.h"
#include "platform/runtime_error.h"

namespace marqueon {

class CommandPrinter final : public Printer {
 public:
  explicit CommandPrinter(std::string command,
                          std::chrono::milliseconds patience = kPrinterPatience,
                          PrinterForm form = PrinterForm::pcBytes);
  ~CommandPrinter() override;
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  // The command's program (its first word) is found on PATH, or is an
  // executable file when it is given with a "/".
  bool isReady() override;
  PrinterForm form() const override { return form_; }
  // Starts the run on the listing's first byte, then hands the bytes on.
  // 57 when the run has ended, 24 when the command reads nothing for the
  // patience.
  void write(std::string_view bytes, std::size_t& accepted) override;
  // Waits until the command has read the listing, closes its input and waits
  // for it to end. 57 for a failed run (called again, it runs the whole
  // listing anew), 24 when the command neither reads nor ends in time (called
  // again, it waits on).
  void endListing() override;
  // Stops the run and forgets the listing.
  void abandonListing() override;
  std::vector<std::string> failureNotes() const override { return notes_; }

 private:
  // A new run, handed what the listing has sent so far.
  void startRun();
  // Closes the input, stops the command and its children, reaps it.
  void stopRun();
  // The run has failed: reaps it and keeps the listing for the next run.
  [[noreturn]] void failRun(std::string why);
  // The error 57 of an ended run that failed: its reason is the first line of
  // what the run wrote on its standard error, which is noted.
  [[nodiscard]] RuntimeError runFailure(std::string detail);

  std::string command_;
  std::chrono::milliseconds patience_;
  PrinterForm form_;
  pid_t process_ = -1;
  FileDescriptor input_;   // the command's standard input
  FileDescriptor errors_;  // what the run writes on its standard error
  std::vector<std::string> notes_;
  // The bytes this listing has sent; sent again to a new run after a failure.
  std::string listing_;
  bool failed_ = false;
};

// The first word of a shell command that names its program ("lp" for
// "LANG=C lp -d office"); empty when there is none.
std::string commandProgram(std::string_view command);
// The program is an executable file: a name with a "/" as given, any other
// name in one of the folders of `searchPath` (colon-separated, as PATH).
bool programFound(std::string_view program, std::string_view searchPath);
// programFound with this process's PATH.
bool programOnPath(std::string_view program);
// What a print command takes: text when its program is lp or lpr and it does
// not ask for the job to print raw ("-o raw", lpr's "-l", the raw document
// format), else the listing's own bytes.
PrinterForm commandForm(std::string_view command);
// The first line of a command's standard error as it wrote it: up to the
// first line feed (a CR before it dropped), leading and trailing blanks
// taken off; empty when it wrote nothing but blanks.
std::string firstErrorLine(std::string_view errors);

}  // namespace marqueon
