/*
 * Converts text between code page 437 bytes and Unicode or UTF-8. One table indexed by byte gives
 * the glyphs, and the map for the other direction is built from it on first use. Output to UTF-8
 * looks each byte up and encodes its glyph; input from UTF-8 is decoded one character at a time
 * and then looked up in the map. The two input functions share that decoder and differ only in
 * what they do with a character that has no byte: one gives up, the other puts a question mark.
 */
#include "platform/code_page_437.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace marqueon {
namespace {

// The position is the byte value, so the order must not change and every byte needs an entry.
// Bytes 0, 32 and 255 all hold the blank, so turning them into text and back gives 32 for each.
constexpr std::array<char32_t, 256> kGlyphs = {
    U' ', U'☺', U'☻',  U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○',  U'◙', U'♂', U'♀', U'♪', U'♫',
    U'☼', U'►', U'◄',  U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑',  U'↓', U'→', U'←', U'∟', U'↔',
    U'▲', U'▼', U' ',  U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',',
    U'-', U'.', U'/',  U'0', U'1', U'2', U'3', U'4', U'5', U'6',  U'7', U'8', U'9', U':', U';',
    U'<', U'=', U'>',  U'?', U'@', U'A', U'B', U'C', U'D', U'E',  U'F', U'G', U'H', U'I', U'J',
    U'K', U'L', U'M',  U'N', U'O', U'P', U'Q', U'R', U'S', U'T',  U'U', U'V', U'W', U'X', U'Y',
    U'Z', U'[', U'\\', U']', U'^', U'_', U'`', U'a', U'b', U'c',  U'd', U'e', U'f', U'g', U'h',
    U'i', U'j', U'k',  U'l', U'm', U'n', U'o', U'p', U'q', U'r',  U's', U't', U'u', U'v', U'w',
    U'x', U'y', U'z',  U'{', U'|', U'}', U'~', U'⌂', U'Ç', U'ü',  U'é', U'â', U'ä', U'à', U'å',
    U'ç', U'ê', U'ë',  U'è', U'ï', U'î', U'ì', U'Ä', U'Å', U'É',  U'æ', U'Æ', U'ô', U'ö', U'ò',
    U'û', U'ù', U'ÿ',  U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  U'á', U'í', U'ó', U'ú', U'ñ',
    U'Ñ', U'ª', U'º',  U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«',  U'»', U'░', U'▒', U'▓', U'│',
    U'┤', U'╡', U'╢',  U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜',  U'╛', U'┐', U'└', U'┴', U'┬',
    U'├', U'─', U'┼',  U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠',  U'═', U'╬', U'╧', U'╨', U'╤',
    U'╥', U'╙', U'╘',  U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█',  U'▄', U'▌', U'▐', U'▀', U'α',
    U'ß', U'Γ', U'π',  U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω',  U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥',  U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙',  U'·', U'√', U'ⁿ', U'²', U'■',
    U' ',
};

// Built once, at the first call, and never freed, so the reference stays valid until the process
// ends.
const std::unordered_map<char32_t, std::uint8_t>& reverseMap() {
  static const auto* map = [] {
    auto* built = new std::unordered_map<char32_t, std::uint8_t>();
    // Walk down so that the lowest byte wins for the blank (0, 32 and 255).
    for (int byte = 255; byte >= 0; --byte) {
      (*built)[kGlyphs[static_cast<std::size_t>(byte)]] = static_cast<std::uint8_t>(byte);
    }
    (*built)[U' '] = 32;
    (*built)[U'\u00A0'] = 255;
    // Common look-alikes typed on modern keyboards.
    built->emplace(U'β', 0xE1);
    // emplace leaves an existing entry alone, so a look-alike cannot displace a glyph of the
    // table. These entries work one way only: β gives 0xE1, which reads back as ß.
    built->emplace(U'Ω', 0xEA);
    built->emplace(U'∑', 0xE4);
    built->emplace(U'μ', 0xE6);
    return built;
  }();
  return *map;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) {
  return kGlyphs[byte];
}

// Control characters find nothing here, because the table holds glyphs such as ☺ in their places.
std::optional<std::uint8_t> unicodeToCp437(char32_t character) {
  const auto& map = reverseMap();
  auto found = map.find(character);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// The lead byte tells the length and each further byte carries six bits: é (U+00E9) becomes C3 A9.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string cp437ToUtf8(std::string_view bytes) {
  // Plain ASCII, as most fields are, is the same text in both.
  if (std::all_of(bytes.begin(), bytes.end(), [](char byte) {
        // The cast matters where char is signed, since bytes from 0x80 up would be negative. Bytes
        // 1 to 31 fail the comparison because their glyphs are not ASCII.
        const auto code = static_cast<std::uint8_t>(byte);
        return code < 0x80 && cp437ToUnicode(code) == code;
      })) {
    return std::string(bytes);
  }
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    const char32_t c = cp437ToUnicode(static_cast<std::uint8_t>(byte));
    // Plain ASCII, as most of a record is, is copied as it is.
    if (c == static_cast<std::uint8_t>(byte) && c < 0x80) {
      out += byte;
    } else {
      out += utf8(c);
    }
  }
  return out;
}

namespace {

constexpr char32_t kNotUtf8 = U'\uFFFD';

// The character that starts at text[i]; i moves past it. Bytes that do not
// make a well-formed character (RFC 3629: no overlong form, no surrogate,
// nothing past U+10FFFF) give kNotUtf8: a form no encoder makes is never
// taken for the character it would spell (an overlong "/" must not become a
// "/").
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  auto lead = static_cast<unsigned char>(text[i]);
  char32_t c = 0;
  std::size_t length = 1;
  if (lead < 0x80) {
    c = lead;
  } else if ((lead >> 5) == 6) {
    c = lead & 0x1F;
    length = 2;
  } else if ((lead >> 4) == 14) {
    c = lead & 0x0F;
    length = 3;
  } else {
    c = lead & 0x07;
    length = 4;
  }
  // The last branch above also takes stray continuation bytes and leads from 0xF8 up; they are
  // refused here, as is a sequence cut off by the end of the text.
  bool wellFormed = !((lead >> 6) == 2 || lead >= 0xF8) && i + length <= text.size();
  for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
    auto next = static_cast<unsigned char>(text[i + k]);
    if ((next >> 6) != 2) wellFormed = false;
    c = (c << 6) | (next & 0x3F);
  }
  // For a cut-off sequence this can pass the end of the text, so callers must test i < text.size()
  // before each call.
  i += length;
  // The least value each length may carry; below it the form is overlong.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 AF decodes to 0x2F with length 2, which is below 0x80 and so refused.
  const bool encodable = c >= kLeast[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  return wellFormed && encodable ? c : kNotUtf8;
}

}  // namespace

std::optional<std::string> utf8ToCp437Exactly(std::string_view text, char32_t* missing) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = decodeUtf8(text, i);
    auto byte = c == kNotUtf8 ? std::nullopt : unicodeToCp437(c);
    if (!byte) {
      // Written only on failure; on success the caller's variable keeps its value.
      if (missing != nullptr) *missing = c;
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string utf8ToCp437Shown(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = decodeUtf8(text, i);
    auto byte = c == kNotUtf8 ? std::nullopt : unicodeToCp437(c);
    // Each decoding step adds exactly one byte, so a character of several UTF-8 bytes still takes
    // one place on the screen.
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace marqueon
