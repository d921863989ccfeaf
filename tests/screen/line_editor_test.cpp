/*
 * Queues key presses on a scripted terminal, lets the console's line input consume them, and
 * checks the returned text, the cells on the screen, the bell and the cursor. The order matters in
 * each test: place the cursor, queue the keys, then read, since editing happens inside the read
 * call. Enter ends an input normally; a script that runs out first throws ScriptEnded, which some
 * tests use to look at the screen and cursor as they stand while the editor waits. Tables of cases
 * build a new rig for each entry, so no text, mode or bell count carries over.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/runtime_error.h"
#include "screen/console.h"
#include "screen/put_text.h"
#include "support/screen_picture.h"

namespace marqueon {
namespace {

using testing::ConsoleRig;
using testing::glyphs;

// Dots make two kinds of empty cell distinguishable: a cell the editor has not written still shows
// a dot, while a cell it has erased shows a blank.
const std::string kPlaceholder = "..........";

// A line input at row 3, column 40 over a dotted placeholder, as the entry
// form asks for its fields.
struct LineInput {
  ConsoleRig rig;
  // Writing the placeholder does not move the cursor, so it has to be set onto the first dot
  // separately.
  LineInput() {
    putText(rig.console.screen(), kPlaceholder, 3, 40);
    rig.console.setCursor(3, 40);
  }
  // Queues the keys without editing anything; the presses take effect when read() runs.
  void press(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) rig.terminal.press(key);
  }
  // Returns once a queued Enter is reached. Without one the script runs dry and ScriptEnded comes
  // out of this call.
  std::string read() { return rig.console.readLine(); }
  // Ten cells cover exactly the placeholder, columns 40 to 49. A longer text is cut off in this
  // picture, and a larger length also shows cells beyond the dots.
  std::string shown(int length = 10) { return glyphs(rig.console.screen(), 3, 40, length); }
};

struct EditCase {
  const char* name;
  // One element is one key press, not one character of text.
  std::vector<std::string> keys;  // Enter follows
  // Raw code page 437 bytes as the input returns them, whereas the screen picture below is UTF-8.
  // That is why the glyph cases convert only the picture with cp437ToUtf8.
  std::string text;
  std::string screen;  // row 3 from column 40, ten cells
  // An entry that leaves this out demands silence, so an unexpected bell fails the case.
  std::size_t bells = 0;
};

// Splits a text into one press per byte: typed("ab") gives {"a", "b"}. Bytes that should reach the
// editor as one key must not go through here.
std::vector<std::string> typed(const std::string& text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

// Joins key lists so that a case reads in the order of its presses. The left list is taken by
// value and extended, which leaves the caller's list alone and lets several additions be chained.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each case is typed into a fresh field and closed with Enter. Text and picture are checked
// separately because they can differ: after "abc" and Backspace the text is "ab", but the third
// cell is a blank and not a dot, giving "ab .......".
TEST(LineEditorKeys, EditingKeysGiveTheTextAndKeepThePlaceholderBeyondIt) {
  using namespace keys;
  // Tab stops count from the start of the text, not in screen columns: the field begins in column
  // 40, yet the first Tab enters eight blanks. After "ab" it enters six, so "c" lands at offset 8.
  // In overwrite mode a Tab from offset 1 of "abcdefghij" replaces offsets 1 to 7 and leaves "ij";
  // in insert mode it pushes "abc" right, and the ten-cell picture ends after "ab".
  const std::vector<EditCase> cases = {
      {"typing over the placeholder", typed("12"), "12", "12........"},
      {"overwrite after Home", typed("abc") + std::vector{kHome} + typed("X"), "Xbc", "Xbc......."},
      {"insert after Home", typed("abc") + std::vector{kHome, kInsert} + typed("X"), "Xabc",
       "Xabc......"},
      {"Ctrl+R inserts too", typed("abc") + std::vector{kHome, ctrl('R')} + typed("XY"), "XYabc",
       "XYabc....."},
      {"Insert twice is overwrite again",
       typed("abc") + std::vector{kHome, kInsert, kInsert} + typed("X"), "Xbc", "Xbc......."},
      {"Home switches insert off", typed("abc") + std::vector{kInsert, kHome} + typed("X"), "Xbc",
       "Xbc......."},
      {"Left switches insert off", typed("abc") + std::vector{kInsert, kLeft, kLeft} + typed("X"),
       "aXc", "aXc......."},
      {"Right past the end enters blanks", {kRight, kRight}, "  ", "  ........"},
      {"Ctrl+backslash is Right", typed("a") + std::vector{ctrl('\\')} + typed("b"), "a b",
       "a b......."},
      {"Left stops at the start", std::vector{kLeft, kLeft} + typed("a"), "a", "a........."},
      {"Ctrl+] is Left", typed("ab") + std::vector{ctrl(']')} + typed("X"), "aX", "aX........"},
      {"End after Home", typed("abc") + std::vector{kHome, kEnd} + typed("d"), "abcd",
       "abcd......"},
      {"Ctrl+K and Ctrl+N",
       typed("abc") + std::vector{ctrl('K')} + typed("X") + std::vector{ctrl('N')} + typed("Y"),
       "XbcY", "XbcY......"},
      {"Backspace blanks the cell the text left", typed("abc") + std::vector{kBackspace}, "ab",
       "ab .......", 0},
      {"Backspace in the middle redraws the rest",
       typed("abcd") + std::vector{kLeft, kLeft, kBackspace}, "acd", "acd ......"},
      {"Backspace at the start deletes under the cursor",
       typed("abc") + std::vector{kHome, ctrl('H')}, "bc", "bc ......."},
      {"Backspace on an empty line", {kBackspace}, "", ".........."},
      {"Delete under the cursor", typed("abc") + std::vector{kHome, kDelete}, "bc", "bc ......."},
      {"Delete at the end does nothing", typed("abc") + std::vector{kDelete}, "abc", "abc......."},
      {"Ctrl+End deletes to the end",
       typed("abcdef") + std::vector{kHome, kRight, kRight, kCtrlEnd}, "ab", "ab    ...."},
      {"Ctrl+E deletes to the end", typed("abcdef") + std::vector{kLeft, ctrl('E')} + typed("X"),
       "abcdeX", "abcdeX...."},
      {"Escape deletes the whole text", typed("abcd") + std::vector{kEscape} + typed("x"), "x",
       "x   ......"},
      {"Ctrl+U deletes the whole text", typed("abcd") + std::vector{ctrl('U')}, "", "    ......"},
      {"Tab to the first stop", {kTab}, "        ", "        .."},
      {"Tab after two characters", typed("ab") + std::vector{ctrl('I')} + typed("c"), "ab      c",
       "ab      c."},
      {"Tab at a stop enters eight", typed("abcdefgh") + std::vector{kTab}, "abcdefgh        ",
       "abcdefgh  "},
      {"Tab overwrites in overwrite mode", typed("abcdefghij") + std::vector{kHome, kRight, kTab},
       "a       ij", "a       ij"},
      {"Tab inserts in insert mode", typed("abc") + std::vector{kHome, kInsert, kTab},
       "        abc", "        ab"},
      {"Ctrl+A, Ctrl+W and Ctrl+Y enter their glyphs",
       {ctrl('A'), ctrl('W'), ctrl('Y')},
       "\x01\x17\x19",
       cp437ToUtf8("\x01\x17\x19") + "......."},
      {"function keys, Ctrl+J and Ctrl+T are ignored",
       typed("a") +
           std::vector{kF1, extended(68), extended(133), extended(134), ctrl('J'), ctrl('T')} +
           typed("b"),
       "ab", "ab........", 0},
      {"other keys ring the bell and change nothing",
       typed("a") +
           std::vector{kUp, kDown, kPageUp, kPageDown, kCtrlHome, ctrl('G'), ctrl('L'),
                       extended(84), extended(30), std::string(1, '\x1e'), std::string(1, '\x1f'),
                       ctrl('Z')} +
           typed("b"),
       "ab", "ab........", 12},
      {"characters 127 to 255 are printable",
       {"\x7f", "\xdb", "\xff"},
       "\x7f\xdb\xff",
       cp437ToUtf8("\x7f\xdb\xff") + "......."},
  };
  for (const EditCase& c : cases) {
    // The cases share the same expectations below, so a failure message needs the name to tell
    // which entry broke.
    SCOPED_TRACE(c.name);
    LineInput input;
    input.press(c.keys);
    // Enter has to be queued before read(), or the call would end in ScriptEnded instead of
    // returning the text.
    input.rig.terminal.press(keys::kEnter);
    EXPECT_EQ(input.read(), c.text);
    EXPECT_EQ(input.shown(), c.screen);
    // One bell is expected for each refused key: the case with twelve unsupported keys between "a"
    // and "b" counts 12.
    EXPECT_EQ(input.rig.terminal.bells().size(), c.bells);
    // Row 4 holds for every case because even the longest text, 16 characters from column 40, ends
    // in column 55 and stays on row 3.
    EXPECT_EQ(input.rig.console.cursorRow(), 4);
    EXPECT_EQ(input.rig.console.cursorColumn(), 1);
  }
}

// The cursor's offset is not read directly. The "#" typed after the moves replaces the character
// under the cursor, so its place in the result shows where the moves ended.
struct WordCase {
  std::string text;
  std::vector<std::string> moves;  // from the end of the text
  std::string result;              // after typing "#" in overwrite mode
};

// Letters and digits form words; blanks and punctuation part them. From the "w" of "one two"
// Ctrl+Left goes to the "t" at offset 4. With no further word in the direction of travel the
// cursor goes to the start or the end of the text, as "  --" and "abc  " show.
TEST(LineEditorKeys, WordMovesStopAtTheStartsOfWords) {
  using namespace keys;
  const std::vector<WordCase> cases = {
      {"one two three", {kCtrlLeft}, "one two #hree"},
      {"one two three", {kCtrlLeft, ctrl('B')}, "one #wo three"},
      {"one two three", {kCtrlLeft, kCtrlLeft, kCtrlLeft, kCtrlLeft}, "#ne two three"},
      {"one two", {kLeft, kLeft, kCtrlLeft}, "one #wo"},  // from inside a word
      {"one two three", {kHome, kCtrlRight}, "one #wo three"},
      {"one two three", {kHome, ctrl('F'), kCtrlRight}, "one two #hree"},
      {"one two", {kHome, kCtrlRight, kCtrlRight}, "one two#"},  // to the end
      {"a-b,c", {kHome, kCtrlRight}, "a-#,c"},                   // punctuation parts words
      {"abc  ", {kHome, kCtrlRight}, "abc  #"},
      {"R2D2 is", {kCtrlLeft, kCtrlLeft}, "#2D2 is"},  // digits are word characters
      {"  --", {kCtrlLeft}, "# --"},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.text);
    LineInput input;
    // The mark must come last, after the moves, since it records the position they reached.
    input.press(typed(c.text) + c.moves + typed("#"));
    input.rig.terminal.press(kEnter);
    EXPECT_EQ(input.read(), c.result);
  }
}

// A text holds at most 255 characters. A key that would make it longer is dropped with a bell,
// wherever the cursor stands, while overwriting inside a full text leaves the length alone and is
// accepted. After Backspace there are 254, so "y" fits and "z" is refused.
TEST(LineEditorLimits, TheTwoHundredFiftySixthCharacterIsRefusedWithTheBell) {
  using namespace keys;
  const std::string full(255, 'x');
  struct LimitCase {
    const char* name;
    std::vector<std::string> keys;  // after 255 x
    std::string text;
    std::size_t bells;
    int row;  // the cursor's after Enter: below the row the cursor stood on
  };
  // The rows follow from the wrapping: 255 characters from column 1 of row 3 fill rows 3 to 5 and
  // put 15 on row 6, so Enter at the end leads to row 7. After Home the cursor is back on row 3
  // and Enter leads to row 4.
  const std::vector<LimitCase> cases = {
      {"one more character", typed("y"), full, 1, 7},
      {"Right at the end", {kRight}, full, 1, 7},
      {"insert anywhere", {kHome, kInsert, "y"}, full, 1, 4},
      {"overwrite inside is fine", {kHome, "y"}, "y" + full.substr(1), 0, 4},
      {"room again after a deletion", {kBackspace, "y", "z"}, full.substr(1) + "y", 1, 7},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig;
    // Starting in column 1 makes the text wrap in whole rows of 80, which the expected cursor rows
    // rely on.
    rig.console.setCursor(3, 1);
    rig.terminal.type(full);
    for (const std::string& key : c.keys) rig.terminal.press(key);
    rig.terminal.press(kEnter);
    EXPECT_EQ(rig.console.readLine(), c.text);
    EXPECT_EQ(rig.terminal.bells().size(), c.bells);
    EXPECT_EQ(rig.console.cursorRow(), c.row);
  }
}

// Tab is not refused as a whole when its stop lies beyond the limit. 250 is two past the stop at
// 248, so the next stop is 256, one more than a text can hold; the blanks that fit are kept.
TEST(LineEditorLimits, TabNearTheLimitEntersWhatFitsAndRingsOnce) {
  ConsoleRig rig;
  rig.console.setCursor(3, 1);
  rig.terminal.type(std::string(250, 'x'));
  rig.terminal.press(keys::kTab);  // 6 blanks to 256, 5 fit
  rig.terminal.press(keys::kEnter);
  EXPECT_EQ(rig.console.readLine(), std::string(250, 'x') + "     ");
  EXPECT_EQ(rig.terminal.bells().size(), 1u);
}

// From column 75 the letters A to F fill row 24 up to column 80, and G needs a new row. Rows 1 to
// 24 then move up by one and the echo goes on in column 1 of row 24, which the input must still be
// able to edit after the scroll.
TEST(LineEditorScreen, EchoRunsOnIntoTheNextRowAndScrollsBelowRowTwentyFour) {
  ConsoleRig rig;
  Console& console = rig.console;
  putText(console.screen(), "marker", 25, 1);
  putText(console.screen(), "top", 1, 1);
  console.setCursor(24, 75);
  rig.terminal.type("ABCDEFGHIJ");
  rig.terminal.press(keys::kBackspace);
  rig.terminal.press(keys::kEnter);
  EXPECT_EQ(console.readLine(), "ABCDEFGHI");
  // Typing G scrolled once, the line end after the text once more.
  EXPECT_EQ(glyphs(console.screen(), 22, 75, 6), "ABCDEF");
  // The blank after "GHI" is the cell of the "J" that Backspace removed.
  EXPECT_EQ(glyphs(console.screen(), 23, 1, 5), "GHI  ");
  EXPECT_EQ(glyphs(console.screen(), 24, 1, 80), std::string(80, ' '));
  // Row 25 takes no part in the scrolling, so its text stays through both scrolls.
  EXPECT_EQ(glyphs(console.screen(), 25, 1, 6), "marker");
  EXPECT_EQ(glyphs(console.screen(), 1, 1, 3), "   ") << "row 1 scrolled away";
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 1);
}

// Row 25 does not scroll, so a text that starts there cannot go on below it and continues on row
// 24 instead. Home and Delete then have to redraw across that jump: without "a", the "d" moves
// from row 24 back to column 80 of row 25.
TEST(LineEditorScreen, AnInputOnRowTwentyFiveRunsOnInRowTwentyFour) {
  ConsoleRig rig;
  Console& console = rig.console;
  putText(console.screen(), "above", 24, 1);
  console.setCursor(25, 78);
  rig.terminal.type("abcdef");
  rig.terminal.press(keys::kHome);
  rig.terminal.press(keys::kDelete);
  rig.terminal.press(keys::kEnter);
  EXPECT_EQ(console.readLine(), "bcdef");
  EXPECT_EQ(glyphs(console.screen(), 25, 78, 3), "bcd");
  // d started row 24 after a scroll; Enter's line end from there scrolled again.
  EXPECT_EQ(glyphs(console.screen(), 23, 1, 4), "ef  ");
  EXPECT_EQ(glyphs(console.screen(), 22, 1, 5), "above");
}

// Ten characters from column 71 end exactly in column 80. The cursor stays on that last cell until
// something more happens, so Enter moves down one row, not two, and row 6 is neither skipped nor
// overwritten.
TEST(LineEditorScreen, ATextEndingInColumnEightyWaitsThereBeforeTheNextRow) {
  for (bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "then Enter" : "waiting");
    ConsoleRig rig;
    Console& console = rig.console;
    putText(console.screen(), "keep", 6, 1);
    console.setCursor(5, 71);
    rig.terminal.type("0123456789");
    if (enter) {
      rig.terminal.press(keys::kEnter);
      EXPECT_EQ(console.readLine(), "0123456789");
      EXPECT_EQ(console.cursorRow(), 6);
      EXPECT_EQ(console.cursorColumn(), 1);
    } else {
      // With no Enter queued the exception is the expected end, and the last presented cursor
      // shows where the editor was waiting.
      EXPECT_THROW(console.readLine(), ScriptEnded);
      EXPECT_EQ(rig.terminal.presentedCursor(), (CursorView{5, 80, true, false}));
    }
    EXPECT_EQ(glyphs(console.screen(), 6, 1, 4), "keep");
  }
}

// Printing 80 characters leaves the move to the next row pending. The input has to carry it out
// before its first echo, or "ok" would overwrite the end of the dashes.
TEST(LineEditorScreen, AnInputAfterAFullRowStartsOnTheNextRow) {
  ConsoleRig rig;
  Console& console = rig.console;
  console.setCursor(10, 1);
  console.printText(std::string(80, '-'), false);
  rig.terminal.typeLine("ok");
  EXPECT_EQ(console.readLine(), "ok");
  EXPECT_EQ(glyphs(console.screen(), 11, 1, 3), "ok ");
  EXPECT_EQ(glyphs(console.screen(), 10, 79, 2), "--");
  EXPECT_EQ(console.cursorRow(), 12);
}

// The line end starts from the row the cursor is on, not from the last row of the text. Of the 20
// letters, 11 fit in columns 70 to 80 of row 8 and 9 go to row 9, so Enter leads to row 10 from
// the end but to row 9 after Home. The whole text is returned either way.
TEST(LineEditorScreen, EnterPerformsTheLineEndFromTheCursorsRow) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // after the typed text, before Enter
    int row;                        // the cursor's row after Enter
  };
  const std::vector<Case> cases = {
      {"at the end of the text", {}, 10},
      {"moved Home into the row above", {keys::kHome}, 9},
      {"moved back within the last row", {keys::kLeft, keys::kLeft}, 10},
  };
  for (const Case& test : cases) {
    ConsoleRig rig;
    Console& console = rig.console;
    console.setCursor(8, 70);
    rig.terminal.type("abcdefghijklmnopqrst");  // runs on to row 9
    for (const std::string& key : test.keys) rig.terminal.press(key);
    rig.terminal.press(keys::kEnter);
    EXPECT_EQ(console.readLine(), "abcdefghijklmnopqrst") << test.name;
    EXPECT_EQ(console.cursorRow(), test.row) << test.name;
    EXPECT_EQ(console.cursorColumn(), 1) << test.name;
  }
}

// A long text typed at a field on row 21 runs on to row 24; with the cursor
// back on row 21, Enter moves down to row 22 and scrolls nothing.
TEST(LineEditorScreen, EnterAtHomeOfATextReachingRowTwentyFourScrollsNothing) {
  ConsoleRig rig;
  Console& console = rig.console;
  putText(console.screen(), "form top", 1, 1);
  putText(console.screen(), "status", 25, 1);
  console.setCursor(21, 18);
  const std::string text(250, 'c');  // columns 18-80 of row 21, then rows 22-24
  // The text ends on row 24 without needing a new row there, so typing it causes no scroll; a
  // scroll seen below could come only from Enter.
  rig.terminal.type(text);
  rig.terminal.press(keys::kHome);
  rig.terminal.press(keys::kEnter);
  EXPECT_EQ(console.readLine(), text);
  EXPECT_EQ(glyphs(console.screen(), 1, 1, 8), "form top");
  EXPECT_EQ(glyphs(console.screen(), 21, 18, 63), std::string(63, 'c'));
  // 250 less the 63 on row 21 and two rows of 80 leaves 27 on row 24; the blank after them shows
  // that the text ends there.
  EXPECT_EQ(glyphs(console.screen(), 24, 1, 28), std::string(27, 'c') + " ");
  EXPECT_EQ(glyphs(console.screen(), 25, 1, 6), "status");
  EXPECT_EQ(console.cursorRow(), 22);
  EXPECT_EQ(console.cursorColumn(), 1);
}

// The third cell tells the two rules apart: "c" was typed and removed, so its blank carries the
// input's colours, while the seven cells never reached keep the placeholder's.
TEST(LineEditorScreen, EchoIsInTheCurrentColoursAndThePlaceholderKeepsItsOwn) {
  LineInput input;
  Console& console = input.rig.console;
  for (int column = 40; column < 50; ++column) console.screen().at(3, column).attribute = 0x4E;
  // Colour 15 on background 1 gives the attribute 1 * 16 + 15 = 0x1F, which the picture below
  // marks "t".
  console.setColor(15, 1);
  input.press(typed("abc"));
  input.press({keys::kBackspace, keys::kEnter});
  EXPECT_EQ(input.read(), "ab");
  EXPECT_EQ(testing::attributes(console.screen(), 3, 40, 10, {{0x1F, 't'}, {0x4E, 'p'}}),
            "tttppppppp");
}

// Both inputs are left without Enter, so the terminal still holds the last view presented during
// the wait. The last value of that view is false in overwrite mode and true in insert mode.
TEST(LineEditorScreen, TheCursorShowsWhileWaitingAndItsShapeFollowsTheMode) {
  LineInput overwrite;
  overwrite.press(typed("ab"));
  EXPECT_THROW(overwrite.read(), ScriptEnded);
  EXPECT_EQ(overwrite.rig.terminal.presentedCursor(), (CursorView{3, 42, true, false}));
  EXPECT_EQ(overwrite.rig.terminal.presentedScreen(), overwrite.rig.console.screen())
      << "the echo is shown";

  LineInput insert;
  insert.press(typed("ab") + std::vector{keys::kLeft, keys::kInsert});
  EXPECT_THROW(insert.read(), ScriptEnded);
  EXPECT_EQ(insert.rig.terminal.presentedCursor(), (CursorView{3, 41, true, true}));

  // Afterwards the cursor is hidden again and insert mode is off.
  insert.press({keys::kEnter});
  // The exception ended the earlier call, so this is a new input that finishes at once on the
  // queued Enter.
  insert.read();
  EXPECT_FALSE(insert.rig.console.cursorVisible());
  EXPECT_FALSE(insert.rig.console.insertMode());
  // A key is queued first so that waitKey can return; waiting for a single key must not bring the
  // input cursor back.
  insert.press({"k"});
  insert.rig.console.waitKey();
  EXPECT_FALSE(insert.rig.terminal.presentedCursor().visible);
}

// The cursor is moved Home before Ctrl+C to show that *Break* goes after the end of the text and
// not at the cursor. Two letters and seven characters of *Break* leave one dot of the placeholder,
// followed by two blank cells beyond it.
TEST(LineEditorBreak, CtrlCShowsBreakAfterTheTextAndEndsTheProgram) {
  LineInput input;
  input.press(typed("ab") + std::vector{keys::kHome, keys::ctrl('C')} + typed("more keys"));
  // The exception is caught by hand because its exit code is checked too; the FAIL line is reached
  // only if the input returns.
  try {
    input.read();
    FAIL() << "no program end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(input.rig.terminal.keysLeft(), 0u) << "typed-ahead keys are dropped";
  EXPECT_EQ(input.shown(12), "ab*Break*.  ");
  EXPECT_EQ(input.rig.console.cursorRow(), 4);
  EXPECT_EQ(input.rig.console.cursorColumn(), 1);
  // The program ends here, so the screen with *Break* must already have been presented.
  EXPECT_EQ(input.rig.terminal.presentedScreen(), input.rig.console.screen());
  EXPECT_FALSE(input.rig.terminal.presentedCursor().visible);
}

// Eight letters from column 70 end in column 77. The three cells left cannot hold the seven
// characters of *Break*, so it moves to row 4 as a whole and is not split; the line end then leads
// to row 5.
TEST(LineEditorBreak, BreakThatDoesNotFitGoesToTheNextRow) {
  ConsoleRig rig;
  rig.console.setCursor(3, 70);
  rig.terminal.type("abcdefgh");
  rig.terminal.press(keys::ctrl('C'));
  EXPECT_THROW(rig.console.readLine(), ProgramExit);
  EXPECT_EQ(glyphs(rig.console.screen(), 3, 70, 11), "abcdefgh   ");
  EXPECT_EQ(glyphs(rig.console.screen(), 4, 1, 8), "*Break* ");
  EXPECT_EQ(rig.console.cursorRow(), 5);
}

}  // namespace
}  // namespace marqueon
