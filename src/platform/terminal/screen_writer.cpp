#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/code_page_437.h"

namespace marqueon {
namespace {

constexpr int kRows = TextScreen::kRows;
constexpr int kColumns = TextScreen::kColumns;

int indexOf(int row, int column) {
  return (row - 1) * kColumns + (column - 1);
}

// Splits a text that ends in ESC [ parameters m into what comes before the
// sequence and the parameters.
bool splitRendition(std::string_view text, std::string_view& before, std::string_view& parameters) {
  if (text.empty() || text.back() != 'm') return false;
  std::size_t start = text.size() - 1;
  while (start > 0 &&
         ((text[start - 1] >= '0' && text[start - 1] <= '9') || text[start - 1] == ';')) {
    --start;
  }
  if (start < 2 || text[start - 1] != '[' || text[start - 2] != '\x1b') return false;
  before = text.substr(0, start - 2);
  parameters = text.substr(start, text.size() - 1 - start);
  return true;
}

void keepShorter(std::string& best, bool& found, std::string candidate) {
  if (!found || candidate.size() < best.size()) {
    best = std::move(candidate);
    found = true;
  }
}

}  // namespace

std::string joinRenditions(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    std::string_view outBefore, outParameters, partBefore, partParameters;
    if (splitRendition(out, outBefore, outParameters) &&
        splitRendition(part, partBefore, partParameters) && partBefore.empty()) {
      // ESC [ m is ESC [ 0 m: the empty parameter must be written once merged.
      std::string merged(outBefore);
      merged += "\x1b[";
      merged += outParameters.empty() ? std::string_view("0") : outParameters;
      merged += ';';
      merged += partParameters.empty() ? std::string_view("0") : partParameters;
      merged += 'm';
      out = std::move(merged);
    } else {
      out += part;
    }
  }
  return out;
}

ScreenWriter::ScreenWriter(TerminalCapabilities capabilities, ColourDepth depth)
    : caps_(std::move(capabilities)), styles_(depth) {
  for (int byte = 0; byte < 256; ++byte) {
    glyphs_[static_cast<std::size_t>(byte)] = utf8(cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  }
  for (int colour = 0; colour < 16; ++colour) {
    foregrounds_[static_cast<std::size_t>(colour)] = foregroundSequence(caps_, colour);
  }
  for (int colour = 0; colour < 8; ++colour) {
    backgrounds_[static_cast<std::size_t>(colour)] = backgroundSequence(caps_, colour);
  }
}

void ScreenWriter::invalidate() {
  cells_.fill(Shown{});
  pen_ = Pen{};
  lastKnown_ = false;
}

std::string ScreenWriter::release() {
  std::string out;
  if (!pen_.styled || !(pen_.style == CellStyle{-1, -1, false, false, false})) {
    out = caps_.allOff;
    if (caps_.colours > 0) out += caps_.originalColours;
  }
  invalidate();
  return out;
}

bool ScreenWriter::erasable(const Target& target) const {
  // Erasing gives blanks in no mode, so a bold or blinking blank is written
  // (it shows the same, yet the cell keeps its modes for what reads it back).
  const CellStyle& style = target.style;
  return blank(target.character) && !style.reverse && !style.bold && !style.blink &&
         (caps_.backColourErase || style.background < 0);
}

bool ScreenWriter::plainBlank(const Shown& shown) const {
  if (!shown.known) return false;
  if (shown.erased) return true;
  const CellStyle& style = shown.style;
  return blank(shown.character) && !style.reverse && !style.bold && !style.blink &&
         (caps_.backColourErase || style.background < 0);
}

bool ScreenWriter::matches(const Shown& shown, const Target& target) const {
  if (!shown.known) return false;
  // Where erasing would do, any blank on the background does: the foreground
  // of a blank does not show.
  if (erasable(target) && plainBlank(shown)) {
    return shown.style.background == target.style.background;
  }
  if (shown.erased) return false;
  return shown.character == target.character && shown.style == target.style;
}

std::string ScreenWriter::renditionFor(const Pen& pen, const CellStyle& to) const {
  if (pen.styled && pen.style == to) return {};
  const CellStyle& from = pen.style;
  // Only the reset turns a mode off; it may take the colours with it.
  const bool reset = !pen.styled || (from.bold && !to.bold) || (from.blink && !to.blink) ||
                     (from.reverse && !to.reverse);
  std::vector<std::string> parts;
  if (reset) parts.push_back(caps_.allOff);
  if (to.bold && (reset || !from.bold)) parts.push_back(caps_.boldOn);
  if (to.blink && (reset || !from.blink)) parts.push_back(caps_.blinkOn);
  if (to.reverse && (reset || !from.reverse)) parts.push_back(caps_.reverseOn);
  if (to.foreground >= 0 && (reset || from.foreground != to.foreground)) {
    parts.push_back(foregrounds_[static_cast<std::size_t>(to.foreground & 15)]);
  }
  if (to.background >= 0 && (reset || from.background != to.background)) {
    parts.push_back(backgrounds_[static_cast<std::size_t>(to.background & 7)]);
  }
  // Colours left by whoever drew before: the terminal's own ones again.
  if (!pen.styled && to.foreground < 0 && caps_.colours > 0) {
    parts.push_back(caps_.originalColours);
  }
  return joinRenditions(parts);
}

void ScreenWriter::changeRendition(Pen& pen, const CellStyle& to, std::string& out) const {
  out += renditionFor(pen, to);
  pen.styled = true;
  pen.style = to;
}

void ScreenWriter::readyToErase(Pen& pen, const CellStyle& first, std::string& out) const {
  if (pen.styled && !pen.style.reverse &&
      (pen.style.background == first.background || !caps_.backColourErase)) {
    return;
  }
  // The background alone where the rest may stay, else the first blank's style.
  if (pen.styled && !pen.style.reverse) {
    CellStyle backgroundOnly = pen.style;
    backgroundOnly.background = first.background;
    if (renditionFor(pen, backgroundOnly).size() < renditionFor(pen, first).size()) {
      changeRendition(pen, backgroundOnly, out);
      return;
    }
  }
  changeRendition(pen, first, out);
}

void ScreenWriter::moveTo(Pen& pen, int row, int column, const Cells& cells,
                          std::string& out) const {
  if (pen.placed && pen.row == row && pen.column == column) return;
  if (!caps_.moveInModes && pen.styled &&
      (pen.style.bold || pen.style.blink || pen.style.reverse)) {
    out += caps_.allOff;  // moving in these modes is not safe on this terminal
    pen.styled = false;
  }
  std::string best;
  bool found = false;
  if (!caps_.cursorAddress.empty()) {
    keepShorter(best, found, parameterised(caps_.cursorAddress, row - 1, column - 1));
  }
  if (row == 1 && column == 1 && !caps_.cursorHome.empty())
    keepShorter(best, found, caps_.cursorHome);
  if (pen.placed) {
    // Up or down first, then along the row, from where the cursor is or from
    // the row's start after a carriage return.
    std::vector<std::string> vertical;
    const int down = row - pen.row;
    if (down == 0) {
      vertical.emplace_back();
    } else if (down > 0) {
      if (!caps_.cursorDown.empty()) vertical.push_back(repeated(caps_.cursorDown, down));
      if (!caps_.cursorDownBy.empty()) vertical.push_back(parameterised(caps_.cursorDownBy, down));
    } else {
      if (!caps_.cursorUp.empty()) vertical.push_back(repeated(caps_.cursorUp, -down));
      if (!caps_.cursorUpBy.empty()) vertical.push_back(parameterised(caps_.cursorUpBy, -down));
    }
    if (down != 0 && !caps_.rowAddress.empty()) {
      vertical.push_back(parameterised(caps_.rowAddress, row - 1));
    }
    for (bool returned : {false, true}) {
      if (returned && (caps_.carriageReturn.empty() || pen.column == 1)) continue;
      const int start = returned ? 1 : pen.column;
      const std::string& prefix = returned ? caps_.carriageReturn : std::string();
      std::vector<std::string> along;
      const int right = column - start;
      if (right == 0) {
        along.emplace_back();
      } else if (right > 0) {
        if (!caps_.cursorRight.empty()) along.push_back(repeated(caps_.cursorRight, right));
        if (!caps_.cursorRightBy.empty())
          along.push_back(parameterised(caps_.cursorRightBy, right));
      } else {
        if (!caps_.cursorLeft.empty()) along.push_back(repeated(caps_.cursorLeft, -right));
        if (!caps_.cursorLeftBy.empty()) along.push_back(parameterised(caps_.cursorLeftBy, -right));
      }
      if (right != 0 && !caps_.columnAddress.empty()) {
        along.push_back(parameterised(caps_.columnAddress, column - 1));
      }
      for (const std::string& v : vertical) {
        for (const std::string& h : along) keepShorter(best, found, prefix + v + h);
      }
    }
    // Along the same row to the right: the cells passed written again, where
    // they show what they should in the current rendition.
    if (down == 0 && column > pen.column && pen.styled) {
      std::string again;
      bool usable = true;
      for (int c = pen.column; c < column && usable; ++c) {
        const Shown& shown = cells[static_cast<std::size_t>(indexOf(row, c))];
        const CellStyle& style = pen.style;
        usable = (shown.known && !shown.erased && shown.style == style) ||
                 (plainBlank(shown) && !style.reverse && !style.bold && !style.blink &&
                  style.background == shown.style.background);
        if (usable) again += glyphs_[shown.character];
        if (found && again.size() >= best.size()) usable = false;
      }
      if (usable) keepShorter(best, found, std::move(again));
    }
  }
  out += best;
  pen.placed = true;
  pen.row = row;
  pen.column = column;
}

void ScreenWriter::writeCell(Pen& pen, Shown& shown, const Target& target, std::string& out) const {
  changeRendition(pen, target.style, out);
  out += glyphs_[target.character];
  shown = {true, false, target.character, target.style};
  // After the last column the cursor may wait at the margin or have wrapped.
  if (++pen.column > kColumns) pen.placed = false;
}

bool ScreenWriter::clearFirst(const Targets& targets, Cells& cells, Pen& pen,
                              std::string& out) const {
  if (caps_.clearScreen.empty()) return false;
  // The commonest style among the erasable cells; ties to the first met.
  std::array<int, 9> byBackground{};  // by background + 1
  for (const Target& target : targets) {
    if (erasable(target)) ++byBackground[static_cast<std::size_t>(target.style.background + 1)];
  }
  const auto commonest = std::max_element(byBackground.begin(), byBackground.end());
  if (*commonest == 0) return false;
  const int background = static_cast<int>(commonest - byBackground.begin()) - 1;
  // Of the erasable cells on that background, the commonest whole style.
  std::vector<std::pair<CellStyle, int>> styles;
  for (const Target& target : targets) {
    if (!erasable(target) || target.style.background != background) continue;
    auto found = std::find_if(styles.begin(), styles.end(),
                              [&](const auto& entry) { return entry.first == target.style; });
    if (found == styles.end()) {
      styles.emplace_back(target.style, 1);
    } else {
      ++found->second;
    }
  }
  const auto style =
      std::max_element(styles.begin(), styles.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  changeRendition(pen, style->first, out);
  out += caps_.clearScreen;
  pen.placed = true;
  pen.row = 1;
  pen.column = 1;
  CellStyle erasedStyle;
  erasedStyle.background = caps_.backColourErase ? background : -1;
  cells.fill(Shown{true, true, ' ', erasedStyle});
  return true;
}

void ScreenWriter::draw(const Targets& targets, const Candidates& candidates, Cells& cells,
                        Pen& pen, std::string& out) const {
  // The next cell from each one on that does not show what it should.
  std::array<int, TextScreen::kCells + 1> nextChange{};
  nextChange[TextScreen::kCells] = TextScreen::kCells;
  for (int i = TextScreen::kCells - 1; i >= 0; --i) {
    const auto at = static_cast<std::size_t>(i);
    nextChange[at] = !candidates[at] || matches(cells[at], targets[at]) ? nextChange[at + 1] : i;
  }
  for (int i = nextChange[0]; i < TextScreen::kCells; i = nextChange[static_cast<std::size_t>(i)]) {
    const int row = i / kColumns + 1;
    const int column = i % kColumns + 1;
    const Target& target = targets[static_cast<std::size_t>(i)];
    if (row == kRows && column == kColumns && caps_.autoMargins && !caps_.lateWrap &&
        !erasable(target)) {
      // Writing the last cell would scroll this terminal: it is left alone.
      cells[static_cast<std::size_t>(i)] = {true, false, target.character, target.style};
      ++i;
      continue;
    }
    if (!erasable(target)) {
      moveTo(pen, row, column, cells, out);
      writeCell(pen, cells[static_cast<std::size_t>(i)], target, out);
      ++i;
      continue;
    }
    // A run of blanks that erasing can give: its end, and its last change.
    int end = column;
    int lastChange = column;
    while (end < kColumns) {
      const Target& next = targets[static_cast<std::size_t>(i + end - column + 1)];
      if (!erasable(next) || next.style.background != target.style.background) break;
      ++end;
      if (!matches(cells[static_cast<std::size_t>(i + end - column)], next)) lastChange = end;
    }
    const int count = lastChange - column + 1;
    const int after = nextChange[static_cast<std::size_t>(i + count)];
    // The same cells written, and erased; each with the way on to the next change.
    Pen written = pen;
    std::string writing;
    moveTo(written, row, column, cells, writing);
    for (int c = 0; c < count; ++c) {
      changeRendition(written, targets[static_cast<std::size_t>(i + c)].style, writing);
      writing += ' ';
    }
    written.column += count;
    if (written.column > kColumns) written.placed = false;
    Pen erased = pen;
    std::string erasing;
    moveTo(erased, row, column, cells, erasing);
    readyToErase(erased, target.style, erasing);
    const bool toLineEnd = end == kColumns && !caps_.clearToEnd.empty();
    if (toLineEnd) {
      erasing += caps_.clearToEnd;
    } else if (!caps_.eraseChars.empty()) {
      erasing += parameterised(caps_.eraseChars, count);

    } else {
      erasing.clear();
    }
    std::size_t writingCost = writing.size(), erasingCost = erasing.size();
    if (after < TextScreen::kCells && !erasing.empty()) {
      const int afterRow = after / kColumns + 1, afterColumn = after % kColumns + 1;
      std::string way;
      moveTo(written, afterRow, afterColumn, cells, way);
      writingCost += way.size();
      way.clear();
      moveTo(erased, afterRow, afterColumn, cells, way);
      erasingCost += way.size();
    }
    if (!erasing.empty() && erasingCost < writingCost) {
      moveTo(pen, row, column, cells, out);
      readyToErase(pen, target.style, out);
      const int erasedTo = toLineEnd ? kColumns : lastChange;
      out += toLineEnd ? caps_.clearToEnd : parameterised(caps_.eraseChars, count);
      CellStyle erasedStyle;
      erasedStyle.background = caps_.backColourErase ? pen.style.background : -1;
      for (int c = column; c <= erasedTo; ++c) {
        cells[static_cast<std::size_t>(indexOf(row, c))] = {true, true, ' ', erasedStyle};
      }
      i += count;
    } else {
      moveTo(pen, row, column, cells, out);
      for (int c = 0; c < count; ++c) {
        writeCell(pen, cells[static_cast<std::size_t>(i + c)],
                  targets[static_cast<std::size_t>(i + c)], out);
      }
      i += count;
    }
  }
}

std::string ScreenWriter::update(const TextScreen& screen, int cursorRow, int cursorColumn) {
  Targets& targets = targets_;
  Candidates candidates{};
  int changes = 0;
  for (int i = 0; i < TextScreen::kCells; ++i) {
    const Cell& cell = screen.cell(i);
    const auto at = static_cast<std::size_t>(i);
    if (lastKnown_ && cell == last_[at]) continue;
    last_[at] = cell;
    targets[at] = {cell.character, styles_[cell.attribute]};
    candidates[at] = true;
    if (!matches(cells_[at], targets[at])) ++changes;
  }
  lastKnown_ = true;
  std::string out;
  if (changes > 0) {
    Cells cells = cells_;
    Pen pen = pen_;
    draw(targets, candidates, cells, pen, out);
    // Most of the screen changes: cleared first may be shorter.
    if (changes > TextScreen::kCells / 8) {
      Cells clearedCells = cells_;
      Pen clearedPen = pen_;
      std::string cleared;
      if (clearFirst(targets, clearedCells, clearedPen, cleared)) {
        Candidates every;
        every.fill(true);
        draw(targets, every, clearedCells, clearedPen, cleared);
        if (cleared.size() < out.size()) {
          out = std::move(cleared);
          cells = clearedCells;
          pen = clearedPen;
        }
      }
    }
    cells_ = cells;
    pen_ = pen;
  }
  // A mode left on that the cell under the cursor does not have would make
  // the next change begin with all modes off, and the next change is most
  // often a key typed at the cursor: the modes go off now, in the rendition
  // of the cell under the cursor.
  const CellStyle& under =
      targets[static_cast<std::size_t>(indexOf(cursorRow, cursorColumn))].style;
  const CellStyle& pen = pen_.style;
  const bool modeToEnd =
      (pen.bold && !under.bold) || (pen.blink && !under.blink) || (pen.reverse && !under.reverse);
  if (changes > 0 && pen_.styled && modeToEnd) changeRendition(pen_, under, out);
  moveTo(pen_, cursorRow, cursorColumn, cells_, out);
  return out;
}

}  // namespace marqueon
