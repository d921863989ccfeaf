// The one table of code page 437: the glyph of every byte as Unicode, and the
// reverse map built from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marqueon {

// The glyph that the PC display shows for the byte (0 and 255 show as blanks).
char32_t cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is the character, if code page 437 has it. Plain ASCII
// maps to itself; a blank maps to 32.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);
// The glyphs of the bytes, as UTF-8.
std::string cp437ToUtf8(std::string_view bytes);
// UTF-8 to code page 437 bytes; a character the code page lacks becomes '?'.
std::string utf8ToCp437(std::string_view text);
// One character as UTF-8.
std::string utf8(char32_t character);

}  // namespace marqueon
