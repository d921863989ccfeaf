// What the fuzz targets share: the input as text, and the way a broken rule is
// reported. A broken rule prints what was expected and the input, then traps,
// so that the fuzzer (or the replay test) stops there and keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace marqueon::fuzz {

inline std::string_view inputText(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string_view()
                   : std::string_view(reinterpret_cast<const char*>(data), size);
}

// The bytes as a C string literal, so that a report can be pasted into a test.
inline std::string escaped(std::string_view bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
      text += "\"\"";  // ends the escape, so that a following hex digit stays a character
    }
  }
  text += '"';
  return text;
}

[[noreturn]] inline void brokenRule(std::string_view rule, std::string_view input) {
  std::fprintf(stderr, "broken rule: %.*s\ninput (%zu bytes): %s\n", static_cast<int>(rule.size()),
               rule.data(), input.size(), escaped(input).c_str());
  std::fflush(stderr);
  __builtin_trap();
}

inline void check(bool holds, std::string_view rule, std::string_view input) {
  if (!holds) brokenRule(rule, input);
}

}  // namespace marqueon::fuzz
