// The screen writer's bytes for known changes on fixed terminal descriptions,
// and what a terminal that obeys them shows after many random changes.
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ncurses/terminfo.h"
#include "support/terminal_emulator.h"

namespace marqueon {
namespace {

using testing::Emulator;
using testing::expectShows;

constexpr std::uint8_t kCyanOnBlue = 0x13;
constexpr std::uint8_t kYellowOnRed = 0x4E;
constexpr std::uint8_t kBlinkingWhiteOnBlue = 0x9F;

TerminalCapabilities capabilities(const char* type) {
  std::optional<TerminalCapabilities> found = capabilitiesOfType(type);
  if (!found) throw std::runtime_error(std::string("no terminal description ") + type);
  return *found;
}

TextScreen filled(std::uint8_t attribute) {
  TextScreen screen;
  for (int i = 0; i < TextScreen::kCells; ++i) screen.cell(i) = {' ', attribute};
  return screen;
}

void write(TextScreen& screen, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (char c : text) screen.at(row, column++) = {static_cast<std::uint8_t>(c), attribute};
}

struct Case {
  const char* what;
  const char* type;
  // The screen shown before, with the cursor, and the change.
  void (*before)(TextScreen&);
  int beforeRow, beforeColumn;
  void (*change)(TextScreen&);
  int row, column;
  std::string bytes;
};

void none(TextScreen&) {}

TEST(ScreenWriter, SendsTheFewestBytesForEachKindOfChange) {
  const std::vector<Case> cases = {
      {"a typed character in the colours last used", "xterm-256color",
       [](TextScreen& s) { write(s, 10, 20, "J", kYellowOnRed); }, 10, 21,
       [](TextScreen& s) { write(s, 10, 21, "a", kYellowOnRed); }, 10, 22, "a"},
      {"a typed character in other colours: one combined sequence", "xterm-256color", none, 10, 20,
       [](TextScreen& s) { write(s, 10, 20, "J", kYellowOnRed); }, 10, 21, "\x1b[93;41mJ"},
      {"the same on tmux", "tmux-256color", none, 10, 20,
       [](TextScreen& s) { write(s, 10, 20, "J", kYellowOnRed); }, 10, 21, "\x1b[93;41mJ"},
      {"a character deleted: back, a blank, back", "xterm-256color",
       [](TextScreen& s) { write(s, 10, 20, "J", kCyanOnBlue); }, 10, 21,
       [](TextScreen& s) { write(s, 10, 20, " ", kCyanOnBlue); }, 10, 20, "\b \b"},
      {"far away: addressed there and back", "xterm-256color", none, 10, 20,
       [](TextScreen& s) { write(s, 20, 5, "x", kCyanOnBlue); }, 10, 20, "\x1b[20;5Hx\x1b[10;20H"},
      {"the start of the next row: return and line feed", "xterm-256color", none, 10, 20,
       [](TextScreen& s) { write(s, 11, 1, "x", kCyanOnBlue); }, 11, 2, "\r\nx"},
      {"a cell between two changes written again rather than passed", "xterm-256color",
       [](TextScreen& s) { write(s, 5, 10, "abc", kCyanOnBlue); }, 5, 10,
       [](TextScreen& s) {
         write(s, 5, 10, "ABC", kCyanOnBlue), write(s, 5, 11, "b", kCyanOnBlue);
       },
       5, 13, "AbC"},
      {"a gap in other colours passed with a move", "xterm-256color",
       [](TextScreen& s) { write(s, 5, 10, "abc", kYellowOnRed); }, 5, 10,
       [](TextScreen& s) { write(s, 5, 10, "A", kCyanOnBlue), write(s, 5, 12, "C", kCyanOnBlue); },
       5, 13,
       "\x1b[36;44mA\x1b[C"
       "C"},
      {"the rest of a row blanked: erased to its end", "xterm-256color",
       [](TextScreen& s) { write(s, 12, 10, std::string(40, 'x'), kCyanOnBlue); }, 1, 1,
       [](TextScreen& s) { write(s, 12, 10, std::string(40, ' '), kCyanOnBlue); }, 1, 1,
       "\x1b[12;10H\x1b[K\x1b[H"},
      {"blanks inside a row: erased without moving", "xterm-256color",
       [](TextScreen& s) { write(s, 12, 10, std::string(40, 'x'), kCyanOnBlue); }, 12, 10,
       [](TextScreen& s) { write(s, 12, 10, std::string(20, ' '), kCyanOnBlue); }, 12, 10,
       "\x1b[20X"},
      {"no background colour erase on tmux: the blanks are written", "tmux-256color",
       [](TextScreen& s) { write(s, 12, 75, "xxxxxx", kCyanOnBlue); }, 12, 75,
       [](TextScreen& s) { write(s, 12, 75, "      ", kCyanOnBlue); }, 12, 75, "      \x1b[12;75H"},
      {"blink turned off: all modes off and both colours in one sequence", "xterm-256color", none,
       3, 3,
       [](TextScreen& s) {
         write(s, 3, 3, "!", kBlinkingWhiteOnBlue), write(s, 3, 4, "?", kCyanOnBlue);
       },
       3, 5, "\x1b[5;97m!\x1b(B\x1b[0;36;44m?"},
      {"the same where the modes-off sequence cannot be joined", "tmux-256color", none, 3, 3,
       [](TextScreen& s) {
         write(s, 3, 3, "!", kBlinkingWhiteOnBlue), write(s, 3, 4, "?", kCyanOnBlue);
       },
       3, 5, "\x1b[5;97m!\x1b[m\x0f\x1b[36;44m?"},
      {"blink not left on: off in the colours under the cursor", "xterm-256color", none, 3, 3,
       [](TextScreen& s) { write(s, 3, 3, "!", kBlinkingWhiteOnBlue); }, 3, 4,
       "\x1b[5;97m!\x1b(B\x1b[0;36;44m"},
      {"the last column: the cursor is addressed after it", "xterm-256color", none, 10, 80,
       [](TextScreen& s) { write(s, 10, 80, "x", kCyanOnBlue); }, 10, 80, "x\x1b[10;80H"},
      {"a box line as UTF-8", "xterm-256color", none, 7, 7,
       [](TextScreen& s) {
         s.at(7, 7) = {0xCD, kCyanOnBlue};
       },
       7, 7, "\xe2\x95\x90\b"},
  };
  for (const Case& test : cases) {
    ScreenWriter writer(capabilities(test.type), ColourDepth::sixteen);
    TextScreen screen = filled(kCyanOnBlue);
    test.before(screen);
    writer.update(screen, test.beforeRow, test.beforeColumn);
    test.change(screen);
    EXPECT_EQ(writer.update(screen, test.row, test.column), test.bytes) << test.what;
  }
}

TEST(ScreenWriter, DrawsAnUnknownScreenFromAClearOneWhereErasingGivesItsBlanks) {
  ScreenWriter xterm(capabilities("xterm-256color"), ColourDepth::sixteen);
  TextScreen screen = filled(kCyanOnBlue);
  EXPECT_EQ(xterm.update(screen, 1, 1), "\x1b(B\x1b[0;36;44m\x1b[H\x1b[2J");
  EXPECT_EQ(xterm.update(screen, 1, 1), "");  // nothing changed, nothing sent

  xterm.invalidate();  // a resize: drawn again, whole
  EXPECT_EQ(xterm.update(screen, 2, 1), "\x1b(B\x1b[0;36;44m\x1b[H\x1b[2J\n");

  // Without background colour erase every coloured cell is written.
  ScreenWriter tmux(capabilities("tmux-256color"), ColourDepth::sixteen);
  const std::string all = tmux.update(screen, 1, 1);
  EXPECT_TRUE(all.starts_with("\x1b[H\x1b[m\x0f\x1b[36;44m" + std::string(80, ' '))) << all;
  EXPECT_EQ(all.find("\x1b[J"), std::string::npos);

  // With no colours at all the default blanks are erased there too; reverse
  // video is written.
  ScreenWriter mono(capabilities("tmux-256color"), ColourDepth::none);
  TextScreen plain = filled(0x07);
  plain.at(1, 1) = {' ', 0x70};
  EXPECT_EQ(mono.update(plain, 1, 2), "\x1b[m\x0f\x1b[39;49m\x1b[H\x1b[J\x1b[7m \x1b[m\x0f");
  EXPECT_EQ(mono.release(), "");  // nothing left on
}

// The terminal descriptions and colour depths the writer meets: 256 colours
// with and without background colour erase, 8 colours (bright as bold), and
// none (bright as bold, a background as reverse) with and without erasing a
// number of characters.
struct Depth {
  const char* type;
  ColourDepth depth;
  // A character in cyan on blue typed after bright yellow on red.
  const char* otherColours;
};
const Depth kDepths[] = {
    {"xterm-256color", ColourDepth::sixteen, "\x1b[36;44m!"},
    {"tmux-256color", ColourDepth::sixteen, "\x1b[36;44m!"},
    {"xterm", ColourDepth::eight, "\x1b(B\x1b[0;36;44m!"},
    {"screen", ColourDepth::eight, "\x1b[m\x0f\x1b[36;44m!"},
    {"xterm-mono", ColourDepth::none, "\x1b[0;7m!"},  // blue as reverse
    {"vt100", ColourDepth::none, "\x1b[m\x0f\x1b[7m!"},
};

std::string named(const Depth& terminal) {
  return std::string(terminal.type) + "/" + std::to_string(static_cast<int>(terminal.depth));
}

TEST(ScreenWriter, AnObedientTerminalShowsEveryScreenAfterRandomChanges) {
  for (const Depth& depth : kDepths) {
    const TerminalCapabilities description = capabilities(depth.type);
    std::mt19937 random(20261224);
    ScreenWriter writer(description, depth.depth);
    Emulator terminal(description.backColourErase);
    terminal.feed("\x1b[0;37;45m\x1b[H\x1b[2Jgarbage");  // whatever was there
    const std::uint8_t attributes[] = {0x13, 0x13, 0x13, 0x4E, 0x1E, 0x9F, 0x07, 0x70, 0x0F};
    const std::uint8_t characters[] = {' ', ' ', ' ', 'a', 'Z', 0xCD, 0xB0, 0x00, 0xFF};
    TextScreen screen = filled(kCyanOnBlue);
    for (int step = 0; step < 200; ++step) {
      // Now and then a new screen, else a few runs of cells.
      const int runs = step % 25 == 0 ? 60 : 1 + static_cast<int>(random() % 4);
      for (int run = 0; run < runs; ++run) {
        const int start = static_cast<int>(random() % TextScreen::kCells);
        const int length = 1 + static_cast<int>(random() % 60);
        const std::uint8_t attribute = attributes[random() % std::size(attributes)];
        for (int i = start; i < std::min(start + length, TextScreen::kCells); ++i) {
          screen.cell(i) = {characters[random() % std::size(characters)], attribute};
        }
      }
      if (step == 100) writer.invalidate(), terminal.feed("\x1b[H\x1b[2J");
      const int row = 1 + static_cast<int>(random() % 25);
      const int column = 1 + static_cast<int>(random() % 80);
      terminal.feed(writer.update(screen, row, column));
      const std::string where = named(depth) + " step " + std::to_string(step);
      ASSERT_EQ(terminal.row(), row) << where;
      ASSERT_EQ(terminal.column(), column) << where;
      expectShows(terminal, screen, description, depth.depth, where);
    }
  }
}

// A prompt in bright yellow on red above a blinking title, drawn in that
// order, with the cursor in the prompt: once drawn, each character typed
// there is the character alone on every terminal, and the modes of the title
// are off after the update where the prompt does not have them.
TEST(ScreenWriter, ACharacterTypedAfterAnUpdateIsTheCharacterAlone) {
  for (const Depth& depth : kDepths) {
    const TerminalCapabilities description = capabilities(depth.type);
    ScreenWriter writer(description, depth.depth);
    Emulator terminal(description.backColourErase);
    TextScreen screen = filled(kCyanOnBlue);
    terminal.feed(writer.update(screen, 1, 1));
    write(screen, 8, 23, "........", kYellowOnRed);
    write(screen, 25, 56, "Find/Edit/Delete(*) Movie", kBlinkingWhiteOnBlue);
    terminal.feed(writer.update(screen, 8, 23));
    for (int i = 0; i < 4; ++i) {
      write(screen, 8, 23 + i, std::string(1, "Jaws"[i]), kYellowOnRed);
      const std::string typed = writer.update(screen, 8, 24 + i);
      EXPECT_EQ(typed, std::string(1, "Jaws"[i])) << named(depth);
      terminal.feed(typed);
    }
    // A character in other colours: their sequences joined into one; all
    // modes off first only where the bold of the bright yellow must go off.
    write(screen, 8, 27, "!", kCyanOnBlue);
    const std::string other = writer.update(screen, 8, 28);
    terminal.feed(other);
    expectShows(terminal, screen, description, depth.depth, named(depth));
    EXPECT_EQ(other, depth.otherColours) << named(depth);
  }
}

TEST(ScreenWriter, JoinsRenditionSequencesThatCanBeJoined) {
  EXPECT_EQ(joinRenditions({"\x1b[93m", "\x1b[41m"}), "\x1b[93;41m");
  EXPECT_EQ(joinRenditions({"\x1b(B\x1b[m", "\x1b[1m", "\x1b[36m"}), "\x1b(B\x1b[0;1;36m");
  EXPECT_EQ(joinRenditions({"\x1b[m\x0f", "\x1b[36m", "\x1b[44m"}), "\x1b[m\x0f\x1b[36;44m");
  EXPECT_EQ(joinRenditions({"\x1b[36m", "\x0e\x1b[1m"}), "\x1b[36m\x0e\x1b[1m");
  EXPECT_EQ(withoutDelays("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  EXPECT_EQ(withoutDelays("\x1b[7m$<2/*>x$<y>"), "\x1b[7mx$<y>");
}

}  // namespace
}  // namespace marqueon
