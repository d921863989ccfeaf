#include "commands/print_master_list.h"

#include <string>

#include "commands/list_on_screen.h"
#include "commands/print_channel.h"
#include "library/movie_record.h"
#include "library/number_text.h"
#include "platform/runtime_error.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {
namespace {

// The first page holds 56 records, every later page 57: the count starts
// again at 0 with the record that opens a page.
constexpr int kPageBreakCount = 57;
// Line ends at a page break: the first ends the last record's line, the other
// seven leave empty lines before the next heading.
constexpr int kPageBreakLineEnds = 8;
const std::string kDashLine(79, '-');

// Each print step runs as one guarded operation: when the printer fails, the
// recovery runs and the whole step is printed again from its start. The
// printTab in front of its text finds the column the paper is at.
template <class Step>
void printStep(Session& session, Step&& step) {
  session.guarded(step);
}

void printLineEnd(Session& session, PrinterChannel& channel) {
  printStep(session, [&] { channel.lineEnd(); });
}

// The dash line starts at column 1; a dash line that had partly reached the
// printer when it failed is printed whole on the next line.
void printDashLine(Session& session, PrinterChannel& channel, bool lineEnd) {
  printStep(session, [&] {
    printTab(channel, 1);
    channel.printText(kDashLine);
    if (lineEnd) channel.lineEnd();
  });
}

void printListHeading(Session& session, PrinterChannel& channel) {
  printStep(session, [&] {
    printTab(channel, 2);
    channel.printText("Tape #");
    printTab(channel, 23);
    channel.printText("Movie Title");
    printTab(channel, 51);
    channel.printText("Rating");
    printTab(channel, 60);
    channel.printText("RunTm");
    printTab(channel, 69);
    channel.printText("Catagory");
    channel.lineEnd();
  });
  printDashLine(session, channel, false);
}

void printField(Session& session, PrinterChannel& channel, const MovieRecord& record,
                FieldColumns field, int column) {
  printStep(session, [&] {
    printTab(channel, column);
    channel.printText(record.field(field.first, field.width));
  });
}

// No line end follows a record: the next record's (or the closing lines')
// first move ends its line.
void printRecordLine(Session& session, PrinterChannel& channel, const MovieRecord& record) {
  printField(session, channel, record, kTapeNumberField, 3);
  printField(session, channel, record, kTitleField, 9);
  printField(session, channel, record, kRatingField, 52);
  printField(session, channel, record, kRunTimeField, 60);
  printField(session, channel, record, kCategoryField, 68);
}

void printListing(Session& session, PrinterChannel& channel) {
  const MovieLibrary& library = session.library;
  for (int i = 0; i < 3; ++i) printLineEnd(session, channel);
  printListHeading(session, channel);
  int pageCount = 0;
  for (int k = 1; k <= library.totalCount; ++k) {
    ++pageCount;
    if (pageCount == kPageBreakCount) {
      for (int i = 0; i < kPageBreakLineEnds; ++i) printLineEnd(session, channel);
      printListHeading(session, channel);
      printLineEnd(session, channel);
      pageCount = 0;
    }
    printRecordLine(session, channel, library.at(k));
  }
  printLineEnd(session, channel);
  printDashLine(session, channel, true);
  printStep(session, [&] {
    printTab(channel, 60);
    channel.printText("Total Movies = ");
    channel.printText(numberText(library.totalCount));
    channel.lineEnd();
  });
}

void showPrintOptions(Session& session) {
  TextScreen& screen = session.console.screen();
  drawBox(screen, 20, 10, 63, 15, "Print Options", 2, 2, session.boxForeground,
          session.boxBackground, 0);
  putText(screen, "1.  Display Master List on SCREEN", 11, 24);
  putText(screen, "2.  Print Master List on PRINTER", 13, 24);
  putText(screen, "Any other key to EXIT...", 15, 30);
}

bool isPrinterReady(Session& session) {
  return session.platform.printer.isReady();
}

void showPrinterNotReady(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  console.playTone(1000, session.soundDuration);
  console.setCursor(12, 25, 0);
  console.printText("Printer not on....Please Correct.", true);
  console.playTone(3000, session.soundDuration);
  console.setCursor(14, 32);
  console.printText("Press any Key....", true);
  console.waitKey();
}

// The set-up prompt; true when the user goes on to print.
bool askToSetUpPrinter(Session& session) {
  Console& console = session.console;
  console.playTone(2000, session.soundDuration);
  console.clearScreen();
  console.setCursor(12, 23, 0);
  console.printText("Set up PRINTER.... then Press any key.", false);
  console.setCursor(14, 32);
  console.printText("<Q>uit to Menu...", true);
  console.playTone(3000, session.soundDuration);
  console.waitKey();
  return console.lastKey != "q" && console.lastKey != "Q";
}

// Prints the listing and hands it to the printer as one job. When the user
// gives up at a printer error, the printer forgets the listing.
void printOnPrinter(Session& session) {
  Printer& printer = session.platform.printer;
  try {
    PrinterChannel channel(printer);
    printListing(session, channel);
    printStep(session, [&] { printer.endListing(); });
  } catch (const ListingAbandoned&) {
    printer.abandonListing();
  }
}

}  // namespace

void printMasterList(Session& session) {
  Console& console = session.console;
  console.playTone(2000, session.soundDuration);
  showPrintOptions(session);
  console.waitKey();
  if (console.lastKey == "\r") {
    returnToTitleScreen(session);
    return;
  }
  if (console.lastKey == "1") {
    listOnScreen(session);
    return;
  }
  console.playTone(2000, session.soundDuration);
  if (!isPrinterReady(session)) {
    showPrinterNotReady(session);
  } else if (askToSetUpPrinter(session)) {
    printOnPrinter(session);
  }
  returnToTitleScreen(session);
}

}  // namespace marqueon
