#include "screen/line_editor.h"

#include <algorithm>

#include "platform/key_texts.h"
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

struct KeyAction {
  std::string key;
  EditAction action;
};

// The keys that do something of their own in a line input.
const std::vector<KeyAction>& editingKeys() {
  using keys::ctrl;
  static const std::vector<KeyAction> table = {
      {keys::kEnter, EditAction::kFinish},
      {keys::kBackspace, EditAction::kBackspace},
      {keys::kTab, EditAction::kTab},
      {keys::kEscape, EditAction::kDeleteLine},
      {ctrl('U'), EditAction::kDeleteLine},
      {keys::kLeft, EditAction::kLeft},
      {ctrl(']'), EditAction::kLeft},
      {keys::kRight, EditAction::kRight},
      {ctrl('\\'), EditAction::kRight},
      {keys::kHome, EditAction::kHome},
      {ctrl('K'), EditAction::kHome},
      {keys::kEnd, EditAction::kEnd},
      {ctrl('N'), EditAction::kEnd},
      {keys::kCtrlLeft, EditAction::kWordLeft},
      {ctrl('B'), EditAction::kWordLeft},
      {keys::kCtrlRight, EditAction::kWordRight},
      {ctrl('F'), EditAction::kWordRight},
      {keys::kCtrlEnd, EditAction::kDeleteToEnd},
      {ctrl('E'), EditAction::kDeleteToEnd},
      {keys::kInsert, EditAction::kToggleInsert},
      {ctrl('R'), EditAction::kToggleInsert},
      {keys::kDelete, EditAction::kDeleteCharacter},
      {ctrl('C'), EditAction::kBreak},
      {ctrl('J'), EditAction::kIgnore},
      {ctrl('T'), EditAction::kIgnore},  // no function-key labels to switch
      // Ctrl+Z: 1Ah ends a data file wherever it stands, so a record holding
      // it would cut the collection short at the next start.
      {ctrl('Z'), EditAction::kRefuse},
  };
  return table;
}

// The control characters that are entered as their glyph.
bool entersGlyph(const std::string& key) {
  for (char letter : {'A', 'D', 'O', 'P', 'Q', 'S', 'V', 'W', 'X', 'Y'}) {
    if (key == keys::ctrl(letter)) return true;
  }
  return false;
}

bool isFunctionKey(const std::string& key) {
  for (int number = 1; number <= 12; ++number) {
    if (key == keys::functionKey(number)) return true;
  }
  return false;
}

}  // namespace

EditKey classifyEditKey(const std::string& key) {
  if (key.empty()) return action(EditAction::kIgnore);
  for (const KeyAction& named : editingKeys()) {
    if (key == named.key) return action(named.action);
  }
  if (isFunctionKey(key)) return action(EditAction::kIgnore);
  if (key.size() != 1) return action(EditAction::kRefuse);
  const auto code = static_cast<std::uint8_t>(key[0]);
  // Every other control character rings the bell: Ctrl+G, Ctrl+L, codes 30
  // and 31 (cursor up and down on the screen, which a line input does not
  // do) and a bare code 0.
  if (code < 32 && !entersGlyph(key)) return action(EditAction::kRefuse);
  return EditKey{EditAction::kTypeCharacter, code};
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
    case EditAction::kTypeCharacter:
      typeCharacter(key.character);
      break;
    case EditAction::kLeft:
      if (position_ > 0) --position_;
      break;
    case EditAction::kRight:
      if (position_ < size) {
        ++position_;
      } else {
        typeCharacter(' ');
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
        if (!typeCharacter(' ')) break;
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

bool LineEditor::typeCharacter(std::uint8_t character) {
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
