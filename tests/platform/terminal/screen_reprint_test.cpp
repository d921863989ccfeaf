// The last screen printed again on the normal screen, with the sequences of
// fixed terminal descriptions: its bytes, and what a terminal that obeys them
// shows and where its cursor ends.
#include "platform/terminal/screen_reprint.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/terminal_emulator.h"

namespace marqueon {
namespace {

using testing::Emulator;
using testing::expectShows;

// Modes and counted moves, no colours.
TerminalCapabilities monochrome() {
  TerminalCapabilities c;
  c.carriageReturn = "\r";
  c.cursorUp = "\x1b[A";
  c.cursorUpBy = "\x1b[%p1%dA";
  c.cursorRight = "\x1b[C";
  c.cursorRightBy = "\x1b[%p1%dC";
  c.allOff = "\x1b[m\x0f";
  c.boldOn = "\x1b[1m";
  c.blinkOn = "\x1b[5m";
  c.reverseOn = "\x1b[7m";
  return c;
}

TerminalCapabilities xterm256() {
  TerminalCapabilities c = monochrome();
  c.allOff = "\x1b(B\x1b[m";
  c.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.background = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.originalColours = "\x1b[39;49m";
  c.colours = 256;
  return c;
}

// 8 colours set with the older numbering (blue 1, red 4), which this
// terminal turns into its own; single steps only; no sequence for its own
// colours.
TerminalCapabilities oldNumbering() {
  TerminalCapabilities c = monochrome();
  c.cursorUpBy.clear();
  c.cursorRightBy.clear();
  c.allOff = "\x1b[0;10m";
  c.oldForeground = "\x1b[3%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m";
  c.oldBackground = "\x1b[4%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m";
  c.colours = 8;
  return c;
}

// Up a row and nothing else: no modes, no carriage return named, no move to
// the right.
TerminalCapabilities upOnly() {
  TerminalCapabilities c;
  c.cursorUp = "\x1b[A";
  return c;
}

std::string times(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

TextScreen sample() {
  TextScreen screen;
  for (int i = 0; i < TextScreen::kCells; ++i) screen.cell(i) = {' ', 0x13};  // cyan on blue
  screen.at(1, 1) = {0xC9, 0x4E};                                             // ╔ yellow on red
  screen.at(1, 2) = {0xCD, 0x4E};
  screen.at(2, 80) = {'x', 0x8F};  // blinking bright white on black
  const std::string menu = "Menu";
  for (int i = 0; i < 4; ++i) screen.at(3, 1 + i) = {static_cast<std::uint8_t>(menu[i]), 0x70};
  const std::string help = "F1=Help";
  for (int i = 0; i < 7; ++i) screen.at(25, 1 + i) = {static_cast<std::uint8_t>(help[i]), 0x1E};
  return screen;
}

struct Description {
  const char* name;
  TerminalCapabilities capabilities;
  ColourDepth depth;
  // The bytes the reprint begins with, the end of row 2 (bright white
  // blinking on black), and the bytes it ends with for the cursor at row 3,
  // column 5.
  std::string begins, rowTwoEnds, ends;
  bool reachesTheRow;  // the cursor can go up to its row
};

const Description kDescriptions[] = {
    {"256 colours", xterm256(), ColourDepth::sixteen, "\x1b(B\x1b[0;93;41m╔═\x1b(B\x1b[0;36;44m  ",
     "\x1b(B\x1b[0;5;97;40mx\x1b(B\x1b[0;39;49m\r\n", "\x1b(B\x1b[0;39;49m\r\x1b[22A\x1b[4C", true},
    {"8 colours numbered blue 1", oldNumbering(), ColourDepth::eight,
     "\x1b[0;10;1;33;41m╔═\x1b[0;10;36;44m  ", "\x1b[0;10;1;5;37;40mx\x1b[0;10m\r\n",
     "\x1b[0;10m\r" + times(22, "\x1b[A") + times(4, "\x1b[C"), true},
    {"monochrome", monochrome(), ColourDepth::none, "\x1b[m\x0f\x1b[1;7m╔═\x1b[m\x0f\x1b[7m  ",
     "\x1b[m\x0f\x1b[1;5mx\x1b[m\x0f\r\n", "\x1b[m\x0f\r\x1b[22A\x1b[4C", true},
    {"up only", upOnly(), ColourDepth::none, "╔═  ", "  x\r\n",
     "   \r" + times(22, "\x1b[A") + "Menu", true},
    {"no way up", TerminalCapabilities{}, ColourDepth::none, "╔═  ", "  x\r\n", "   \rF1=H", false},
};

TEST(ScreenReprint, UsesTheSequencesOfTheTerminalsDescription) {
  const TextScreen screen = sample();
  for (const Description& terminal : kDescriptions) {
    const std::string out =
        reprintScreen(screen, {3, 5, true, false}, terminal.depth, terminal.capabilities);
    EXPECT_TRUE(out.starts_with(terminal.begins)) << terminal.name << ": " << out.substr(0, 40);
    EXPECT_NE(out.find(terminal.rowTwoEnds), std::string::npos) << terminal.name;
    EXPECT_TRUE(out.ends_with(terminal.ends))
        << terminal.name << ": " << out.substr(out.size() - std::min<std::size_t>(out.size(), 120));
  }
}

// Every row shows in its colours and modes (those the terminal has) without
// a line end after the last, the colours and modes end off, and the cursor
// ends at its row and column.
TEST(ScreenReprint, AnObedientTerminalShowsTheScreenWithTheCursorInPlace) {
  const TextScreen screen = sample();
  const CursorView cursors[] = {
      {3, 5, true, false}, {25, 1, false, false}, {1, 80, true, true}, {25, 80, false, false}};
  for (const Description& terminal : kDescriptions) {
    for (const CursorView& cursor : cursors) {
      const std::string where = std::string(terminal.name) + " cursor " +
                                std::to_string(cursor.row) + "," + std::to_string(cursor.column);
      Emulator emulator;
      emulator.feed(reprintScreen(screen, cursor, terminal.depth, terminal.capabilities));
      expectShows(emulator, screen, terminal.capabilities, terminal.depth, where);
      EXPECT_EQ(emulator.row(), terminal.reachesTheRow ? cursor.row : TextScreen::kRows) << where;
      EXPECT_EQ(emulator.column(), cursor.column) << where;
      EXPECT_EQ(emulator.style(), (CellStyle{-1, -1, false, false, false})) << where;
    }
  }
}

// A screen of blanks but for a few lines of text, as the closing screen is.
TextScreen mostlyBlank() {
  TextScreen screen;
  for (int i = 0; i < TextScreen::kCells; ++i) screen.cell(i) = {' ', 0x07};
  const auto put = [&screen](int row, int column, const std::string& text, std::uint8_t colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.at(row, column + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), colour};
    }
  };
  put(12, 15, "Thank you for using it", 0x07);
  put(16, 30, "7 Cassette Row", 0x07);
  put(17, 30, "a  gap", 0x1E);  // yellow on blue, with blanks on blue inside
  put(25, 74, "corner", 0x07);
  screen.at(20, 1) = {' ', 0x70};  // a blank in reverse: written, never erased
  return screen;
}

// Where the description can erase a line, the rows are printed over the
// shell's old lines by erasing each and passing its blanks: the screen shows
// whole, in its colours, the cursor in place and the modes off, in a fraction
// of the bytes of writing every cell.
TEST(ScreenReprint, ErasesTheOldLinesAndPassesTheBlanksWhereItCan) {
  TerminalCapabilities erasing = xterm256();
  erasing.clearToEnd = "\x1b[K";
  erasing.backColourErase = true;
  TerminalCapabilities plainErasing = monochrome();
  plainErasing.clearToEnd = "\x1b[K";
  TerminalCapabilities erasingNoBce = xterm256();
  erasingNoBce.clearToEnd = "\x1b[K";
  const struct {
    const char* name;
    TerminalCapabilities capabilities;
    ColourDepth depth;
    std::size_t mostlyBlankAtMost;  // bytes
  } cases[] = {
      {"256 colours, erasing in the current colours", erasing, ColourDepth::sixteen, 400},
      {"monochrome, erasing", plainErasing, ColourDepth::none, 400},
      // Erasing gives the terminal's own colours, which no blank here has.
      {"256 colours, erasing in the terminal's own", erasingNoBce, ColourDepth::sixteen, 2500},
  };
  const CursorView cursors[] = {{19, 1, true, false}, {3, 5, true, false}, {25, 80, false, false}};
  for (const auto& terminal : cases) {
    for (const TextScreen& screen : {mostlyBlank(), sample()}) {
      for (const CursorView& cursor : cursors) {
        const std::string where = std::string(terminal.name) + " cursor " +
                                  std::to_string(cursor.row) + "," + std::to_string(cursor.column);
        Emulator emulator(terminal.capabilities.backColourErase);
        emulator.fillWith(U'#');
        const std::string out =
            reprintScreen(screen, cursor, terminal.depth, terminal.capabilities);
        emulator.feed(out);
        expectShows(emulator, screen, terminal.capabilities, terminal.depth, where);
        EXPECT_EQ(emulator.row(), cursor.row) << where;
        EXPECT_EQ(emulator.column(), cursor.column) << where;
        EXPECT_EQ(emulator.style(), (CellStyle{-1, -1, false, false, false})) << where;
      }
    }
    const std::string out =
        reprintScreen(mostlyBlank(), {19, 1, true, false}, terminal.depth, terminal.capabilities);
    EXPECT_LE(out.size(), terminal.mostlyBlankAtMost) << terminal.name;
  }
}

}  // namespace
}  // namespace marqueon

namespace marqueon {
namespace {

// One reprint kept for a terminal and given screen after screen, as the
// terminal gives it each screen it presents, builds again only the rows that
// changed or follow another rendition: its bytes are those of a reprint made
// afresh for every screen, on every description, whichever rows change.
TEST(ScreenReprint, KeptFromScreenToScreenItGivesTheBytesOfAFreshOne) {
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  // The descriptions above, and two that erase lines (with and without
  // erasing in the current background), where a row's bytes depend on the
  // rendition the row before left on.
  std::vector<Description> terminals(std::begin(kDescriptions), std::end(kDescriptions));
  for (bool backColourErase : {true, false}) {
    Description erasing = terminals.front();
    erasing.name = backColourErase ? "erasing lines, bce" : "erasing lines";
    erasing.capabilities.clearToEnd = "\x1b[K";
    erasing.capabilities.backColourErase = backColourErase;
    terminals.push_back(erasing);
  }
  for (const Description& terminal : terminals) {
    ScreenReprint kept(terminal.capabilities, terminal.depth);
    TextScreen screen = mostlyBlank();
    for (int step = 0; step < 60; ++step) {
      // A few cells, a whole row's colour, or nothing at all changes.
      const std::uint32_t kind = next(3);
      if (kind == 0) {
        for (std::uint32_t cells = next(4) + 1; cells > 0; --cells) {
          screen.cell(static_cast<int>(next(TextScreen::kCells))) = {
              static_cast<std::uint8_t>("aZ #\xdb\xb3"[next(6)]),
              static_cast<std::uint8_t>(next(256))};
        }
      } else if (kind == 1) {
        const int row = static_cast<int>(next(TextScreen::kRows)) + 1;
        const auto attribute = static_cast<std::uint8_t>(next(256));
        for (int column = 1; column <= TextScreen::kColumns; ++column) {
          screen.at(row, column).attribute = attribute;
        }
      }
      const CursorView cursor{static_cast<int>(next(TextScreen::kRows)) + 1,
                              static_cast<int>(next(TextScreen::kColumns)) + 1, true, false};
      ASSERT_EQ(kept.of(screen, cursor),
                reprintScreen(screen, cursor, terminal.depth, terminal.capabilities))
          << terminal.name << " step " << step;
    }
  }
}

}  // namespace
}  // namespace marqueon
