#include "commands/print_master_list.h"

#include <string>

#include "commands/list_columns.h"
#include "commands/list_on_screen.h"
#include "commands/print_channel.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "library/number_text.h"
#include "platform/key_texts.h"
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

// The dash line starts at column 1; a dash line that had partly reached the
// printer when it failed is printed whole on the next line.
void printDashLine(RetryingPrinter& printer, bool lineEnd) {
  printer.print([&](PrinterChannel& channel) {
    printTab(channel, 1);
    channel.printText(kDashLine);
    if (lineEnd) channel.lineEnd();
  });
}

void printListHeading(RetryingPrinter& printer) {
  printer.print([](PrinterChannel& channel) {
    for (const ListColumn& column : kListColumns) {
      printTab(channel, column.printerTitle);
      channel.printText(column.title);
    }
    channel.lineEnd();
  });
  printDashLine(printer, false);
}

// No line end follows a record: the next record's (or the closing lines')
// first move ends its line.
void printRecordLine(RetryingPrinter& printer, const MovieRecord& record) {
  for (const ListColumn& column : kListColumns) {
    printer.print([&](PrinterChannel& channel) {
      printTab(channel, column.printerField);
      channel.printText(columnText(record, column));
    });
  }
}

// The paper moves on to the next page's heading. A PC printer gets the line
// ends of the listing's 66-line pages; a print system gets the end of the last
// record's line and a form feed, so that every sheet starts with its heading
// whatever the length of its paper.
void printPageBreak(RetryingPrinter& printer) {
  if (printer.form() == PrinterForm::text) {
    printer.lineEnd();
    printer.pageEnd();
    return;
  }
  for (int i = 0; i < kPageBreakLineEnds; ++i) printer.lineEnd();
}

void printListing(RetryingPrinter& printer, const MovieLibrary& library) {
  for (int i = 0; i < 3; ++i) printer.lineEnd();
  printListHeading(printer);
  int pageCount = 0;
  for (int k = 1; k <= library.totalCount(); ++k) {
    ++pageCount;
    if (pageCount == kPageBreakCount) {
      printPageBreak(printer);
      printListHeading(printer);
      printer.lineEnd();
      pageCount = 0;
    }
    printRecordLine(printer, library.at(k));
  }
  printer.lineEnd();
  printDashLine(printer, true);
  printer.print([&](PrinterChannel& channel) {
    printTab(channel, 60);
    channel.printText("Total Movies = ");
    channel.printText(numberText(library.totalCount()));
    channel.lineEnd();
  });
  printer.pageEnd();
}

void showPrintOptions(Session& session) {
  TextScreen& screen = session.console.screen();
  drawBox(screen, 20, 10, 63, 15, "Print Options", session.colours.box);
  putText(screen, "1.  Display Master List on SCREEN", 11, 24);
  putText(screen, "2.  Print Master List on PRINTER", 13, 24);
  putText(screen, "Any other key to EXIT...", 15, 30);
}

void showPrinterNotReady(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  session.tone(1000);
  console.setCursor(12, 25, 0);
  console.printText("Printer not on....Please Correct.", true);
  session.tone(3000);
  console.setCursor(14, 32);
  console.printText("Press any Key....", true);
  console.waitKey();
}

// The set-up prompt; true when the user goes on to print.
bool askToSetUpPrinter(Session& session) {
  Console& console = session.console;
  session.tone(2000);
  console.clearScreen();
  console.setCursor(12, 23, 0);
  console.printText("Set up PRINTER.... then Press any key.", false);
  console.setCursor(14, 32);
  console.printText("<Q>uit to Menu...", true);
  session.tone(3000);
  const std::string key = console.waitKey();
  return key != "q" && key != "Q";
}

// Prints the listing and hands it to the printer as one job. When the user
// gives up at a printer error, the printer forgets the listing.
void printOnPrinter(const MovieLibrary& library, Printer& printer, ErrorRecovery* recovery) {
  try {
    RetryingPrinter retrying(printer, recovery);
    printListing(retrying, library);
    retrying.endListing();
  } catch (const ListingAbandoned&) {
    printer.abandonListing();
  }
}

}  // namespace

void printMasterList(Session& session, const MovieLibrary& library, Printer& printer,
                     ErrorRecovery* recovery) {
  Console& console = session.console;
  session.tone(2000);
  showPrintOptions(session);
  const std::string choice = console.waitKey();
  if (choice == keys::kEnter) {
    returnToTitleScreen(session);
    return;
  }
  if (choice == "1") {
    listOnScreen(session, library);
    return;
  }
  session.tone(2000);
  if (!printer.isReady()) {
    showPrinterNotReady(session);
  } else if (askToSetUpPrinter(session)) {
    printOnPrinter(library, printer, recovery);
  }
  returnToTitleScreen(session);
}

}  // namespace marqueon
