/*
 * Checks the entry form as it is painted and as it is filled with a record, on a program whose
 * devices are all scripted. The screen functions are called directly, and the result is read back
 * from the console's cells as rows of glyphs and rows of colour letters. A recording terminal sits
 * between the program and the scripted one, so the tests can also see what was on display at each
 * wait while the tones sound. Characters are compared as UTF-8 pictures or as raw bytes, depending
 * on the test.
 */
#include "session/entry_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "library/movie_record.h"
#include "platform/code_page_437.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "platform/text_screen.h"
#include "support/headless.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

// Keeps every screen the program shows (it shows one whenever it is about to
// wait, for a tone as for a key).
class SnapshotTerminal final : public Terminal {
 public:
  // Keeps a reference, so the scripted terminal must outlive this one.
  explicit SnapshotTerminal(ScriptedTerminal& inner) : inner_(inner) {}
  // Stores a copy of the screen, because the program goes on painting into the same one after this
  // call.
  void present(const TextScreen& screen, const CursorView& cursor) override {
    shown.push_back(screen);
    inner_.present(screen, cursor);
  }
  std::string pollKey() override { return inner_.pollKey(); }
  std::string waitKey() override { return inner_.waitKey(); }
  void flushKeys() override { inner_.flushKeys(); }
  void bell() override { inner_.bell(); }

  // In the order of presentation, one entry for each call.
  std::vector<TextScreen> shown;

 private:
  ScriptedTerminal& inner_;
};

// A program on the headless machine, without a run: the screens are called
// directly on it.
struct FormBench {
  // The platform gets the recording terminal, not s.terminal, or no snapshots would be kept. Keys
  // and bells still reach the scripted one through it.
  FormBench() : platform{terminal, s.clock, s.sound, *s.drives, s.printer}, program(platform) {
    program.session.colours = kColourScheme;
  }
  // Fills every cell with "x" in a colour of its own, to see what is painted.
  void fillScreen() {
    // The attribute 0x1E differs from both the box and the shadow colours, so a cell that was not
    // painted can be told from one that was.
    for (int i = 0; i < TextScreen::kCells; ++i)
      program.session.console.screen().cell(i) = Cell{'x', 0x1E};
  }
  // Collects the raw bytes first and converts them together. Lengths are counted in cells, since a
  // frame character takes one cell but three bytes of UTF-8.
  std::string text(int rowNumber, int column, int length) const {
    std::string bytes;
    for (int c = column; c < column + length; ++c) {
      bytes += static_cast<char>(program.session.console.screen().at(rowNumber, c).character);
    }
    return cp437ToUtf8(bytes);
  }
  std::string row(int rowNumber) const { return text(rowNumber, 1, 80); }
  // "." untouched, "B" the box colours, "S" the shadow, "?" anything else.
  std::string colours(int rowNumber) const {
    std::string picture;
    for (int c = 1; c <= 80; ++c) {
      const int attribute = program.session.console.screen().at(rowNumber, c).attribute;
      picture += attribute == 0x1E ? '.' : attribute == 0x4E ? 'B' : attribute == 0x0E ? 'S' : '?';
    }
    return picture;
  }

  // Members are built in this order, and each one below uses those above it: the terminal wraps
  // s.terminal, the platform takes the terminal and the devices of s, and the program takes the
  // platform. Moving one up would hand out objects not yet constructed.
  Scenario s;
  SnapshotTerminal terminal{s.terminal};
  Platform platform;
  Program program;
};

// Each shadow is painted as blanks two columns to the left of its box and one row below it. The
// first box spans columns 33 to 49, so its shadow shows in columns 31 and 32 beside it and in
// columns 31 to 47 on row 5.
const std::vector<std::string> kFormPicture = {
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx╔[Tape Number]══╗xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ║               ║xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ║      ...      ║xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ╚═══════════════╝xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx                 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxx╔[Movie Title]══════════════════════════════╗xxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxx  ║                                           ║xxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxx  ║  ........................................ ║xxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxx  ╚═══════════════════════════════════════════╝xxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxx                                             xxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxx╔[Rating]═╗xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxx  ║         ║xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxx  ║  ....   ║xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx╔[On Loan to...]═╗xx",
    "xxxxxxxxxxxxxxxxx  ╚═════════╝xxxxxxxxxxxxxxxxxxxxxxxxxxxx  ║                ║xx",
    "xxxxxxxxxxxxxxxxx           xxx╔[Run Time]═╗xxxxxxxxxxxxxx  ║ .............. ║xx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ║           ║xxxxxxxxxxxxxx  ╚════════════════╝xx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ║   .:..    ║xxxxxxxxxxxxxx                  xxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ╚═══════════╝xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxx             xxx╔[Catagory]════╗xxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ║              ║xxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ║ ............ ║xxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx  ╚══════════════╝xxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx                xxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
};

// The same 25 rows as attributes, in the letters of colours(). The glyphs alone could not tell a
// shadow's blank from a blank inside a box.
const std::vector<std::string> kFormColours = {
    "................................BBBBBBBBBBBBBBBBB...............................",
    "..............................SSBBBBBBBBBBBBBBBBB...............................",
    "..............................SSBBBBBBBBBBBBBBBBB...............................",
    "..............................SSBBBBBBBBBBBBBBBBB...............................",
    "..............................SSSSSSSSSSSSSSSSS.................................",
    "...................BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB................",
    ".................SSBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB................",
    ".................SSBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB................",
    ".................SSBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB................",
    ".................SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS..................",
    "...................BBBBBBBBBBB..................................................",
    ".................SSBBBBBBBBBBB..................................................",
    ".................SSBBBBBBBBBBB..............................BBBBBBBBBBBBBBBBBB..",
    ".................SSBBBBBBBBBBB............................SSBBBBBBBBBBBBBBBBBB..",
    ".................SSSSSSSSSSS...BBBBBBBBBBBBB..............SSBBBBBBBBBBBBBBBBBB..",
    ".............................SSBBBBBBBBBBBBB..............SSBBBBBBBBBBBBBBBBBB..",
    ".............................SSBBBBBBBBBBBBB..............SSSSSSSSSSSSSSSSSS....",
    ".............................SSBBBBBBBBBBBBB....................................",
    ".............................SSSSSSSSSSSSS...BBBBBBBBBBBBBBBB...................",
    "...........................................SSBBBBBBBBBBBBBBBB...................",
    "...........................................SSBBBBBBBBBBBBBBBB...................",
    "...........................................SSBBBBBBBBBBBBBBBB...................",
    "...........................................SSSSSSSSSSSSSSSS.....................",
    "................................................................................",
    "................................................................................",
};

TEST(EntryForm, SixBoxesWithTheirPlaceholdersArePaintedOverTheScreenWithoutClearingIt) {
  FormBench bench;
  bench.fillScreen();
  Console& console = bench.program.session.console;
  // A position that no box or field begins at, so that a cursor moved by the drawing would be
  // noticed.
  console.setCursor(12, 7);
  drawEntryForm(bench.program.session);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(bench.row(row), kFormPicture[static_cast<std::size_t>(row - 1)]) << "row " << row;
    EXPECT_EQ(bench.colours(row), kFormColours[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
  // The form neither reads nor moves the cursor.
  EXPECT_EQ(console.cursorRow(), 12);
  EXPECT_EQ(console.cursorColumn(), 7);
  EXPECT_EQ(bench.s.terminal.keysLeft(), 0u);
}

// Six boxes come with five tones, and the snapshots taken at the waits show how far the painting
// had got. The clock is scripted, so start times can be compared exactly.
TEST(EntryForm, RisingTonesSoundInStepWithTheBoxes) {
  FormBench bench;
  bench.program.session.sound = SoundSetting{};
  drawEntryForm(bench.program.session);
  const std::vector<ToneEvent>& tones = bench.s.sound.tones();
  // Fatal on a mismatch, because the loops below rely on there being five tones.
  ASSERT_EQ(bench.s.sound.frequencies(), (std::vector<int>{1000, 1500, 2000, 2500, 3000}));
  for (std::size_t i = 1; i < tones.size(); ++i) {
    EXPECT_GT(tones[i - 1].length, 0) << i;
    EXPECT_EQ(tones[i].start, tones[i - 1].start + tones[i - 1].length) << "waits for tone " << i;
  }
  // Each later tone waits for the one before it; while it waits the screen
  // shows the boxes painted so far and no further one.
  const std::vector<std::string> titles = {"[Tape Number]", "[Movie Title]", "[Rating]",
                                           "[Run Time]",    "[Catagory]",    "[On Loan to...]"};
  // Title positions in painting order, which is not top to bottom: the box on row 13 is painted
  // last, after the one on row 19.
  const int titleRow[] = {1, 6, 11, 15, 19, 13};
  const int titleColumn[] = {34, 21, 21, 33, 47, 62};
  // The first tone has nothing to wait for, so five tones give four waits.
  ASSERT_EQ(bench.terminal.shown.size(), 4u);
  for (std::size_t wait = 0; wait < 4; ++wait) {
    const TextScreen& screen = bench.terminal.shown[wait];
    for (std::size_t box = 0; box < titles.size(); ++box) {
      std::string bytes;
      for (std::size_t c = 0; c < titles[box].size(); ++c) {
        bytes += static_cast<char>(
            screen.at(titleRow[box], titleColumn[box] + static_cast<int>(c)).character);
      }
      // Compares two truth values, so a title that appears too early fails as well as one that is
      // missing. At wait 0 the first two boxes stand; at wait 3 the first five do, and "[On Loan
      // to...]" is still absent.
      EXPECT_EQ(bytes == titles[box], box <= wait + 1) << "wait " << wait << " box " << box;
    }
  }
}

// Screens are presented at waits, so with no tones to wait for the clock stays at 0 and no
// snapshot is taken. The dots are checked last to show that the form was painted all the same.
TEST(EntryForm, WithTheSoundOffTheFormIsDrawnInSilenceAndWithoutPause) {
  FormBench bench;
  bench.program.session.sound.toggle();  // sound off
  drawEntryForm(bench.program.session);
  EXPECT_TRUE(bench.s.sound.frequencies().empty());
  EXPECT_EQ(bench.s.clock.now(), 0);
  EXPECT_TRUE(bench.terminal.shown.empty());
  EXPECT_EQ(bench.text(3, 40, 3), "...");
}

TEST(EntryForm, RecordViewNumbersTheFieldsAndWritesEachValueOverItsDots) {
  FormBench bench;
  Program& program = bench.program;
  // The library is given its size before any record is appended.
  program.library.sizeFor(50);
  // The on-loan field was never written: its "-" replace the dots.
  program.library.append(
      MovieRecord("007Jaws" + std::string(36, '-') + "PG--2:04Horror" + std::string(23, '-')));
  // A second record with different contents makes a wrong index visible: if index 1 meant this
  // one, the fields would fill with "z".
  program.library.append(MovieRecord(std::string(80, 'z')));
  program.currentIndex = 1;
  drawEntryForm(program.session);
  Console& console = program.session.console;
  // Set after the form is drawn, so the attribute check below concerns the numbers and values
  // written by the record view.
  console.setColor(14, 4);
  showRecordView(program.session.console, program.library.at(program.currentIndex));

  struct Line {
    int row, column;
    std::string text;
  };
  // The values are cut from the record by position: 3, 40, 4, 4, 12 and 14 characters, 77 in all.
  // The 23 "-" after "Horror" therefore split into 6 that fill up the fifth field, 14 for the
  // sixth, and 3 that are not shown.
  const std::vector<Line> lines = {
      {3, 5, "1."},   {3, 40, "007"},
      {8, 5, "2."},   {8, 23, "Jaws" + std::string(36, '-')},
      {13, 5, "3."},  {13, 23, "PG--"},
      {17, 5, "4."},  {17, 36, "2:04"},
      {21, 5, "5."},  {21, 48, "Horror------"},
      {15, 58, "6."}, {15, 63, std::string(14, '-')},
  };
  // A reference to the live screen, not a copy, which is why the repeat at the end takes a copy of
  // its own first.
  const TextScreen& screen = console.screen();
  for (const Line& line : lines) {
    std::string bytes;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      const Cell& cell = screen.at(line.row, line.column + static_cast<int>(i));
      bytes += static_cast<char>(cell.character);
      EXPECT_EQ(cell.attribute, makeAttribute(14, 4)) << line.row << "," << line.column + int(i);
    }
    EXPECT_EQ(bytes, line.text) << line.row << "," << line.column;
  }
  // Each value covers exactly its dots and nothing after them.
  EXPECT_EQ(bench.text(8, 63, 2), " ║");
  // The sixth value covers columns 63 to 76; the blank in column 77 and the frame in column 78
  // must survive it.
  EXPECT_EQ(bench.text(15, 77, 2), " ║");
  EXPECT_FALSE(console.cursorVisible());
  // The cursor ends at the start of the row below row 15, where field 6 stands.
  EXPECT_EQ(console.cursorRow(), 16);
  EXPECT_EQ(console.cursorColumn(), 1);

  // Again: the same screen, nothing cleared in between.
  const TextScreen once = screen;
  // Writing the same record again must give identical characters and colours, so the view can be
  // repeated without redrawing the form.
  showRecordView(program.session.console, program.library.at(program.currentIndex));
  EXPECT_EQ(console.screen(), once);
}

}  // namespace
}  // namespace marqueon::testing
