#include "support/screen_picture.h"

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
    screen.cell(number) = Cell{character, attribute};
  }
}

}  // namespace marqueon::testing
