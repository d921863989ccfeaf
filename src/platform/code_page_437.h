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
// One character as UTF-8.
std::string utf8(char32_t character);

// UTF-8 to code page 437 bytes when every character has a byte. Otherwise
// nullopt, and *missing (when given) receives the first character that has
// none, or U+FFFD where the text is not UTF-8 (RFC 3629: an overlong form,
// a surrogate or a value past U+10FFFF is not UTF-8 either). Control characters (U+0000 to
// U+001F, U+007F) have no byte: the code page shows glyphs in their places.
std::optional<std::string> utf8ToCp437Exactly(std::string_view text, char32_t* missing = nullptr);
// UTF-8 to code page 437 bytes for the screen, whatever the text holds: a
// character the code page lacks, a control character and a byte that is not
// UTF-8 each become "?".
std::string utf8ToCp437Shown(std::string_view text);

}  // namespace marqueon
