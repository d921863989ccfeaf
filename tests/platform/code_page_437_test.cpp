#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace marqueon {
namespace {

// Only the forms RFC 3629 allows are UTF-8 text: the shortest form of a
// value up to U+10FFFF that is no surrogate. Anything else is refused as a
// Latin-1 byte is, never read as the character its bits would spell.
TEST(CodePage437, OnlyWellFormedUtf8IsText) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> bytes;  // nullopt: not UTF-8 text
  } cases[] = {
      {"plain ASCII", "A/B", "A/B"},
      {"e acute, two bytes", "Caf\xC3\xA9", "Caf\x82"},
      {"a box line, three bytes", "\xE2\x95\x90", "\xCD"},
      {"a Latin-1 byte", "Caf\xE9", std::nullopt},
      {"overlong slash, two bytes",
       "A\xC0\xAF"
       "B",
       std::nullopt},
      {"overlong NUL, two bytes", "\xC0\x80", std::nullopt},
      {"overlong e acute, C1 lead", "\xC1\xA9", std::nullopt},
      {"overlong slash, three bytes", "\xE0\x80\xAF", std::nullopt},
      {"overlong e acute, three bytes", "\xE0\x83\xA9", std::nullopt},
      {"overlong slash, four bytes", "\xF0\x80\x80\xAF", std::nullopt},
      {"overlong box line, four bytes", "\xF0\x82\x95\x90", std::nullopt},
      {"lone high surrogate", "\xED\xA0\x80", std::nullopt},
      {"lone low surrogate", "\xED\xBF\xBF", std::nullopt},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"an F5 lead", "\xF5\x80\x80\x80", std::nullopt},
      {"a cut sequence", "\xC3", std::nullopt},
      {"a stray continuation byte", "\xA9", std::nullopt},
  };
  for (const Case& c : cases) {
    char32_t missing = 0;
    EXPECT_EQ(utf8ToCp437Exactly(c.text, &missing), c.bytes) << c.what;
    if (!c.bytes) {
      EXPECT_EQ(missing, U'\uFFFD') << c.what;
    }
  }
  // The largest values of each length are still characters (U+10FFFF and
  // U+FFFF have no glyph, so they are "missing", not "not UTF-8").
  char32_t missing = 0;
  EXPECT_FALSE(utf8ToCp437Exactly("\xF4\x8F\xBF\xBF", &missing));
  EXPECT_EQ(missing, U'\U0010FFFF');
  EXPECT_FALSE(utf8ToCp437Exactly("\xEF\xBF\xBF", &missing));
  EXPECT_EQ(missing, U'\uFFFF');
}

}  // namespace
}  // namespace marqueon
