#include "commands/print_master_list.h"

#include <string>

#include "app/program.h"
#include "commands/list_on_screen.h"
#include "commands/print_channel.h"
#include "library/movie_record.h"
#include "library/number_text.h"
#include "platform/runtime_error.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "screen/title_screen.h"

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
void printStep(Program& program, Step&& step) {
  program.guarded(step);
}

void printLineEnd(Program& program, PrinterChannel& channel) {
  printStep(program, [&] { channel.lineEnd(); });
}

// The dash line starts at column 1; a dash line that had partly reached the
// printer when it failed is printed whole on the next line.
void printDashLine(Program& program, PrinterChannel& channel, bool lineEnd) {
  printStep(program, [&] {
    printTab(channel, 1);
    channel.printText(kDashLine);
    if (lineEnd) channel.lineEnd();
  });
}

void printListHeading(Program& program, PrinterChannel& channel) {
  printStep(program, [&] {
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
  printDashLine(program, channel, false);
}

void printField(Program& program, PrinterChannel& channel, const MovieRecord& record,
                FieldColumns field, int column) {
  printStep(program, [&] {
    printTab(channel, column);
    channel.printText(record.field(field.first, field.width));
  });
}

// No line end follows a record: the next record's (or the closing lines')
// first move ends its line.
void printRecordLine(Program& program, PrinterChannel& channel, const MovieRecord& record) {
  printField(program, channel, record, kTapeNumberField, 3);
  printField(program, channel, record, kTitleField, 9);
  printField(program, channel, record, kRatingField, 52);
  printField(program, channel, record, kRunTimeField, 60);
  printField(program, channel, record, kCategoryField, 68);
}

void printListing(Program& program, PrinterChannel& channel) {
  const MovieLibrary& library = program.library;
  for (int i = 0; i < 3; ++i) printLineEnd(program, channel);
  printListHeading(program, channel);
  int pageCount = 0;
  for (int k = 1; k <= library.totalCount; ++k) {
    ++pageCount;
    if (pageCount == kPageBreakCount) {
      for (int i = 0; i < kPageBreakLineEnds; ++i) printLineEnd(program, channel);
      printListHeading(program, channel);
      printLineEnd(program, channel);
      pageCount = 0;
    }
    printRecordLine(program, channel, library.at(k));
  }
  printLineEnd(program, channel);
  printDashLine(program, channel, true);
  printStep(program, [&] {
    printTab(channel, 60);
    channel.printText("Total Movies = ");
    channel.printText(numberText(library.totalCount));
    channel.lineEnd();
  });
}

void showPrintOptions(Program& program) {
  TextScreen& screen = program.console.screen();
  drawBox(screen, 20, 10, 63, 15, "Print Options", 2, 2, program.boxForeground,
          program.boxBackground, 0);
  putText(screen, "1.  Display Master List on SCREEN", 11, 24);
  putText(screen, "2.  Print Master List on PRINTER", 13, 24);
  putText(screen, "Any other key to EXIT...", 15, 30);
}

bool isPrinterReady(Program& program) {
  return program.platform.printer.isReady();
}

void showPrinterNotReady(Program& program) {
  Console& console = program.console;
  console.clearScreen();
  console.playTone(1000, program.soundDuration);
  console.setCursor(12, 25, 0);
  console.printText("Printer not on....Please Correct.", true);
  console.playTone(3000, program.soundDuration);
  console.setCursor(14, 32);
  console.printText("Press any Key....", true);
  console.waitKey();
}

// The set-up prompt; true when the user goes on to print.
bool askToSetUpPrinter(Program& program) {
  Console& console = program.console;
  console.playTone(2000, program.soundDuration);
  console.clearScreen();
  console.setCursor(12, 23, 0);
  console.printText("Set up PRINTER.... then Press any key.", false);
  console.setCursor(14, 32);
  console.printText("<Q>uit to Menu...", true);
  console.playTone(3000, program.soundDuration);
  console.waitKey();
  return console.lastKey != "q" && console.lastKey != "Q";
}

// Prints the listing and hands it to the printer as one job. When the user
// gives up at a printer error, the printer forgets the listing.
void printOnPrinter(Program& program) {
  Printer& printer = program.platform.printer;
  try {
    PrinterChannel channel(printer);
    printListing(program, channel);
    printStep(program, [&] { printer.endListing(); });
  } catch (const ListingAbandoned&) {
    printer.abandonListing();
  }
}

}  // namespace

void printMasterList(Program& program) {
  Console& console = program.console;
  console.playTone(2000, program.soundDuration);
  showPrintOptions(program);
  console.waitKey();
  if (console.lastKey == "\r") {
    returnToTitleScreen(program);
    return;
  }
  if (console.lastKey == "1") {
    listOnScreen(program);
    return;
  }
  console.playTone(2000, program.soundDuration);
  if (!isPrinterReady(program)) {
    showPrinterNotReady(program);
  } else if (askToSetUpPrinter(program)) {
    printOnPrinter(program);
  }
  returnToTitleScreen(program);
}

}  // namespace marqueon
