/*
 * Computes lower bounds, in bytes, for drawing a text screen, by dynamic programming over the
 * cells in reading order. Both entry points first turn the screen into tables: the rendition
 * index, glyph length and erasability of the cells, and the byte cost of going from one rendition
 * to another. repaintFloor gives its tables to cheapest, once for drawing over unknown contents
 * and once for a clear on each erasable background, and keeps the least. reprintFloor runs its own
 * row-by-row search, since it may not address the cursor and must remember what the current line
 * was erased with.
 */
#include "terminal_floor.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/terminal/screen_writer.h"

namespace marqueon::bench {
namespace {

constexpr int kRows = TextScreen::kRows;
constexpr int kColumns = TextScreen::kColumns;
constexpr int kCells = TextScreen::kCells;
// The length given to a sequence the terminal lacks. Being a quarter of the largest value, it can
// be added to itself and to real lengths without wrapping round, so min() still prefers any real
// alternative.
constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max() / 4;

std::size_t lengthOf(const std::string& capability) {
  return capability.empty() ? kNever : capability.size();
}

// The length of each cursor motion of the description.
class Motion {
 public:
  // Measures the motions once, so that cost() is mere table lookup in the inner loops of the
  // search. A missing capability becomes kNever and drops out of the later minimums.
  explicit Motion(const TerminalCapabilities& t) {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        address_[row][column] =
            t.cursorAddress.empty() ? kNever : parameterised(t.cursorAddress, row, column).size();
      }
      row_[row] = t.rowAddress.empty() ? kNever : parameterised(t.rowAddress, row).size();
    }
    // The home sequence competes with the general address for the top left cell alone.
    if (!t.cursorHome.empty()) address_[0][0] = std::min(address_[0][0], t.cursorHome.size());
    for (int n = 0; n <= kColumns; ++n) {
      // A move by n is either one sequence with a count or the single step repeated n times. With
      // ESC [ C and ESC [ n C, two columns cost min(6, 4) = 4 bytes.
      const auto by = [&](const std::string& format, const std::string& single) {
        std::size_t best = format.empty() ? kNever : parameterised(format, n).size();
        if (!single.empty()) best = std::min(best, single.size() * static_cast<std::size_t>(n));
        return best;
      };
      right_[n] = by(t.cursorRightBy, t.cursorRight);
      left_[n] = by(t.cursorLeftBy, t.cursorLeft);
      down_[n] = by(t.cursorDownBy, t.cursorDown);
      up_[n] = by(t.cursorUpBy, t.cursorUp);
      // The modulo keeps the last turn, n = 80 on an 80-column screen, inside the array; it just
      // works out column 0 again.
      column_[n % kColumns] =
          t.columnAddress.empty() ? kNever : parameterised(t.columnAddress, n % kColumns).size();
    }
    return_ = lengthOf(t.carriageReturn);
  }

  // From a cell to a cell (reading-order numbers); from < 0: not known.
  std::size_t cost(int from, int to) const {
    // Cells count from 0 in reading order: with 80 columns, cell 85 is row 1, column 5.
    const int toRow = to / kColumns, toColumn = to % kColumns;
    if (from == to) return 0;
    std::size_t best = address_[toRow][toColumn];
    // Relative motions need a known start, so an unknown cursor leaves the absolute address as the
    // sole way.
    if (from < 0) return best;
    const int fromRow = from / kColumns, fromColumn = from % kColumns;
    const int down = toRow - fromRow;
    // Stays 0 on the same row. Otherwise it is the cheaper of a relative move and a row address;
    // both keep the column, so the horizontal part can be added separately.
    std::size_t vertical = 0;
    if (down > 0) vertical = std::min(down_[down], row_[toRow]);
    if (down < 0) vertical = std::min(up_[-down], row_[toRow]);
    // Cost of reaching the target column from `start`, which is the present column or, after a
    // carriage return, column 0.
    const auto along = [&](int start) {
      const int right = toColumn - start;
      if (right == 0) return std::size_t{0};
      return std::min(right > 0 ? right_[right] : left_[-right], column_[toColumn]);
    };
    best = std::min(best, vertical + along(fromColumn));
    // A carriage return can beat a long move left: from column 70 to column 1 it needs one step
    // right instead of 69 left.
    if (return_ < kNever) best = std::min(best, return_ + vertical + along(0));
    return best;
  }

 private:
  // Entries are lengths in bytes, or kNever where the terminal has no such sequence. The relative
  // tables are indexed by distance, hence one element more than there are columns.
  std::size_t address_[kRows][kColumns];
  std::size_t row_[kRows];
  std::size_t right_[kColumns + 1], left_[kColumns + 1], down_[kColumns + 1], up_[kColumns + 1];
  std::size_t column_[kColumns];
  std::size_t return_;
};

// The shortest sequence from one rendition to another, with or without all
// modes off first.
std::size_t renditionCost(const TerminalCapabilities& t, const CellStyle* from,
                          const CellStyle& to) {
  // A null `from` means the rendition is unknown, so even an equal-looking target has to be set in
  // full.
  if (from != nullptr && *from == to) return 0;
  const auto colour = [&](bool foreground, int number) {
    const std::string& format = foreground ? t.foreground : t.background;
    return parameterised(format, number);
  };
  // Gives the joined length with or without all modes off first. The parts are measured after
  // joining because that is shorter than their sum: ESC [ 1 m and ESC [ 31 m take 4 + 5 bytes
  // apart, but 7 as ESC [ 1 ; 31 m.
  const auto build = [&](bool reset) {
    std::vector<std::string> parts;
    if (reset) parts.push_back(t.allOff);
    // After a reset nothing is on any more, so a wanted mode is sent again even if it was on
    // before.
    const auto turnOn = [&](bool wanted, bool had, const std::string& sequence) {
      if (wanted && (reset || !had)) parts.push_back(sequence);
    };
    turnOn(to.bold, from != nullptr && from->bold, t.boldOn);
    turnOn(to.blink, from != nullptr && from->blink, t.blinkOn);
    turnOn(to.reverse, from != nullptr && from->reverse, t.reverseOn);
    // `reset` is tested before `from` is read. That order matters: build(true) also runs with a
    // null `from`.
    if (to.foreground >= 0 && (reset || from->foreground != to.foreground)) {
      parts.push_back(colour(true, to.foreground));
    }
    if (to.background >= 0 && (reset || from->background != to.background)) {
      parts.push_back(colour(false, to.background));
    }
    // Colours left over from an unknown state must be undone when the target has none of its own.
    if (from == nullptr && to.foreground < 0 && t.colours > 0) parts.push_back(t.originalColours);
    return joinRenditions(parts).size();
  };
  std::size_t best = build(true);
  // Going without the reset is allowed when no mode has to be turned off. From bold to plain, for
  // instance, build(false) would send nothing for the bold and give a length that is too small.
  if (from != nullptr && !(from->bold && !to.bold) && !(from->blink && !to.blink) &&
      !(from->reverse && !to.reverse)) {
    best = std::min(best, build(false));
  }
  return best;
}

// The input of cheapest(), made ready by repaintFloor. It is filled by position in a braced list,
// so the order of the fields must match that list. The terminal is held by reference and must
// outlive the problem.
struct Problem {
  const TerminalCapabilities& terminal;
  std::vector<CellStyle> renditions;             // every one a drawing may use
  std::vector<std::vector<std::size_t>> change;  // [from + 1][to]; from -1: unknown
  std::array<int, kCells> style{};               // each cell's rendition
  std::array<std::size_t, kCells> glyph{};
  std::array<bool, kCells> erasable{};
  std::array<int, kCells> background{};
  Motion motion;
  int finalCell;
  std::array<std::size_t, kColumns + 1> erase{};  // ech of a count
};

// Finds a rendition or appends it. Indices already handed out stay valid because nothing is
// removed or reordered, but an append may move the elements, so callers must not hold references
// into the vector across a call.
int indexOf(std::vector<CellStyle>& renditions, const CellStyle& style) {
  auto found = std::find(renditions.begin(), renditions.end(), style);
  if (found != renditions.end()) return static_cast<int>(found - renditions.begin());
  renditions.push_back(style);
  return static_cast<int>(renditions.size()) - 1;
}

// The least bytes from the start states given, over a display on which a cell
// shows what it should when `shown` says so.
std::size_t cheapest(const Problem& p, const std::vector<std::size_t>& start, bool startKnown,
                     const std::array<bool, kCells>& shown) {
  // State r stands for rendition r - 1, which is why `change` can be indexed by the state directly
  // on its first dimension.
  const std::size_t states = p.renditions.size() + 1;  // 0: rendition unknown
  // cost[cell][rendition][cursor known at the cell]
  std::vector<std::size_t> cost((kCells + 1) * states * 2, kNever);
  const auto at = [&](int cell, std::size_t rendition, bool known) -> std::size_t& {
    return cost[(static_cast<std::size_t>(cell) * states + rendition) * 2 + (known ? 1 : 0)];
  };
  // The start is at cell 0 with costs per rendition state: an unknown rendition for a plain draw,
  // or the renditions a clear may have been sent in.
  for (std::size_t r = 0; r < states; ++r) at(0, r, startKnown) = start[r];
  // nextWrong[i] is the first cell from i on that still has to be drawn, or kCells if none is
  // left. Filled from the end: if cells 3 and 4 are shown and 5 is not, the entries for 3, 4 and 5
  // are all 5.
  std::array<int, kCells + 1> nextWrong{};
  nextWrong[kCells] = kCells;
  for (int i = kCells - 1; i >= 0; --i) nextWrong[i] = shown[i] ? nextWrong[i + 1] : i;
  std::size_t best = kNever;
  const auto relax = [&](int cell, std::size_t rendition, bool known, std::size_t value) {
    std::size_t& slot = at(cell, rendition, known);
    slot = std::min(slot, value);
  };
  // On from the cursor at `from` (known or not) once cells before `next` are right.
  const auto goOn = [&](int from, int next, std::size_t rendition, std::size_t value) {
    // Jumps over the cells that are right already and pays for one move to the next wrong one.
    // With none left the drawing is complete and the move goes to the final cursor cell instead.
    const int wrong = nextWrong[std::min(next, kCells)];
    if (wrong == kCells) {
      best = std::min(best, value + p.motion.cost(from, p.finalCell));
    } else {
      relax(wrong, rendition, true, value + p.motion.cost(from, wrong));
    }
  };
  // Steps lead to a later cell, so by the time a cell is reached its costs are final and a single
  // pass in reading order replaces a priority queue.
  for (int cell = 0; cell < kCells; ++cell) {
    for (std::size_t r = 0; r < states; ++r) {
      for (bool known : {false, true}) {
        const std::size_t value = at(cell, r, known);
        if (value >= kNever) continue;
        const int from = known ? cell : -1;
        // Passing a shown cell is an option, not a duty: the code below still tries writing it,
        // since a blank of one byte can be cheaper than a cursor move across it.
        if (shown[cell]) goOn(from, cell, r, value);
        // Writing or erasing here needs the cursor in place, so an unknown cursor pays for its
        // address first.
        const std::size_t here = value + (known ? 0 : p.motion.cost(-1, cell));
        // Written: after the last column the cursor is not known.
        const int style = p.style[cell];
        const std::size_t written =
            here + p.change[r][static_cast<std::size_t>(style)] + p.glyph[cell];
        // A terminal may hold the cursor at the margin or wrap it after the last column, so the
        // next row begins with the cursor unknown and has to be addressed.
        const bool rowEnd = cell % kColumns == kColumns - 1;
        if (cell + 1 == kCells) {
          best = std::min(best, written + p.motion.cost(-1, p.finalCell));
        } else {
          relax(cell + 1, static_cast<std::size_t>(style) + 1, !rowEnd, written);
        }
        if (!p.erasable[cell]) continue;
        // Erased: in a rendition on the blanks' background without reverse.
        const int background = p.background[cell];
        // The run stops at the end of the row. For cell 165 with 80 columns the limit is (165 / 80
        // + 1) * 80 = 240, so cell 239 is the last candidate.
        int runEnd = cell;
        while (runEnd + 1 < (cell / kColumns + 1) * kColumns && p.erasable[runEnd + 1] &&
               p.background[runEnd + 1] == background) {
          ++runEnd;
        }
        for (std::size_t to = 1; to < states; ++to) {
          const CellStyle& rendition = p.renditions[to - 1];
          if (rendition.reverse) continue;
          // Where erasing fills with the current background, that background must be the one
          // wanted. Without that feature the background of the rendition makes no difference to
          // the blanks.
          if (p.terminal.backColourErase && rendition.background != background) continue;
          const std::size_t ready = here + p.change[r][to - 1];
          // Later steps cannot lower a cost, so a state that already costs as much as a complete
          // drawing is dropped.
          if (ready >= best) continue;
          // Clearing to the end of the row wipes all that follows, so it is offered only when the
          // blanks reach the last column. Erasing leaves the cursor where it was, which is why
          // goOn starts from `cell`.
          if (runEnd % kColumns == kColumns - 1 && !p.terminal.clearToEnd.empty()) {
            goOn(cell, runEnd + 1, to, ready + p.terminal.clearToEnd.size());
          }
          if (p.terminal.eraseChars.empty()) continue;
          // Shorter counts than the whole run are tried too, because the rest may be cheaper to
          // write, which also carries the cursor along.
          for (int n = 1; cell + n - 1 <= runEnd; ++n) {
            goOn(cell, cell + n, to, ready + p.erase[static_cast<std::size_t>(n)]);
          }
        }
      }
    }
  }
  return best;
}

}  // namespace

std::size_t repaintFloor(const TerminalCapabilities& terminal, ColourDepth depth,
                         const TextScreen& screen, const CursorView& cursor) {
  // The cursor counts from 1 and cells from 0: with 80 columns, row 8, column 22 becomes 7 * 80 +
  // 21 = 581.
  Problem p{terminal,
            {},
            {},
            {},
            {},
            {},
            {},
            Motion(terminal),
            (cursor.row - 1) * kColumns + cursor.column - 1,
            {}};
  for (int n = 1; n <= kColumns; ++n) {
    p.erase[static_cast<std::size_t>(n)] = parameterised(terminal.eraseChars, n).size();
  }
  std::vector<int> backgrounds;
  for (int i = 0; i < kCells; ++i) {
    const Cell& cell = screen.cell(i);
    const CellStyle style = styleOf(cell.attribute, depth);
    p.style[i] = indexOf(p.renditions, style);
    // Bytes sent, not columns: a letter takes one byte in UTF-8, a full block three.
    p.glyph[i] = utf8(cp437ToUnicode(cell.character)).size();
    p.background[i] = style.background;
    // A cell can come from erasing if it looks blank and no mode would show on it. Without
    // background colour erase it must also have the terminal's own background.
    p.erasable[i] = cp437ToUnicode(cell.character) == U' ' && !style.reverse && !style.bold &&
                    !style.blink && (terminal.backColourErase || style.background < 0);
    if (p.erasable[i] &&
        std::find(backgrounds.begin(), backgrounds.end(), style.background) == backgrounds.end()) {
      backgrounds.push_back(style.background);
    }
  }
  // The renditions on each erasable background as well.
  const std::size_t used = p.renditions.size();
  // An erase can be sent in the colours of neighbouring text, with the blanks' background, to save
  // a later change. `used` is fixed beforehand so that the appended variants do not breed variants
  // of their own.
  for (std::size_t r = 0; r < used; ++r) {
    for (int background : backgrounds) {
      CellStyle variant = p.renditions[r];
      variant.background = background;
      variant.reverse = false;
      indexOf(p.renditions, variant);
    }
  }
  const std::size_t count = p.renditions.size();
  // Row 0 is the change from an unknown rendition, and row from + 1 the change from rendition
  // `from`, matching the state numbers in cheapest().
  p.change.assign(count + 1, std::vector<std::size_t>(count));
  for (std::size_t to = 0; to < count; ++to) {
    p.change[0][to] = renditionCost(terminal, nullptr, p.renditions[to]);
    for (std::size_t from = 0; from < count; ++from) {
      p.change[from + 1][to] = renditionCost(terminal, &p.renditions[from], p.renditions[to]);
    }
  }
  // Drawn on whatever is there...
  std::vector<std::size_t> start(count + 1, kNever);
  // Only the unknown rendition is open at the start; the other states stay at kNever.
  start[0] = 0;
  std::array<bool, kCells> nothing{};
  std::size_t best = cheapest(p, start, false, nothing);
  // ... or cleared first in any rendition that gives blanks on a background.
  if (!terminal.clearScreen.empty()) {
    // A clear gives blanks on one background, so each erasable background is a separate attempt
    // with its own map of cells that are right from the outset.
    for (int background : backgrounds) {
      std::array<bool, kCells> shown{};
      for (int i = 0; i < kCells; ++i) shown[i] = p.erasable[i] && p.background[i] == background;
      std::vector<std::size_t> cleared(count + 1, kNever);
      for (std::size_t r = 0; r < count; ++r) {
        const CellStyle& rendition = p.renditions[r];
        if (rendition.reverse) continue;
        if (terminal.backColourErase ? rendition.background != background : background >= 0) {
          continue;
        }
        // The clear leaves its rendition on, so the search begins in that state. The cursor counts
        // as known at cell 0, because clearing the screen also homes it.
        cleared[r + 1] = p.change[0][r] + terminal.clearScreen.size();
      }
      best = std::min(best, cheapest(p, cleared, true, shown));
    }
  }
  return best;
}

// Keeps costs by column, rendition and the background the line was erased on, since an earlier
// erase to the end of the line decides which blanks can later be passed over. Between rows just
// the rendition survives.
std::size_t reprintFloor(const TerminalCapabilities& terminal, ColourDepth depth,
                         const TextScreen& screen, const CursorView& cursor) {
  std::vector<CellStyle> renditions;
  std::array<int, kCells> style{};
  std::array<std::size_t, kCells> glyph{};
  std::array<bool, kCells> erasable{};
  std::vector<int> backgrounds;
  for (int i = 0; i < kCells; ++i) {
    const Cell& cell = screen.cell(i);
    const CellStyle s = styleOf(cell.attribute, depth);
    style[i] = indexOf(renditions, s);
    glyph[i] = utf8(cp437ToUnicode(cell.character)).size();
    erasable[i] = cp437ToUnicode(cell.character) == U' ' && !s.reverse && !s.bold && !s.blink &&
                  (terminal.backColourErase || s.background < 0);
    // Without background colour erase all erasable cells share the one entry -1, the terminal's
    // own background, so there is at most one erased state.
    const int background = terminal.backColourErase ? s.background : -1;
    if (erasable[i] &&
        std::find(backgrounds.begin(), backgrounds.end(), background) == backgrounds.end()) {
      backgrounds.push_back(background);
    }
  }
  // The renditions on each erasable background as well.
  const std::size_t used = renditions.size();
  // `used` again limits the loop to the renditions of the screen itself while variants are being
  // appended.
  for (std::size_t r = 0; r < used; ++r) {
    for (int background : backgrounds) {
      if (background < 0) continue;
      CellStyle variant = renditions[r];
      variant.background = background;
      variant.reverse = false;
      indexOf(renditions, variant);
    }
  }
  const std::size_t count = renditions.size();
  const std::size_t states = count + 1;  // 0: the rendition the shell left, unknown
  std::vector<std::vector<std::size_t>> change(states, std::vector<std::size_t>(count));
  for (std::size_t to = 0; to < count; ++to) {
    change[0][to] = renditionCost(terminal, nullptr, renditions[to]);
    for (std::size_t from = 0; from < count; ++from) {
      change[from + 1][to] = renditionCost(terminal, &renditions[from], renditions[to]);
    }
  }
  // What erasing gives in each rendition: blanks on its background (bce), or
  // on the terminal's own; never in reverse with bce.
  const auto erasesTo = [&](std::size_t rendition, int& background) {
    if (!terminal.backColourErase) {
      background = -1;
      return true;
    }
    const CellStyle& r = renditions[rendition];
    background = r.background;
    return !r.reverse;
  };
  // The lengths by count for moving right and erasing. Element 0 stays 0; a missing capability
  // gives kNever from 1 on.
  std::array<std::size_t, kColumns + 1> right{}, erase{};
  for (int n = 1; n <= kColumns; ++n) {
    std::size_t best =
        terminal.cursorRightBy.empty() ? kNever : parameterised(terminal.cursorRightBy, n).size();
    if (!terminal.cursorRight.empty()) {
      best = std::min(best, terminal.cursorRight.size() * static_cast<std::size_t>(n));
    }
    right[static_cast<std::size_t>(n)] = best;
    erase[static_cast<std::size_t>(n)] =
        terminal.eraseChars.empty() ? kNever : parameterised(terminal.eraseChars, n).size();
  }
  // The carriage return, counted as one byte if the description names none, plus one for the line
  // feed.
  const std::size_t lineEnd =
      (terminal.carriageReturn.empty() ? 1 : terminal.carriageReturn.size()) + 1;

  // cost[column 0-80][rendition state][what the line was erased with: 0 none,
  // 1 + index into backgrounds], row by row; the rendition carries over.
  const std::size_t erasedStates = backgrounds.size() + 1;
  const auto index = [&](int column, std::size_t rendition, std::size_t erased) {
    return (static_cast<std::size_t>(column) * states + rendition) * erasedStates + erased;
  };
  std::vector<std::size_t> atRowStart(states, kNever);
  // The first row starts in the unknown rendition at no cost; later rows start from what the row
  // before left behind.
  atRowStart[0] = 0;
  for (int row = 0; row < kRows; ++row) {
    std::vector<std::size_t> cost(static_cast<std::size_t>(kColumns + 1) * states * erasedStates,
                                  kNever);
    // Every row starts with erased state 0: nothing is known about its contents, so no blank can
    // be passed until something has been erased.
    for (std::size_t r = 0; r < states; ++r) cost[index(0, r, 0)] = atRowStart[r];
    const auto relax = [&](int column, std::size_t rendition, std::size_t erased,
                           std::size_t value) {
      std::size_t& slot = cost[index(column, rendition, erased)];
      slot = std::min(slot, value);
    };
    const auto backgroundOf = [&](std::size_t erased) { return backgrounds[erased - 1]; };
    // A background not in the list gives backgrounds.size() + 1: with two backgrounds a miss
    // yields 3, which the caller recognises as beyond the last state.
    const auto erasedIndex = [&](int background) {
      return static_cast<std::size_t>(
                 std::find(backgrounds.begin(), backgrounds.end(), background) -
                 backgrounds.begin()) +
             1;
    };
    for (int column = 0; column < kColumns; ++column) {
      const int cell = row * kColumns + column;
      // Erasing to the end of the line here, from any state of this column.
      if (!terminal.clearToEnd.empty()) {
        // This step stays in its column, so it runs before the loop below, which carries the
        // states on to later columns. A state it improves there is then used at once.
        for (std::size_t r = 0; r < states; ++r) {
          for (std::size_t e = 0; e < erasedStates; ++e) {
            const std::size_t value = cost[index(column, r, e)];
            if (value >= kNever) continue;
            for (std::size_t to = 0; to < count; ++to) {
              int background = 0;
              if (!erasesTo(to, background)) continue;
              const std::size_t eb = erasedIndex(background);
              if (eb > backgrounds.size()) continue;  // gives no blank of this screen
              // The new erased state replaces the old one, because this erase covers the whole
              // rest of the line.
              relax(column, to + 1, eb, value + change[r][to] + terminal.clearToEnd.size());
            }
          }
        }
      }
      for (std::size_t r = 0; r < states; ++r) {
        for (std::size_t e = 0; e < erasedStates; ++e) {
          const std::size_t value = cost[index(column, r, e)];
          if (value >= kNever) continue;
          // Written in its rendition.
          const auto s = static_cast<std::size_t>(style[cell]);
          // The erased state is kept: writing a cell does not disturb the blanks to its right.
          relax(column + 1, s + 1, e, value + change[r][s] + glyph[cell]);
          if (!erasable[cell]) continue;
          // Passed: the line erased on its background already.
          const int background = terminal.backColourErase
                                     ? renditions[static_cast<std::size_t>(style[cell])].background
                                     : -1;
          // A blank may be passed only if the line was erased on just this background; with e at 0
          // there is nothing to rely on.
          if (e != 0 && backgroundOf(e) == background) {
            int end = column;
            while (end + 1 < kColumns && erasable[cell + end + 1 - column] &&
                   (terminal.backColourErase
                        ? renditions[static_cast<std::size_t>(style[cell + end + 1 - column])]
                              .background
                        : -1) == background) {
              ++end;
            }
            for (int n = 1; column + n - 1 <= end; ++n) {
              // Reaching the end of the row needs no move, because what follows is a carriage
              // return. From column 75 of 80, passing five blanks costs 0, but passing four costs
              // right[4].
              const std::size_t move =
                  column + n == kColumns ? 0 : right[static_cast<std::size_t>(n)];
              if (move < kNever) relax(column + n, r, e, value + move);
            }
          }
          // Erased by a count, then passed.
          if (terminal.eraseChars.empty()) continue;
          for (std::size_t to = 0; to < count; ++to) {
            int erasesOn = 0;
            if (!erasesTo(to, erasesOn) || erasesOn != background) continue;
            // The run grows by one cell per turn and the earlier ones have passed the test, so the
            // first unsuitable cell ends the loop.
            for (int n = 1; column + n <= kColumns; ++n) {
              const int last = cell + n - 1;
              const int lastBackground =
                  terminal.backColourErase
                      ? renditions[static_cast<std::size_t>(style[last])].background
                      : -1;
              if (!erasable[last] || lastBackground != background) break;
              // Erasing by count does not move the cursor, so the step over the blanks is paid for
              // too, except at the end of the row.
              const std::size_t move =
                  column + n == kColumns ? 0 : right[static_cast<std::size_t>(n)];
              if (move >= kNever) continue;
              // The erased state stays e, since the rest of the line beyond the count is
              // untouched.
              relax(column + n, to + 1, e,
                    value + change[r][to] + erase[static_cast<std::size_t>(n)] + move);
            }
          }
        }
      }
    }
    // Refilled for the next row with the least cost per rendition, whatever the line was erased
    // with. The line end is added after all rows but the last, so the screen is not pushed up by
    // an extra line.
    std::fill(atRowStart.begin(), atRowStart.end(), kNever);
    for (std::size_t r = 0; r < states; ++r) {
      for (std::size_t e = 0; e < erasedStates; ++e) {
        const std::size_t value = cost[index(kColumns, r, e)];
        if (value < kNever) {
          atRowStart[r] = std::min(atRowStart[r], value + (row + 1 < kRows ? lineEnd : 0));
        }
      }
    }
  }
  std::size_t best = kNever;
  // The rendition left on does not matter, as the closing sequence is the same from all of them.
  for (std::size_t r = 0; r < states; ++r) best = std::min(best, atRowStart[r]);
  // All modes off with the terminal's own colours, then back to the cursor.
  std::size_t end = 0;
  if (!terminal.allOff.empty()) {
    end += joinRenditions({terminal.allOff, terminal.colours > 0 ? terminal.originalColours : ""})
               .size();
  }
  end += terminal.carriageReturn.empty() ? 1 : terminal.carriageReturn.size();
  // Printing ends on the last row, so the distance up is counted from there; a cursor on that row
  // needs no vertical move.
  const int up = kRows - cursor.row;
  if (up > 0) {
    std::size_t byUp =
        terminal.cursorUpBy.empty() ? kNever : parameterised(terminal.cursorUpBy, up).size();
    if (!terminal.cursorUp.empty()) {
      byUp = std::min(byUp, terminal.cursorUp.size() * static_cast<std::size_t>(up));
    }
    if (byUp < kNever) end += byUp;
  }
  // The carriage return has put the cursor in column 1, so a cursor in column 23 needs right[22],
  // and one in column 1 nothing.
  if (cursor.column > 1) end += right[static_cast<std::size_t>(cursor.column - 1)];
  return best + end;
}

}  // namespace marqueon::bench
