#include "commands/list_on_screen.h"

#include <string>

#include "commands/print_channel.h"
#include "library/movie_record.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {
namespace {

// The first page holds 18 records (rows 4 to 21), every later page 19 (rows
// 4 to 22): the count starts again at 0 with the record that opens a page.
constexpr int kPageBreakCount = 19;

void printField(Console& console, const MovieRecord& record, FieldColumns field, int column) {
  printTab(console, column);
  console.printText(record.field(field.first, field.width), false);
}

void printRecordLine(Console& console, const MovieRecord& record) {
  printField(console, record, kTapeNumberField, 3);
  printField(console, record, kTitleField, 9);
  printField(console, record, kRatingField, 56);
  printField(console, record, kRunTimeField, 62);
  printField(console, record, kCategoryField, 68);
  console.lineEnd();
}

}  // namespace

void showListHeader(Session& session) {
  Console& console = session.console;
  console.setCursor(2, 2, 0);
  console.printText("Tape #", true);
  console.setCursor(2, 25);
  console.printText("Movie Title", true);
  console.setCursor(2, 54);
  console.printText("Rating", true);
  console.setCursor(2, 61);
  console.printText("RunTm", true);
  console.setCursor(2, 68);
  console.printText("Catagory", true);
  console.printText(std::string(79, '~'), false);
}

void showPagePrompt(Session& session) {
  Console& console = session.console;
  console.setCursor(23, 25);
  console.printText("<<<<<<< Press any key >>>>>>>", true);
  console.setCursor(24, 33);
  console.printText("* Q to Quit *", false);
  console.waitKey();
}

void listOnScreen(Session& session) {
  Console& console = session.console;
  const MovieLibrary& library = session.library;
  console.playTone(2000, session.soundDuration);
  console.clearScreen();
  int pageCount = 0;
  showListHeader(session);
  for (int k = 1; k <= library.totalCount; ++k) {
    ++pageCount;
    if (pageCount == kPageBreakCount) {
      showPagePrompt(session);
      pageCount = 0;
      console.clearScreen();
      if (console.lastKey == "Q" || console.lastKey == "q") {
        returnToTitleScreen(session);
        return;
      }
      showListHeader(session);
    }
    printRecordLine(console, library.at(k));
    // The key at the last prompt ends the listing whatever it is.
    if (k == library.totalCount) showPagePrompt(session);
  }
  returnToTitleScreen(session);
}

}  // namespace marqueon
