#include "platform/terminal/screen_reprint.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/terminal/screen_writer.h"

namespace marqueon {
namespace {

// The rendition of each attribute from all modes off, made once it is met.
class Renditions {
 public:
  Renditions(const TerminalCapabilities& capabilities, ColourDepth depth)
      : caps_(capabilities), styles_(depth) {
    if (!caps_.allOff.empty()) {
      reset_ = joinRenditions({caps_.allOff, caps_.colours > 0 ? caps_.originalColours : ""});
    }
  }

  const std::string& of(std::uint8_t attribute) {
    std::optional<std::string>& known = known_[attribute];
    if (!known) known = make(styles_[attribute]);
    return *known;
  }

  // Colours and modes off; empty where the description cannot turn them off.
  const std::string& reset() const { return reset_; }

  const CellStyle& style(std::uint8_t attribute) const { return styles_[attribute]; }

 private:
  std::string make(const CellStyle& style) const {
    if (caps_.allOff.empty()) return {};  // what is turned on would stay on
    std::vector<std::string> parts{caps_.allOff};
    if (style.bold) parts.push_back(caps_.boldOn);
    if (style.blink) parts.push_back(caps_.blinkOn);
    if (style.reverse) parts.push_back(caps_.reverseOn);
    if (style.foreground >= 0) parts.push_back(foregroundSequence(caps_, style.foreground & 15));
    if (style.background >= 0) parts.push_back(backgroundSequence(caps_, style.background & 7));
    // The terminal's own colours, which all modes off may not give back.
    if (style.foreground < 0 && caps_.colours > 0) parts.push_back(caps_.originalColours);
    return joinRenditions(parts);
  }

  const TerminalCapabilities& caps_;
  CellStyles styles_;
  std::string reset_;
  std::array<std::optional<std::string>, 256> known_;
};

// The cells of a row from the first column up to `last`, each run of one
// attribute after its rendition.
void appendCells(const TextScreen& screen, int row, int last, Renditions& renditions,
                 std::string& out) {
  int lastAttribute = -1;
  for (int column = 1; column <= last; ++column) {
    const Cell& cell = screen.at(row, column);
    if (cell.attribute != lastAttribute) {
      out += renditions.of(cell.attribute);
      lastAttribute = cell.attribute;
    }
    out += utf8(cp437ToUnicode(cell.character));
  }
  out += renditions.reset();
}

// A move by `count` with the counted capability or the single step repeated,
// whichever is shorter; empty where the description has neither.
std::string moveBy(const std::string& counted, const std::string& single, int count) {
  std::string steps = repeated(single, count);
  std::string byCount = parameterised(counted, count);
  if (byCount.empty()) return steps;
  if (steps.empty() || byCount.size() < steps.size()) return byCount;
  return steps;
}

// Whether erasing gives the cell: a blank in no mode, on the background the
// terminal erases with (the current one with bce, else its own).
bool erasable(const Cell& cell, const CellStyle& style, bool backColourErase) {
  return cp437ToUnicode(cell.character) == U' ' && !style.reverse && !style.bold && !style.blink &&
         (backColourErase || style.background < 0);
}

// One row drawn over whatever the line shows, in few bytes: the line erased
// first on the background most of its blanks have, so those blanks are only
// passed (the cursor moved over them) and the rest written; the rendition
// stays on from the row before. `attribute` is the one on (-1: none known).
void appendErasedRow(const TextScreen& screen, int row, const TerminalCapabilities& caps,
                     Renditions& renditions, int& attribute, std::string& out) {
  std::array<CellStyle, TextScreen::kColumns + 1> styles;
  std::array<bool, TextScreen::kColumns + 1> blank{};
  std::array<int, 9> byBackground{};  // by background + 1
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    const Cell& cell = screen.at(row, column);
    styles[column] = renditions.style(cell.attribute);
    blank[column] = erasable(cell, styles[column], caps.backColourErase);
    if (blank[column]) ++byBackground[static_cast<std::size_t>(styles[column].background + 1)];
  }
  const auto commonest = std::max_element(byBackground.begin(), byBackground.end());
  const int background = static_cast<int>(commonest - byBackground.begin()) - 1;
  std::array<bool, TextScreen::kColumns + 2> passed{};  // shown once the line is erased
  if (*commonest > 0) {
    // Erased in a rendition on that background (with bce), or in any.
    int eraseWith = -1;
    for (int column = 1; column <= TextScreen::kColumns && eraseWith < 0; ++column) {
      if (blank[column] && styles[column].background == background) {
        eraseWith = screen.at(row, column).attribute;
      }
    }
    const CellStyle on =
        attribute >= 0 ? renditions.style(static_cast<std::uint8_t>(attribute)) : CellStyle{};
    const bool onFits =
        attribute >= 0 && (!caps.backColourErase || (on.background == background && !on.reverse));
    if (!onFits) {
      out += renditions.of(static_cast<std::uint8_t>(eraseWith));
      attribute = eraseWith;
    }
    out += caps.clearToEnd;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      passed[column] = blank[column] && styles[column].background == background;
    }
  }
  for (int column = 1; column <= TextScreen::kColumns;) {
    if (passed[column]) {
      int end = column;
      while (passed[end + 1]) ++end;
      if (end == TextScreen::kColumns) break;  // the rest of the row shows already
      const int count = end - column + 1;
      const std::string right = moveBy(caps.cursorRightBy, caps.cursorRight, count);
      if (!right.empty() && right.size() < static_cast<std::size_t>(count)) {
        out += right;
        column = end + 1;
        continue;
      }
    }
    const Cell& cell = screen.at(row, column);
    if (cell.attribute != attribute) {
      out += renditions.of(cell.attribute);
      attribute = cell.attribute;
    }
    out += utf8(cp437ToUnicode(cell.character));
    ++column;
  }
}

// One row as it was built: its cells, the rendition on before and after it,
// and its bytes.
struct BuiltRow {
  bool built = false;
  std::array<Cell, TextScreen::kColumns> cells{};
  int attributeBefore = -1;
  int attributeAfter = -1;
  std::string bytes;
};

bool sameCells(const TextScreen& screen, int row, const BuiltRow& built) {
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    if (!(screen.at(row, column) == built.cells[static_cast<std::size_t>(column - 1)])) {
      return false;
    }
  }
  return true;
}

}  // namespace

struct ScreenReprint::Parts {
  Parts(const TerminalCapabilities& capabilities, ColourDepth depth)
      : caps(capabilities), renditions(caps, depth) {}
  TerminalCapabilities caps;
  Renditions renditions;
  std::array<BuiltRow, TextScreen::kRows> rows;
};

ScreenReprint::ScreenReprint(const TerminalCapabilities& capabilities, ColourDepth depth)
    : parts_(std::make_unique<Parts>(capabilities, depth)) {}

ScreenReprint::~ScreenReprint() = default;

std::string ScreenReprint::of(const TextScreen& screen, const CursorView& cursor) {
  const TerminalCapabilities& capabilities = parts_->caps;
  Renditions& renditions = parts_->renditions;
  const std::string carriageReturn =
      capabilities.carriageReturn.empty() ? std::string("\r") : capabilities.carriageReturn;
  // Lines erased and passed need a way to erase and to turn the rendition off.
  const bool erasing = !capabilities.clearToEnd.empty() && !capabilities.allOff.empty();
  std::string out;
  out.reserve(erasing ? TextScreen::kCells : 4 * TextScreen::kCells);
  int attribute = -1;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    BuiltRow& built = parts_->rows[static_cast<std::size_t>(row - 1)];
    if (!built.built || built.attributeBefore != attribute || !sameCells(screen, row, built)) {
      built.built = true;
      built.attributeBefore = attribute;
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        built.cells[static_cast<std::size_t>(column - 1)] = screen.at(row, column);
      }
      built.bytes.clear();
      if (erasing) {
        appendErasedRow(screen, row, capabilities, renditions, attribute, built.bytes);
      } else {
        appendCells(screen, row, TextScreen::kColumns, renditions, built.bytes);
      }
      built.attributeAfter = attribute;
    }
    out += built.bytes;
    attribute = built.attributeAfter;
    if (row < TextScreen::kRows) out += carriageReturn + "\n";
  }
  if (erasing) out += renditions.reset();
  // Back to the row's start first: after the last column the cursor may wait
  // at the margin, where a move up is not the same on every terminal.
  out += carriageReturn;
  int row = TextScreen::kRows;
  if (cursor.row < row) {
    const std::string up = moveBy(capabilities.cursorUpBy, capabilities.cursorUp, row - cursor.row);
    if (!up.empty()) row = cursor.row;
    out += up;
  }
  if (cursor.column > 1) {
    const std::string right =
        moveBy(capabilities.cursorRightBy, capabilities.cursorRight, cursor.column - 1);
    if (!right.empty()) {
      out += right;
    } else {
      appendCells(screen, row, cursor.column - 1, renditions, out);
    }
  }
  return out;
}

std::string reprintScreen(const TextScreen& screen, const CursorView& cursor, ColourDepth depth,
                          const TerminalCapabilities& capabilities) {
  return ScreenReprint(capabilities, depth).of(screen, cursor);
}

}  // namespace marqueon
