// The printer channel's line length and the move to a print column on the
// printer and on the screen.
#include "commands/print_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_error.h"
#include "screen/console.h"
#include "support/headless.h"

namespace marqueon {
namespace {

TEST(PrinterChannel, PrintTabFillsToTheColumnOrStartsANewLine) {
  struct Case {
    std::string before;  // already on the line
    int column;
    std::string sent;  // what the move sends
  };
  const Case cases[] = {
      {"", 1, ""},
      {"", 5, "    "},
      {"abc", 4, ""},
      {"abc", 9, "     "},
      {"abc", 3, "\r\n  "},
      {"abc", 1, "\r\n"},
      {std::string(79, '-'), 80, ""},
      {std::string(79, '-'), 3, "\r\n  "},
      // Control codes are sent but take no column.
      {"a\x01\x1b", 3, " "},
  };
  for (const auto& c : cases) {
    MemoryPrinter printer;
    PrinterChannel channel(printer);
    channel.printText(c.before);
    printTab(channel, c.column);
    EXPECT_EQ(printer.output, c.before + c.sent) << '"' << c.before << "\" to " << c.column;
  }
}

TEST(PrinterChannel, EndsTheLineByItselfAtTheEightiethCharacter) {
  MemoryPrinter printer;
  PrinterChannel channel(printer);
  channel.printText(std::string(79, 'a'));
  EXPECT_EQ(channel.column(), 80);
  channel.printText("bcd");
  EXPECT_EQ(printer.output, std::string(79, 'a') + "b\r\ncd");
  EXPECT_EQ(channel.column(), 3);
  channel.printText(std::string(78, 'e'));
  EXPECT_EQ(printer.output, std::string(79, 'a') + "b\r\ncd" + std::string(78, 'e') + "\r\n");
  EXPECT_EQ(channel.column(), 1);
}

TEST(PrinterChannel, CountsOnlyWhatThePrinterAccepted) {
  MemoryPrinter printer;
  printer.failAfter = 5;
  PrinterChannel channel(printer);
  channel.printText("ab");
  EXPECT_THROW(channel.printText("cdefgh"), RuntimeError);
  EXPECT_EQ(printer.output, "abcde");
  EXPECT_EQ(channel.column(), 6);

  // A line end that failed after its CR is completed by the next one.
  printer.failAfter = 1;
  EXPECT_THROW(channel.lineEnd(), RuntimeError);
  EXPECT_EQ(channel.column(), 6);
  channel.lineEnd();
  EXPECT_EQ(printer.output, "abcde\r\n");
  EXPECT_EQ(channel.column(), 1);
  channel.lineEnd();
  EXPECT_EQ(printer.output, "abcde\r\n\r\n");
}

class ScreenPrintTab : public ::testing::Test {
 protected:
  VirtualClock clock;
  ScriptedTerminal terminal{clock};
  RecordingSound sound{clock};
  Console console{terminal, clock, sound};
};

TEST_F(ScreenPrintTab, MovesToTheColumnOnThisRowOrTheNext) {
  struct Case {
    int column;  // the cursor column
    int n;
    int row, endColumn;  // where the cursor ends
  };
  const Case cases[] = {
      {1, 1, 5, 1}, {1, 9, 5, 9}, {9, 9, 5, 9}, {10, 9, 6, 9}, {80, 3, 6, 3}, {80, 80, 5, 80},
  };
  for (const auto& c : cases) {
    console.clearScreen();
    console.setCursor(5, c.column);
    printTab(console, c.n);
    EXPECT_EQ(console.cursorRow(), c.row) << c.column << " to " << c.n;
    EXPECT_EQ(console.cursorColumn(), c.endColumn) << c.column << " to " << c.n;
  }
}

TEST_F(ScreenPrintTab, ALineEndThatIsPendingCountsAsBeyondTheLastColumn) {
  console.clearScreen();
  console.setCursor(5, 71);
  console.printText("0123456789", false);  // fills column 80
  ASSERT_TRUE(console.pendingWrap());
  printTab(console, 80);
  console.printText("x", false);
  // One line end, not two: the x stands on row 6, column 80.
  EXPECT_EQ(console.screen().at(6, 80).character, 'x');
  EXPECT_EQ(console.screen().at(5, 80).character, '9');
  for (int column = 1; column < 80; ++column) {
    EXPECT_EQ(console.screen().at(6, column).character, ' ') << column;
    EXPECT_EQ(console.screen().at(7, column).character, ' ') << column;
  }
}

}  // namespace
}  // namespace marqueon
