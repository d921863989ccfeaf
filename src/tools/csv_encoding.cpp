#include "tools/csv_encoding.h"

#include <array>
#include <cstdint>
#include <utility>

namespace marqueon {

namespace {

// The characters Windows-1252 gives the bytes 80h to 9Fh, where Latin-1 has
// its control characters.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 27> kWindows1252 = {{
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
}};

// The next character of well-formed UTF-8 at AT, which moves past it; none
// where the bytes are no such character.
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  const int length = lead < 0x80                    ? 1
                     : lead >= 0xC2 && lead <= 0xDF ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
  char32_t character = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(text[at + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    character = (character << 6) | (next & 0x3F);
  }
  // No overlong form, no surrogate, nothing past U+10FFFF.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < kShortest[length] || (character >= 0xD800 && character <= 0xDFFF) ||
      character > 0x10FFFF) {
    return std::nullopt;
  }
  at += static_cast<std::size_t>(length);
  return character;
}

// The byte that Latin-1 or Windows-1252 reads as the character.
std::optional<std::uint8_t> byteOf(char32_t character) {
  if (character <= 0xFF) return static_cast<std::uint8_t>(character);
  for (const auto& [shown, byte] : kWindows1252) {
    if (shown == character) return byte;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> textBeforeLatin1Reading(std::string_view text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> character = nextCharacter(text, at);
    if (!character) return std::nullopt;
    const std::optional<std::uint8_t> byte = byteOf(*character);
    if (!byte) return std::nullopt;  // a character no such reading makes
    bytes += static_cast<char>(*byte);
  }
  // The bytes must be UTF-8 again, with at least one character beyond ASCII.
  bool beyondAscii = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::optional<char32_t> character = nextCharacter(bytes, at);
    if (!character) return std::nullopt;
    beyondAscii = beyondAscii || *character >= 0x80;
  }
  if (!beyondAscii) return std::nullopt;
  return bytes;
}

}  // namespace marqueon
