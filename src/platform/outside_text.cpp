#include "platform/outside_text.h"

namespace marqueon {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the well-formed UTF-8 character at the start of `text`, or 0.
std::size_t characterLength(std::string_view text, char32_t& value) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80) {
    value = lead;
    return 1;
  }
  // C0 and C1 are left out as leads because they could only begin an overlong form.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return 0;
  return length;
}

// Appends the printable form of the first character of TEXT (or its first
// byte, when that starts none) to OUT; returns the rest of TEXT.
std::string_view appendOnePrintable(std::string& out, std::string_view text) {
  char32_t value = 0;
  const std::size_t length = characterLength(text, value);
  if (length == 0) {
    appendByteEscape(out, static_cast<unsigned char>(text[0]));
    return text.substr(1);
  }
  if (value < 0x20 || value == 0x7F) {
    appendByteEscape(out, static_cast<unsigned char>(value));
  } else if (value >= 0x80 && value <= 0x9F) {
    out += "\\u00";
    out += kHex[value >> 4];
    out += kHex[value & 15];
  } else {
    out.append(text.substr(0, length));
  }
  return text.substr(length);
}

// Appends the printable form of TEXT to OUT, character by character, while
// OUT shows fewer than MOST characters; returns what is left of TEXT.
std::string_view appendPrintable(std::string& out, std::string_view text, std::size_t most) {
  std::size_t shown = 0;
  while (!text.empty() && shown < most) {
    const std::size_t before = out.size();
    text = appendOnePrintable(out, text);
    // An escape is ASCII; a character left as it is shows as one.
    shown += out[before] == '\\' ? out.size() - before : 1;
  }
  return text;
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) text = appendOnePrintable(out, text);
  return out;
}

std::string quotedText(std::string_view text) {
  std::string out;
  if (!appendPrintable(out, text, kQuotedCharacters).empty()) out += "...";
  return out;
}

std::string printableLines(std::string_view text) {
  std::string out;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    out += printableText(text.substr(0, end)) + '\n';
    text.remove_prefix(end + 1);
  }
  // The rest after the last line feed gets none added.
  return out + printableText(text);
}

}  // namespace marqueon
