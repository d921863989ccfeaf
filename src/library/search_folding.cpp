/*
 * Turns code page 437 text into the form that searches compare, with one table look-up per byte.
 * The table, built at compile time, gives each byte one or two characters. The core loop writes
 * into memory its caller has sized, and the string versions wrap it. A UTF-8 search text is
 * converted to the code page first, so it folds by the same table.
 */
#include "library/search_folding.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/code_page_437.h"

namespace marqueon {

namespace {

// Each byte's plain small form: one or two characters.
struct Folded {
  std::array<char, 2> text{};
  std::uint8_t length = 1;
};

// The letters of code page 437 beyond ASCII, from 80h on: their plain letters.
constexpr std::pair<unsigned char, const char*> kLetters[] = {
    {0x80, "c"},
    {0x81, "u"},
    {0x82, "e"},
    {0x83, "a"},
    {0x84, "a"},
    {0x85, "a"},
    {0x86, "a"},
    {0x87, "c"},
    {0x88, "e"},
    {0x89, "e"},
    {0x8A, "e"},
    {0x8B, "i"},
    {0x8C, "i"},
    {0x8D, "i"},
    {0x8E, "a"},
    {0x8F, "a"},
    {0x90, "e"},
    {0x91, "ae"},
    {0x92, "ae"},
    {0x93, "o"},
    {0x94, "o"},
    {0x95, "o"},
    {0x96, "u"},
    {0x97, "u"},
    {0x98, "y"},
    {0x99, "o"},
    {0x9A, "u"},
    {0x9F, "f"},
    {0xA0, "a"},
    {0xA1, "i"},
    {0xA2, "o"},
    {0xA3, "u"},
    {0xA4, "n"},
    {0xA5, "n"},
    {0xA6, "a"},
    {0xA7, "o"},
    {0xE1, "ss"},
    // The Greek capital sigma and its small letter.
    {0xE4, "\xE5"},
};

constexpr std::array<Folded, 256> makeTable() {
  std::array<Folded, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    char c = static_cast<char>(byte);
    if (byte >= 'A' && byte <= 'Z') c = static_cast<char>(byte - 'A' + 'a');
    table[static_cast<std::size_t>(byte)].text[0] = c;
  }
  // Laid over the identity and small-letter entries above; a byte in neither group, such as a
  // digit, keeps standing for itself.
  for (const auto& [byte, plain] : kLetters) {
    Folded& entry = table[byte];
    entry.text[0] = plain[0];
    entry.length = plain[1] == '\0' ? 1 : 2;
    if (entry.length == 2) entry.text[1] = plain[1];
  }
  return table;
}

constexpr std::array<Folded, 256> kTable = makeTable();

}  // namespace

// Both characters are written without a test and OUT moves on by the length, so a one-letter
// entry's second byte is overwritten by the next one. The last such byte lies past the returned
// end, which is why room for two per character is needed even for plain text.
char* searchFoldInto(std::string_view cp437, char* out) {
  for (const char c : cp437) {
    const Folded& entry = kTable[static_cast<unsigned char>(c)];
    out[0] = entry.text[0];
    out[1] = entry.text[1];
    out += entry.length;
  }
  return out;
}

void appendSearchFolded(std::string_view cp437, std::string& out) {
  const std::size_t start = out.size();
  // Sized for the worst case, every byte becoming two, then cut back to the end reached.
  out.resize(start + 2 * cp437.size());
  char* end = searchFoldInto(cp437, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string searchFolded(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  appendSearchFolded(cp437, out);
  return out;
}

std::optional<std::string> searchFoldedText(std::string_view utf8) {
  std::optional<std::string> text = utf8ToCp437Exactly(utf8);
  if (!text) {
    // The capitals of U+00C0 to U+00DE (C3 80 to C3 9E, but for the sign
    // U+00D7) in their small form, 20h further on.
    std::string small(utf8);
    for (std::size_t i = 0; i + 1 < small.size(); ++i) {
      const auto next = static_cast<unsigned char>(small[i + 1]);
      // 97h is left out because 20h further on is the division sign, which the code page holds: a
      // search for one sign would find the other.
      if (small[i] == '\xC3' && next >= 0x80 && next <= 0x9E && next != 0x97) {
        small[i + 1] = static_cast<char>(next + 0x20);
      }
    }
    text = utf8ToCp437Exactly(small);
  }
  if (!text) return std::nullopt;
  return searchFolded(*text);
}

}  // namespace marqueon
