#include "commands/list_on_screen.h"

#include <string>

#include "commands/list_columns.h"
#include "commands/print_channel.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {
namespace {

// The first page holds 18 records (rows 4 to 21), every later page 19 (rows
// 4 to 22): the count starts again at 0 with the record that opens a page.
constexpr int kPageBreakCount = 19;

void printRecordLine(Console& console, const MovieRecord& record) {
  for (const ListColumn& column : kListColumns) {
    printTab(console, column.screenField);
    // As the record view does: a control code in a record shows as its glyph.
    console.printGlyphs(columnText(record, column), false);
  }
  console.lineEnd();
}

}  // namespace

void showListHeader(Console& console) {
  bool first = true;
  for (const ListColumn& column : kListColumns) {
    if (first) {
      console.setCursor(2, column.screenTitle, 0);  // hidden for the whole listing
      first = false;
    } else {
      console.setCursor(2, column.screenTitle);
    }
    console.printText(column.title, true);
  }
  console.printText(std::string(79, '~'), false);
}

std::string showPagePrompt(Console& console) {
  console.setCursor(23, 25);
  console.printText("<<<<<<< Press any key >>>>>>>", true);
  console.setCursor(24, 33);
  console.printText("* Q to Quit *", false);
  return console.waitKey();
}

void listOnScreen(Session& session, const MovieLibrary& library) {
  Console& console = session.console;
  session.tone(2000);
  console.clearScreen();
  int pageCount = 0;
  showListHeader(console);
  for (int k = 1; k <= library.totalCount(); ++k) {
    ++pageCount;
    if (pageCount == kPageBreakCount) {
      const std::string key = showPagePrompt(console);
      pageCount = 0;
      console.clearScreen();
      if (key == "Q" || key == "q") {
        returnToTitleScreen(session);
        return;
      }
      showListHeader(console);
    }
    printRecordLine(console, library.at(k));
    // The key at the last prompt ends the listing whatever it is.
    if (k == library.totalCount()) showPagePrompt(console);
  }
  returnToTitleScreen(session);
}

}  // namespace marqueon
