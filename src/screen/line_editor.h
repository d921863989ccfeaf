// The line editor behind Console::readLine: one line of up to 255 characters
// typed at the cursor, with overwrite and insert mode, word moves, deletions
// and the keys that only ring the bell. The text is echoed under the printing
// rules: it runs on into the next row past column 80, and a row beyond row 24
// scrolls rows 1-24.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marqueon {

class LineConsole;

// What a key does in the line editor.
enum class EditAction {
  kTypeCharacter,    // a character typed: it goes into the text at the cursor
  kLeft,             // Left, Ctrl+]
  kRight,            // Right, Ctrl+\ (at the end it types a blank)
  kHome,             // Home, Ctrl+K
  kEnd,              // End, Ctrl+N
  kWordLeft,         // Ctrl+Left, Ctrl+B
  kWordRight,        // Ctrl+Right, Ctrl+F
  kDeleteToEnd,      // Ctrl+End, Ctrl+E
  kDeleteLine,       // Escape, Ctrl+U
  kBackspace,        // Backspace, Ctrl+H
  kDeleteCharacter,  // Delete
  kTab,              // Tab, Ctrl+I
  kToggleInsert,     // Insert, Ctrl+R
  kFinish,           // Enter, Ctrl+M
  kBreak,            // Ctrl+C
  kIgnore,           // F1-F12, Ctrl+J, Ctrl+T: nothing happens
  kRefuse,           // every other key: the bell, nothing changes
};

struct EditKey {
  EditAction action = EditAction::kIgnore;
  std::uint8_t character = 0;  // for kTypeCharacter
};

// How the editor reads a key text (one character, or code 0 and a scan code).
EditKey classifyEditKey(const std::string& key);

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  explicit LineEditor(LineConsole& console);
  // Reads keys until Enter and returns the text; the cursor ends in column 1
  // of the row after the one it stood on at Enter. Ctrl+C shows "*Break*" and throws ProgramExit.
  std::string run();

 private:
  struct Place {
    int row;
    int column;
    bool pendingWrap;  // beyond column 80 of that row, the next row not yet reached
  };

  void handle(const EditKey& key);
  // Puts the character into the text at the cursor (inserted or written
  // over, by the insert mode); false, with the bell, when the text is full.
  bool typeCharacter(std::uint8_t character);
  void erase(std::size_t from, std::size_t count);
  void drawFrom(std::size_t from);
  void drawCell(std::size_t index, std::uint8_t character);
  int rowOfSegment(std::size_t segment);
  Place placeOf(std::size_t index) const;
  void moveCursorTo(std::size_t index);
  void refuse();
  void breakInput();

  LineConsole& console_;
  std::string text_;
  std::size_t position_ = 0;
  // Cells from the start of the first row's segment to the text's first
  // character: the start column - 1, or 80 when the input starts beyond the
  // end of a row.
  std::size_t offset_ = 0;
  // The screen row that each 80-cell segment of the text stands on now; a
  // scroll moves them up. Only the rows the text has reached are listed.
  std::vector<int> segmentRows_;
};

}  // namespace marqueon
