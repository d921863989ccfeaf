// The two channels that the listings print to, and the move to a print
// column on either of them.
//
// The printer channel sends the listing to the printer byte for byte and
// keeps the length of the line being printed: 0 after a line end (CR LF), one
// more for each character of code 32 or above that the printer accepted. A
// character that makes the line 80 characters long is followed at once by a
// line end. Because only what reached the printer is counted, a print step
// that failed and is run again from its start continues where the paper is.
//
// To a print system (PrinterForm::text) the same listing goes as UTF-8 text:
// every byte as its glyph, as the screens show it, so a control code in a
// record is printed as a character and takes its column; a line end is LF;
// a page of the listing ends with a form feed.
#pragma once

#include <string>
#include <string_view>

#include "platform/printer.h"
#include "platform/runtime_error.h"

namespace marqueon {

class Console;

class PrinterChannel {
 public:
  static constexpr int kLineWidth = 80;

  explicit PrinterChannel(Printer& printer) : printer_(printer), form_(printer.form()) {}

  PrinterForm form() const { return form_; }

  // Sends the text; on a failure the RuntimeError of the printer passes on,
  // and the line length counts what the printer took.
  void printText(std::string_view text);
  // CR LF. After a failure between the two bytes, the next line end sends
  // only the LF, so a line end that is tried again makes exactly one.
  void lineEnd();
  // The end of a page: a form feed to a print system; nothing to a PC
  // printer, whose paper the listing's own line ends move.
  void pageEnd();

  // The column (1 to 80) at which the next character would be printed.
  int column() const { return lineLength_ + 1; }

 private:
  // Sends bytes and counts the characters the printer accepted.
  void send(std::string_view bytes);
  void sendText(std::string_view bytes);
  // Sends the rest of a character that the printer took only in part when it
  // failed, before anything else (the character has its column already).
  void finishCharacter();

  Printer& printer_;
  PrinterForm form_;
  int lineLength_ = 0;
  bool carriageReturned_ = false;  // CR sent, LF still owed
  std::string owed_;               // the bytes of a character still owed
};

// The printer channel under the error recovery: each print step (a heading,
// a dash line, one field of a record) runs as one guarded operation, so when
// the printer fails the recovery runs and the whole step is printed again
// from its start. The printTab in front of a step's text finds the column
// the paper is at. Without a recovery a failure reaches the caller.
class RetryingPrinter {
 public:
  RetryingPrinter(Printer& printer, ErrorRecovery* recovery)
      : printer_(printer), channel_(printer), recovery_(recovery) {}

  // Runs step(channel) until it gets through.
  template <class Step>
  void print(Step&& step) {
    runGuarded(recovery_, [&] { step(channel_); });
  }
  void lineEnd() {
    print([](PrinterChannel& channel) { channel.lineEnd(); });
  }
  void pageEnd() {
    print([](PrinterChannel& channel) { channel.pageEnd(); });
  }
  PrinterForm form() const { return channel_.form(); }
  // Hands the listing to the printer as one job.
  void endListing() {
    runGuarded(recovery_, [&] { printer_.endListing(); });
  }

 private:
  Printer& printer_;
  PrinterChannel channel_;
  ErrorRecovery* recovery_;
};

// Moves the print position to column n (1 to 80): when the next character
// would be printed at column c <= n, prints n - c blanks; when the line has
// passed column n, ends the line and prints n - 1 blanks. On the screen c is
// the cursor column, beyond 80 while a line end is pending.
void printTab(Console& console, int n);
void printTab(PrinterChannel& channel, int n);

}  // namespace marqueon
