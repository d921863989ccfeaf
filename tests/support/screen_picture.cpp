/*
 * Turns stretches of a screen into strings that tests can compare, and builds a record full of
 * control codes. withStandIns and standInsReplaced apply one table in opposite directions, first
 * to a record and then to the screen drawn from it, so that the codes' glyphs can be checked
 * without the codes being acted on.
 */
#include "support/screen_picture.h"

#include <utility>

#include "platform/code_page_437.h"

namespace marqueon::testing {

std::string glyphs(const TextScreen& screen, int row, int column, int length) {
  std::string bytes;
  for (int c = column; c < column + length; ++c) {
    bytes.push_back(static_cast<char>(screen.at(row, c).character));
  }
  return cp437ToUtf8(bytes);
}

std::string attributes(const TextScreen& screen, int row, int column, int length,
                       const std::map<std::uint8_t, char>& legend) {
  std::string picture;
  for (int c = column; c < column + length; ++c) {
    const auto found = legend.find(screen.at(row, c).attribute);
    picture.push_back(found == legend.end() ? '?' : found->second);
  }
  return picture;
}

void fillScreen(TextScreen& screen, std::uint8_t character, std::uint8_t attribute) {
  for (int number = 0; number < TextScreen::kCells; ++number) {
    // cell counts from 0 through the whole screen, unlike at, whose rows and columns start at 1.
    screen.cell(number) = Cell{character, attribute};
  }
}

namespace {

// Each code with the glyph that stands in for it.
constexpr std::pair<char, char> kStandIns[] = {
    {'\x07', '\xe0'}, {'\x09', '\xe1'}, {'\x0a', '\xe2'}, {'\x0b', '\xe3'}, {'\x0c', '\xe4'},
    {'\x1c', '\xe5'}, {'\x1d', '\xe6'}, {'\x1e', '\xe7'}, {'\x1f', '\xe8'},
};

}  // namespace

std::string controlCodeRecord() {
  // The 7 is a literal of its own because a hex escape takes every hex digit that follows: "\x1f7"
  // would be read as one code.
  std::string record = std::string("\x1e\x1f") + "7" +              // tape number
                       "Lou\x0c\x0b\x07\x09Night\x1c\x1d\x1e\x1f";  // title
  record.resize(43, '-');
  record += "\x09R\x0c-";             // rating
  record += "1\x1c\x1d-";             // run time
  record += "Drama\x0b\x0c\x0a----";  // category
  record += "-";                      // column 64
  record += "Ann\x07\x0c.........";   // on loan to
  record += "--";
  return record;
}

std::string withStandIns(std::string_view record) {
  std::string replaced(record);
  for (char& c : replaced) {
    for (const auto& [code, standIn] : kStandIns) {
      if (c == code) c = standIn;
    }
  }
  return replaced;
}

TextScreen standInsReplaced(TextScreen screen) {
  for (int number = 0; number < TextScreen::kCells; ++number) {
    Cell& cell = screen.cell(number);
    for (const auto& [code, standIn] : kStandIns) {
      // The cast matters where char is signed: '\xe0' would be -32 there and never equal the
      // cell's 224.
      if (cell.character == static_cast<std::uint8_t>(standIn)) {
        cell.character = static_cast<std::uint8_t>(code);
      }
    }
  }
  return screen;
}

}  // namespace marqueon::testing
