/*
 * Checks how a Console turns printing, colour, cursor, key and tone calls into screen cells,
 * cursor state, tone events and elapsed time. The tests run on a ConsoleRig, which joins the
 * console to a scripted terminal, a recording sound and a clock; a fresh rig for each test or
 * table row keeps cases from affecting one another. Results are read back from the screen's cells,
 * the terminal's bells and last presented screen, and the list of tones. Rows run from 1 to 25,
 * columns from 1 to 80, and clock values are microseconds.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/runtime_error.h"
#include "screen/put_text.h"
#include "support/screen_picture.h"

namespace marqueon {
namespace {

using testing::ConsoleRig;
using testing::fillScreen;
using testing::glyphs;

// Marks every row with its own letter ("A" on row 1 ... "Y" on row 25) in
// column 1, so a scroll shows which rows moved.
void markRows(TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    // Only the character is set, so the cell keeps its attribute and a scroll test can still
    // expect 7 on row 25.
    screen.at(row, 1).character = static_cast<std::uint8_t>('A' + row - 1);
  }
}

// Joins column 1 of all 25 rows into one string, so a single comparison shows both which rows
// moved and which stayed.
std::string rowMarks(const TextScreen& screen) {
  std::string marks;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    marks.push_back(static_cast<char>(screen.at(row, 1).character));
  }
  return marks;
}

// One table row: where the cursor starts, what is printed, and the cursor and wrap state that must
// follow.
struct PrintCase {
  const char* name;
  int row, column;
  bool startPending;  // an 80-character text printed first on the row
  std::string text;
  bool lineEnd;
  // A firstRow of 0 marks a case without a first character to look for, and the cell checks are
  // then skipped.
  int firstRow, firstColumn;  // where the text's first character lands
  int endRow, endColumn;
  bool endPending;
};

TEST(ConsolePrinting, FitTestWrappingAndLineEnds) {
  const std::string twelve = "ABCDEFGHIJKL";
  // The end positions follow from the 80 columns. Twelve characters from column 69 end on 69 + 12
  // - 1 = 80, so they fit and the wrap stays pending. Ten from column 75 would end on 84, so they
  // start on row 6 and leave the cursor on column 11. Eighty-five from column 1 put 80 on row 7
  // and 5 on row 8, which leaves column 6.
  const std::vector<PrintCase> cases = {
      {"fits exactly on row 25", 25, 69, false, twelve, false, 25, 69, 25, 80, true},
      {"does not fit: starts on the next row", 5, 75, false, "0123456789", false, 6, 1, 6, 11,
       false},
      {"longer than a row from column 1 runs on", 7, 1, false, std::string(85, 'x'), false, 7, 1, 8,
       6, false},
      {"longer than a row elsewhere starts on the next row", 7, 2, false, std::string(85, 'x'),
       false, 8, 1, 9, 6, false},
      {"after a full row the next text starts below", 3, 1, true, "a", false, 4, 1, 4, 2, false},
      {"a full row with a line end moves one row only", 3, 1, false, std::string(80, 'y'), true, 3,
       1, 4, 1, false},
      {"a line end after a pending full row is one line end", 3, 1, true, "", true, 0, 0, 4, 1,
       false},
      {"an empty text without a line end changes nothing", 9, 40, false, "", false, 0, 0, 9, 40,
       false},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    Console& console = rig.console;
    console.setCursor(c.row, c.column);
    // Filling all 80 columns leaves the cursor on the same row with the wrap still owed. The
    // ASSERT ends the test if that state was not reached, since the expectations below would mean
    // nothing without it.
    if (c.startPending) {
      console.printText(std::string(80, '-'), false);
      ASSERT_TRUE(console.pendingWrap());
    }
    // Copied after the filler text, so the comparison below sees only what the tested call
    // changed.
    const TextScreen before = console.screen();
    console.printText(c.text, c.lineEnd);
    if (c.firstRow != 0) {
      EXPECT_EQ(console.screen().at(c.firstRow, c.firstColumn).character, c.text[0]);
      // Column 1 has no left neighbour; in this table only the text at column 69 gets this check.
      if (c.firstColumn > 1) {
        EXPECT_EQ(console.screen().at(c.firstRow, c.firstColumn - 1),
                  before.at(c.firstRow, c.firstColumn - 1))
            << "the cell before the text is untouched";
      }
    }
    EXPECT_EQ(console.cursorRow(), c.endRow);
    EXPECT_EQ(console.cursorColumn(), c.endColumn);
    EXPECT_EQ(console.pendingWrap(), c.endPending);
  }
}

TEST(ConsolePrinting, TextsGoOnInTheCurrentAttributeAndNeverAtTheFitTestsExpense) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.setCursor(5, 75);
  console.printText("0123456789", false);
  // Six cells, columns 75 to 80, were free for ten characters, and all six must stay blank because
  // the whole text moved down.
  EXPECT_EQ(glyphs(console.screen(), 5, 75, 6), "      ") << "a text is never split to fill a row";
  EXPECT_EQ(glyphs(console.screen(), 6, 1, 10), "0123456789");

  // Foreground 30 is 16 + 14: the 16 becomes the blink bit 0x80 and 14 stays the colour. With
  // background 4 the attribute is 0x80 + 0x40 + 0x0E = 0xCE.
  console.setColor(30, 4);
  console.setCursor(1, 1);
  console.printText("Hi", false);
  EXPECT_EQ(console.screen().at(1, 1).attribute, 0xCE) << "blinking yellow on red";
  EXPECT_EQ(console.screen().at(1, 3).attribute, 7) << "cells after the text keep theirs";
}

TEST(ConsolePrinting, EveryByteOutsideTheControlCodesIsAGlyph) {
  ConsoleRig rig;
  std::string all;
  for (int code = 0; code < 256; ++code) {
    // Ten codes are left out, so 246 bytes remain, code 0 among them. They cover three full rows
    // and six cells of the fourth.
    const bool control = code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
    if (!control) all.push_back(static_cast<char>(code));
  }
  rig.console.setCursor(1, 1);
  rig.console.printText(all, false);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Cells are numbered from 0 along the rows, so index 80 is row 2, column 1, and the string
    // index serves as the cell number across wraps. ASSERT stops at the first mismatch, because
    // one code taken as a movement would shift all that follow.
    ASSERT_EQ(rig.console.screen().cell(static_cast<int>(i)).character,
              static_cast<std::uint8_t>(all[i]))
        << "code " << int(static_cast<std::uint8_t>(all[i]));
  }
}

TEST(ConsolePrinting, ControlCodesMoveTheCursorInsteadOfPrinting) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.setCursor(5, 3);
  console.printText("a\tb", false);  // tab to column 9
  EXPECT_EQ(glyphs(console.screen(), 5, 1, 10), "  a     b ");
  // The carriage return goes to column 1 of the next row, not of the same one, so "c" lands on row
  // 6.
  console.printText("\rc", false);
  EXPECT_EQ(console.screen().at(6, 1).character, 'c');
  // The cursor stands at row 6, column 2 after "c"; two ups and a right lead to row 4, column 3.
  // The literal is split before "d" because a hex escape takes in every hex digit that follows,
  // and "\x1cd" would be one escape.
  console.printText(
      "\x1e\x1e\x1c"
      "d",
      false);  // up, up, right
  EXPECT_EQ(console.screen().at(4, 3).character, 'd');
  // Split for the same reason: "e" is a hex digit too.
  console.printText(
      "\x0b"
      "e",
      false);  // home
  EXPECT_EQ(console.screen().at(1, 1).character, 'e');
  console.printText("\x07", false);
  EXPECT_EQ(rig.terminal.bells().size(), 1u);
}

// A text from outside the program: the codes that printText acts on are
// written as glyphs, and the fit test and the wrapping are printText's.
TEST(ConsolePrinting, PrintGlyphsWritesTheControlCodesAsGlyphs) {
  // The same ten codes that the glyph test above leaves out, here each between two letters so that
  // any cursor movement would displace the "B".
  for (const int code : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) {
    ConsoleRig rig;
    Console& console = rig.console;
    // The fill differs from the printed text in both character and attribute, so a cleared,
    // scrolled or wrongly coloured cell shows up. The text's own attribute is 0x13, from colour 3
    // on 1.
    fillScreen(console.screen(), '#', 0x17);
    console.setColor(3, 1);
    console.setCursor(5, 10);
    const std::string text = std::string("A") + static_cast<char>(code) + "B";
    console.printGlyphs(text, false);
    EXPECT_EQ(console.screen().at(5, 11).character, code) << "code " << code;
    EXPECT_EQ(glyphs(console.screen(), 5, 9, 5),
              "#A" + cp437ToUtf8(std::string(1, static_cast<char>(code))) + "B#")
        << "code " << code;
    for (int column = 10; column <= 12; ++column) {
      EXPECT_EQ(console.screen().at(5, column).attribute, 0x13) << "code " << code;
    }
    EXPECT_EQ(console.cursorRow(), 5) << "code " << code;
    // Three characters from column 10 leave the cursor on 13; a code that acted as a movement
    // would end elsewhere.
    EXPECT_EQ(console.cursorColumn(), 13) << "code " << code;
    EXPECT_EQ(console.screen().at(1, 1).character, '#') << "code " << code << ": nothing cleared";
    EXPECT_EQ(console.screen().at(6, 1).character, '#') << "code " << code;
    EXPECT_TRUE(rig.terminal.bells().empty()) << "code " << code;
  }

  ConsoleRig rig;
  rig.console.setCursor(5, 75);
  // Ten characters do not fit in columns 75 to 80, so they go to row 6, and the line end then
  // leads to row 7.
  rig.console.printGlyphs(std::string(10, '\x0c'), true);  // does not fit: the next row
  EXPECT_EQ(glyphs(rig.console.screen(), 6, 1, 10), cp437ToUtf8(std::string(10, '\x0c')));
  EXPECT_EQ(rig.console.cursorRow(), 7);
  EXPECT_EQ(rig.console.cursorColumn(), 1);
  rig.console.setCursor(9, 79);
  rig.console.printGlyphs("\x0a\x0d", false);  // fits exactly: columns 79 and 80
  EXPECT_TRUE(rig.console.pendingWrap());
  rig.console.printGlyphs("\x09", false);  // the wrap, then column 1 of the next row
  EXPECT_EQ(rig.console.screen().at(9, 79).character, 0x0a);
  EXPECT_EQ(rig.console.screen().at(9, 80).character, 0x0d);
  EXPECT_EQ(rig.console.screen().at(10, 1).character, 0x09);
  EXPECT_EQ(rig.console.cursorColumn(), 2);
}

TEST(ConsoleScrolling, RowsOneToTwentyFourScrollAndRowTwentyFiveStays) {
  // A line end on row 24 and one on row 25 must have the same result: one scroll, with the cursor
  // on row 24.
  for (int fromRow : {24, 25}) {
    SCOPED_TRACE(fromRow);
    ConsoleRig rig;
    Console& console = rig.console;
    markRows(console.screen());
    console.setColor(3, 1);
    console.setCursor(fromRow, 10);
    console.lineEnd();
    // "A" has left the top, "B" to "X" moved up one row, the blank is the new row 24, and "Y" did
    // not move.
    EXPECT_EQ(rowMarks(console.screen()), std::string("BCDEFGHIJKLMNOPQRSTUVWX Y"));
    EXPECT_EQ(console.screen().at(24, 40), (Cell{' ', 0x13})) << "row 24 blank in the colours";
    EXPECT_EQ(console.screen().at(25, 1).attribute, 7);
    EXPECT_EQ(console.cursorRow(), 24);
    EXPECT_EQ(console.cursorColumn(), 1);
  }
}

TEST(ConsoleScrolling, LineEndsAboveRowTwentyFourOnlyMoveDown) {
  ConsoleRig rig;
  Console& console = rig.console;
  markRows(console.screen());
  // Row 23 is the last row from which a line end only moves down; the next one, from row 24, would
  // scroll.
  console.setCursor(23, 5);
  console.printText("x", true);
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(rowMarks(console.screen()), std::string("ABCDEFGHIJKLMNOPQRSTUVWXY"));
}

TEST(ConsoleScrolling, ATextPrintedOnRowTwentyFiveWithoutLineEndNeverScrolls) {
  ConsoleRig rig;
  Console& console = rig.console;
  markRows(console.screen());
  console.setCursor(25, 2);
  // 79 characters from column 2 end exactly on column 80, so the row is full but the line end is
  // only pending.
  console.printText(std::string(79, '='), false);
  EXPECT_EQ(rowMarks(console.screen()), std::string("ABCDEFGHIJKLMNOPQRSTUVWXY"));
  EXPECT_TRUE(console.pendingWrap());
  // One more character goes on through a line end: row 25 stays, 1-24 scroll.
  console.printText("!", false);
  // The pending line end scrolls rows 1 to 24 and puts the cursor on row 24, where "!" becomes the
  // mark.
  EXPECT_EQ(rowMarks(console.screen()), std::string("BCDEFGHIJKLMNOPQRSTUVWX!Y"));
  EXPECT_EQ(glyphs(console.screen(), 25, 2, 3), "===");
}

TEST(ConsoleScreen, ClearScreenFillsEveryCellInTheColoursAndHomesTheCursor) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.setCursor(25, 80);
  // A full last row with a wrap pending is the state to clear: if the wrap outlived the clearing,
  // the next text would start on row 2 instead of row 1.
  console.printText("z", false);
  ASSERT_TRUE(console.pendingWrap());
  console.setColor(3, 1);
  console.clearScreen();
  for (int number = 0; number < TextScreen::kCells; ++number) {
    ASSERT_EQ(console.screen().cell(number), (Cell{' ', 0x13})) << "cell " << number;
  }
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_FALSE(console.pendingWrap());
}

TEST(ConsoleScreen, StartsAtTheTopLeftInLightGreyWithTheCursorHidden) {
  ConsoleRig rig;
  EXPECT_EQ(rig.console.cursorRow(), 1);
  EXPECT_EQ(rig.console.cursorColumn(), 1);
  EXPECT_EQ(rig.console.attribute(), 7);
  EXPECT_FALSE(rig.console.cursorVisible());
}

TEST(ConsoleNumbers, PrintNumberIsOneTextWithSignAndTrailingBlank) {
  // A number that is not negative has a blank in place of the sign, so 500 takes five cells. The
  // extremes are those of a 16-bit signed integer.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, " 0 "}, {500, " 500 "}, {-7, "-7 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
  for (const auto& [value, text] : cases) {
    ConsoleRig rig;
    rig.console.setCursor(2, 1);
    rig.console.printNumber(value, false);
    EXPECT_EQ(glyphs(rig.console.screen(), 2, 1, static_cast<int>(text.size()) + 1), text + " ")
        << value;
  }
  // The number text takes the fit test as a whole.
  ConsoleRig rig;
  rig.console.setCursor(2, 77);
  // Columns 77 to 80 hold four cells and " 500 " needs five, so it moves to row 3; the line end
  // then leads to row 4.
  rig.console.printNumber(500, true);
  EXPECT_EQ(glyphs(rig.console.screen(), 3, 1, 5), " 500 ");
  EXPECT_EQ(rig.console.cursorRow(), 4);
}

TEST(ConsoleErrors, IllegalArgumentsRaiseErrorFiveAndChangeNothing) {
  // Some calls pair one bad argument with good ones, such as foreground 0 with background 16. All
  // arguments must therefore be tested before any is stored, or the state checks below would find
  // a half-applied call.
  const std::vector<std::pair<const char*, std::function<void(Console&)>>> cases = {
      {"foreground -1", [](Console& c) { c.setColor(-1, 0); }},
      {"foreground 32", [](Console& c) { c.setColor(32, 0); }},
      {"background 16", [](Console& c) { c.setColor(0, 16); }},
      {"background -1", [](Console& c) { c.setColor(0, -1); }},
      {"row 0", [](Console& c) { c.setCursor(0, 1); }},
      {"row 26", [](Console& c) { c.setCursor(26, 1); }},
      {"column 0", [](Console& c) { c.setCursor(1, 0); }},
      {"column 81", [](Console& c) { c.setCursor(1, 81, 0); }},
      {"visibility 2", [](Console& c) { c.setCursor(1, 1, 2); }},
      {"visibility -1", [](Console& c) { c.setCursor(1, 1, -1); }},
      {"negative duration", [](Console& c) { c.playTone(1000, -0.5); }},
      {"duration rounding to 65536", [](Console& c) { c.playTone(1000, 65535.5); }},
      {"duration not a number",
       [](Console& c) { c.playTone(1000, std::numeric_limits<double>::quiet_NaN()); }},
      {"infinite duration",
       [](Console& c) { c.playTone(1000, std::numeric_limits<double>::infinity()); }},
      {"frequency 1", [](Console& c) { c.playTone(1, 1); }},
      {"frequency 36", [](Console& c) { c.playTone(36, 1); }},
      {"frequency 32768", [](Console& c) { c.playTone(32768, 1); }},
      {"negative frequency", [](Console& c) { c.playTone(-440, 1); }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    ConsoleRig rig;
    // A position other than the starting one, so that a cursor moved or reset by the failed call
    // is noticed.
    rig.console.setCursor(4, 9);
    try {
      call(rig.console);
      // Reached only if the call did not throw; the failure is recorded and the state checks still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), 5);
    }
    EXPECT_EQ(rig.console.cursorRow(), 4);
    EXPECT_EQ(rig.console.cursorColumn(), 9);
    EXPECT_EQ(rig.console.attribute(), 7);
    EXPECT_TRUE(rig.sound.tones().empty());
  }
}

TEST(ConsoleErrors, TheLimitsThemselvesAreAccepted) {
  ConsoleRig rig;
  Console& c = rig.console;
  EXPECT_NO_THROW(c.setColor(31, 15));
  EXPECT_NO_THROW(c.setCursor(25, 80, 1));
  EXPECT_NO_THROW(c.setCursor(1, 1, 0));
  EXPECT_NO_THROW(c.playTone(37, 1));
  EXPECT_NO_THROW(c.playTone(32767, 1));
  EXPECT_NO_THROW(c.playTone(0, 1));  // a silent pause
  EXPECT_NO_THROW(c.playTone(5, 0));  // no frequency test without a duration
  // The highest duration rounds to 65535; 65535.5 would round to 65536 and is refused in the test
  // above.
  EXPECT_NO_THROW(c.playTone(100, 65535.4));
}

TEST(ConsoleKeys, PollKeyReturnsAtOnceAndGivesExtendedKeysAsTwoCharacters) {
  ConsoleRig rig;
  EXPECT_EQ(rig.console.pollKey(), "");
  rig.terminal.press(keys::kLeft);
  rig.terminal.press("a");
  const std::string left = rig.console.pollKey();
  // An extended key is a zero character followed by its code, so its length tells it from an
  // ordinary key.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], '\0');
  EXPECT_EQ(left[1], char(75));
  EXPECT_EQ(rig.console.pollKey(), "a");
  // Polling, with or without a key, must not let any time pass.
  EXPECT_EQ(rig.clock.now(), 0);
}

TEST(ConsoleKeys, WaitKeyShowsTheScreenWithoutCursorThenLeavesTheKey) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.setCursor(12, 30);
  console.printText("Press a key", false);
  rig.terminal.press(keys::kF1);
  EXPECT_EQ(console.waitKey(), keys::kF1);
  EXPECT_EQ(rig.terminal.presentedScreen(), console.screen());
  // Eleven characters from column 30 leave the cursor on column 41.
  EXPECT_EQ(rig.terminal.presentedCursor(), (CursorView{12, 41, false, false}));
  EXPECT_EQ(glyphs(console.screen(), 12, 30, 12), "Press a key ") << "nothing echoed";
  // The single scripted key was used up by the first wait, so a second one ends the script instead
  // of blocking.
  EXPECT_THROW(console.waitKey(), ScriptEnded);
}

// One tick is 1/18.2 s; a tone lasts 33/32 of its duration.
constexpr std::int64_t kOneTickTone = 56662;

TEST(ConsoleTones, ATonesWaitsForTheOneBeforeAndReturnsWhenItStarts) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.playTone(1000, 1);
  EXPECT_EQ(rig.clock.now(), 0) << "returns while the tone sounds";
  console.playTone(1500, 1);
  // The second call had to wait for the first tone, so the clock moved by exactly one tone length.
  EXPECT_EQ(rig.clock.now(), kOneTickTone) << "returns as the second tone starts";
  console.waitForTone();
  EXPECT_EQ(rig.clock.now(), 2 * kOneTickTone);
  EXPECT_EQ(rig.sound.tones(),
            (std::vector<ToneEvent>{{0, 1000, kOneTickTone}, {kOneTickTone, 1500, kOneTickTone}}));
}

TEST(ConsoleTones, LengthsFollowTheDurationInTicks) {
  // The length is duration / 18.2 * 33/32 seconds. A duration of 18.2 ticks is one second, which
  // gives 1.03125 s or 1,031,250 microseconds.
  const std::vector<std::pair<double, std::int64_t>> cases = {
      {1, kOneTickTone}, {2, 113324}, {0.5, 28331}, {18.2, 1'031'250}};
  for (const auto& [duration, length] : cases) {
    ConsoleRig rig;
    rig.console.playTone(440, duration);
    ASSERT_EQ(rig.sound.tones().size(), 1u);
    EXPECT_EQ(rig.sound.tones()[0].length, length) << duration;
  }
}

TEST(ConsoleTones, ZeroDurationSilencesAtOnceAndCostsNoTime) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.playTone(2000, 0);
  EXPECT_TRUE(rig.sound.tones().empty());
  console.playTone(1000, 1);
  // Without this call the 1500 tone would wait 56,662 microseconds; after it the tone starts at
  // time 0.
  console.playTone(2000, 0);  // stops the tone that sounds
  console.playTone(1500, 1);
  EXPECT_EQ(rig.clock.now(), 0);
  EXPECT_EQ(rig.sound.frequencies(), (std::vector<int>{1000, 1500}));
}

TEST(ConsoleTones, APauseHoldsTheNextToneAndAnEndedToneHoldsNothing) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.playTone(0, 2);
  console.playTone(800, 1);
  // A pause is recorded as a tone of frequency 0 and occupies its time like any other.
  EXPECT_EQ(rig.sound.tones().front(), (ToneEvent{0, 0, 113324}));
  EXPECT_EQ(rig.sound.tones().back().start, 113324);
  // One second is far longer than the 800 tone, so that tone is over and the next must start
  // without a wait.
  rig.clock.advance(1'000'000);
  const std::int64_t later = rig.clock.now();
  console.playTone(900, 1);
  EXPECT_EQ(rig.sound.tones().back().start, later);
}

TEST(ConsoleTones, TheBellWaitsForTheToneAndTheScreenIsShownBeforeEveryWait) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.beep();
  EXPECT_EQ(rig.terminal.bells(), (std::vector<std::int64_t>{0}));
  console.playTone(1000, 2);
  console.setCursor(3, 3);
  console.printText("drawn while it sounds", false);
  console.beep();
  EXPECT_EQ(rig.terminal.bells().back(), 113324);
  EXPECT_EQ(rig.terminal.presentedScreen(), console.screen());
  EXPECT_FALSE(rig.terminal.presentedCursor().visible);

  console.playTone(1000, 1);
  // Written straight into the screen, past the console's printing, so the check below holds only
  // if the tone wait itself presents the screen.
  putText(console.screen(), "next", 5, 5);
  console.playTone(1200, 1);
  EXPECT_EQ(rig.terminal.presentedScreen(), console.screen()) << "shown before the tone wait";
}

}  // namespace
}  // namespace marqueon
