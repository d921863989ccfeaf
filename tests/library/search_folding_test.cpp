#include "library/search_folding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page_437.h"

namespace marqueon {
namespace {

std::string foldedUtf8(const std::string& utf8) {
  return searchFolded(*utf8ToCp437Exactly(utf8));
}

TEST(SearchFolding, EveryLetterOfTheCodePageFoldsToItsPlainSmallLetters) {
  struct Case {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Amélie", "amelie"},
      {"Señor Ñandú", "senor nandu"},
      {"ÇçüÜéÉâäÄàåÅêëèïîì", "ccuueeaaaaaaeeeiii"},
      {"ôöÖòûùÿáíóú", "oooouuyaiou"},
      {"Straße", "strasse"},
      {"Æsop æther", "aesop aether"},
      {"ƒ ª º", "f a o"},
      {"ΣΩσ", "σΩσ"},  // sigma's two cases; a letter with one case stays
      // Not letters: they stay as they are.
      {"¢£¥₧ 1:42 ░▒ -.", "¢£¥₧ 1:42 ░▒ -."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUtf8(foldedUtf8(c.text)), c.folded) << c.text;
  }
  // A capital the code page lacks is looked for in its small form.
  EXPECT_EQ(searchFoldedText("SEÑOR ÑANDÚ"), "senor nandu");
  EXPECT_EQ(searchFoldedText("ÀÈÌÒÙ"), "aeiou");
  EXPECT_EQ(searchFoldedText("€"), std::nullopt);
  EXPECT_EQ(searchFoldedText("Õ"), std::nullopt);  // neither õ
  std::string out = "x";
  appendSearchFolded("\xE1", out);  // ß
  EXPECT_EQ(out, "xss");
}

}  // namespace
}  // namespace marqueon
