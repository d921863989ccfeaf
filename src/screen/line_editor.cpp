#include "screen/line_editor.h"

#include <algorithm>

#include "screen/console.h"

namespace marqueon {

namespace {

constexpr std::size_t kRowCells = TextScreen::kColumns;

// Words, for the word moves, are runs of digits and plain letters.
bool isWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

EditKey action(EditAction what) {
  return EditKey{what, 0};
}

EditKey classifyCharacter(std::uint8_t code) {
  switch (code) {
    case 13:
      return action(EditAction::kFinish);
    case 8:
      return action(EditAction::kBackspace);
    case 9:
      return action(EditAction::kTab);
    case 27:
    case 21:  // Ctrl+U
      return action(EditAction::kDeleteLine);
    case 29:  // Ctrl+]
      return action(EditAction::kLeft);
    case 28:  // Ctrl+backslash
      return action(EditAction::kRight);
    case 11:  // Ctrl+K
      return action(EditAction::kHome);
    case 14:  // Ctrl+N
      return action(EditAction::kEnd);
    case 2:  // Ctrl+B
      return action(EditAction::kWordLeft);
    case 6:  // Ctrl+F
      return action(EditAction::kWordRight);
    case 5:  // Ctrl+E
      return action(EditAction::kDeleteToEnd);
    case 18:  // Ctrl+R
      return action(EditAction::kToggleInsert);
    case 3:  // Ctrl+C
      return action(EditAction::kBreak);
    case 10:  // Ctrl+J
    case 20:  // Ctrl+T: no function-key labels to switch
      return action(EditAction::kIgnore);
    case 1:  // Ctrl+A, D, O, P, Q, S, V-Y enter their code as a glyph
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
      return EditKey{EditAction::kEnter, code};
    case 26:
      // Ctrl+Z: 1Ah ends a data file wherever it stands, so a record holding
      // it would cut the collection short at the next start.
      return action(EditAction::kRefuse);
    default:
      // Ctrl+G, Ctrl+L, codes 30 and 31 (cursor up and down on the screen,
      // which a line input does not do) and a bare code 0.
      if (code < 32) return action(EditAction::kRefuse);
      return EditKey{EditAction::kEnter, code};
  }
}

EditKey classifyScanCode(std::uint8_t scanCode) {
  switch (scanCode) {
    case 75:
      return action(EditAction::kLeft);
    case 77:
      return action(EditAction::kRight);
    case 71:
      return action(EditAction::kHome);
    case 79:
      return action(EditAction::kEnd);
    case 115:
      return action(EditAction::kWordLeft);
    case 116:
      return action(EditAction::kWordRight);
    case 117:
      return action(EditAction::kDeleteToEnd);
    case 82:
      return action(EditAction::kToggleInsert);
    case 83:
      return action(EditAction::kDeleteCharacter);
    case 133:  // F11
    case 134:  // F12
      return action(EditAction::kIgnore);
    default:
      if (scanCode >= 59 && scanCode <= 68) return action(EditAction::kIgnore);  // F1-F10
      return action(EditAction::kRefuse);
  }
}

}  // namespace

EditKey classifyEditKey(const std::string& key) {
  if (key.size() == 1) return classifyCharacter(static_cast<std::uint8_t>(key[0]));
  if (key.size() == 2 && key[0] == '\0') return classifyScanCode(static_cast<std::uint8_t>(key[1]));
  if (key.empty()) return action(EditAction::kIgnore);
  return action(EditAction::kRefuse);
}

LineEditor::LineEditor(LineConsole& console) : console_(console) {}

std::string LineEditor::run() {
  // An input that starts beyond column 80 begins on the next row, which it
  // reaches (and, on rows 24 and 25, scrolls to) with its first character.
  const LineConsole::Place start = console_.place();
  offset_ = start.pendingWrap ? kRowCells : static_cast<std::size_t>(start.column - 1);
  segmentRows_ = {start.row};
  console_.setInsertMode(false);
  for (;;) {
    moveCursorTo(position_);
    const std::string key = console_.waitLineKey();
    const EditKey edit = classifyEditKey(key);
    if (edit.action == EditAction::kFinish) break;
    handle(edit);
  }
  console_.setInsertMode(false);
  // The line end is performed from where the cursor stands, inside the text
  // or after it: a long text whose cursor went back up a row scrolls nothing.
  console_.lineEnd();
  return text_;
}

void LineEditor::handle(const EditKey& key) {
  switch (key.action) {
    case EditAction::kLeft:
    case EditAction::kRight:
    case EditAction::kHome:
    case EditAction::kEnd:
    case EditAction::kWordLeft:
    case EditAction::kWordRight:
    case EditAction::kDeleteToEnd:
    case EditAction::kDeleteLine:
      console_.setInsertMode(false);
      break;
    default:
      break;
  }
  const std::size_t size = text_.size();
  switch (key.action) {
    case EditAction::kEnter:
      enter(key.character);
      break;
    case EditAction::kLeft:
      if (position_ > 0) --position_;
      break;
    case EditAction::kRight:
      if (position_ < size) {
        ++position_;
      } else {
        enter(' ');
      }
      break;
    case EditAction::kHome:
      position_ = 0;
      break;
    case EditAction::kEnd:
      position_ = size;
      break;
    case EditAction::kWordLeft: {
      std::size_t at = position_;
      while (at > 0 && !isWordCharacter(text_[at - 1])) --at;
      while (at > 0 && isWordCharacter(text_[at - 1])) --at;
      position_ = at;
      break;
    }
    case EditAction::kWordRight: {
      std::size_t at = position_;
      while (at < size && isWordCharacter(text_[at])) ++at;
      while (at < size && !isWordCharacter(text_[at])) ++at;
      position_ = at;
      break;
    }
    case EditAction::kDeleteToEnd:
      erase(position_, size - position_);
      break;
    case EditAction::kDeleteLine:
      erase(0, size);
      position_ = 0;
      break;
    case EditAction::kBackspace:
      if (position_ > 0) {
        --position_;
        erase(position_, 1);
      } else if (size > 0) {
        erase(0, 1);
      }
      break;
    case EditAction::kDeleteCharacter:
      if (position_ < size) erase(position_, 1);
      break;
    case EditAction::kTab: {
      const std::size_t blanks = 8 - position_ % 8;
      for (std::size_t k = 0; k < blanks; ++k) {
        if (!enter(' ')) break;
      }
      break;
    }
    case EditAction::kToggleInsert:
      console_.setInsertMode(!console_.insertMode());
      break;
    case EditAction::kBreak:
      breakInput();
      break;
    case EditAction::kRefuse:
      refuse();
      break;
    case EditAction::kFinish:
    case EditAction::kIgnore:
      break;
  }
}

bool LineEditor::enter(std::uint8_t character) {
  const char c = static_cast<char>(character);
  if (console_.insertMode()) {
    if (text_.size() >= kMaxLength) {
      refuse();
      return false;
    }
    text_.insert(position_, 1, c);
    drawFrom(position_);
  } else {
    if (position_ == text_.size()) {
      if (text_.size() >= kMaxLength) {
        refuse();
        return false;
      }
      text_.push_back(c);
    } else {
      text_[position_] = c;
    }
    drawCell(position_, character);
  }
  ++position_;
  return true;
}

void LineEditor::erase(std::size_t from, std::size_t count) {
  if (count == 0) return;
  const std::size_t before = text_.size();
  text_.erase(from, count);
  drawFrom(from);
  // Blank only what the text covered; cells further right keep what they show.
  for (std::size_t index = text_.size(); index < before; ++index) drawCell(index, ' ');
}

void LineEditor::drawFrom(std::size_t from) {
  for (std::size_t index = from; index < text_.size(); ++index) {
    drawCell(index, static_cast<std::uint8_t>(text_[index]));
  }
}

void LineEditor::drawCell(std::size_t index, std::uint8_t character) {
  const std::size_t cell = offset_ + index;
  const int row = rowOfSegment(cell / kRowCells);
  if (row < 1) return;  // scrolled off the top
  const int column = static_cast<int>(cell % kRowCells) + 1;
  console_.putCell(row, column, character);
}

int LineEditor::rowOfSegment(std::size_t segment) {
  while (segmentRows_.size() <= segment) {
    // The next row is reached with a line end from the row before: rows 24
    // and 25 scroll rows 1-24 and continue on row 24.
    const int last = segmentRows_.back();
    if (last < LineConsole::kLastScrollRow) {
      segmentRows_.push_back(last + 1);
    } else {
      console_.scrollRegion();
      for (int& row : segmentRows_) {
        if (row <= LineConsole::kLastScrollRow) --row;
      }
      segmentRows_.push_back(LineConsole::kLastScrollRow);
    }
  }
  return segmentRows_[segment];
}

LineEditor::Place LineEditor::placeOf(std::size_t index) const {
  const std::size_t cell = offset_ + index;
  const std::size_t segment = cell / kRowCells;
  if (segment < segmentRows_.size()) {
    return {segmentRows_[segment], static_cast<int>(cell % kRowCells) + 1, false};
  }
  // Just past a full row that the text has not yet run on from.
  return {segmentRows_.back(), TextScreen::kColumns, true};
}

void LineEditor::moveCursorTo(std::size_t index) {
  const Place place = placeOf(index);
  console_.moveTo(LineConsole::Place{std::max(place.row, 1), place.column, place.pendingWrap});
}

void LineEditor::refuse() {
  console_.beep();
}

void LineEditor::breakInput() {
  moveCursorTo(text_.size());
  console_.breakProgram();
}

std::string Console::readLine() {
  return LineEditor(*this).run();
}

}  // namespace marqueon
