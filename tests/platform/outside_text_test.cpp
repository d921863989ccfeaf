#include "platform/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace marqueon {
namespace {

TEST(OutsideText, ControlsAndBrokenBytesAreEscaped) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Alien", "Alien"},
      {"Caf\xc3\xa9 \xe2\x96\x88", "Caf\xc3\xa9 \xe2\x96\x88"},
      {"tape,\x1b]0;PWNED\x07\x1b[2J", "tape,\\x1b]0;PWNED\\x07\\x1b[2J"},
      {"a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
      {std::string("t\0i", 3), "t\\x00i"},
      {"\x7f", "\\x7f"},
      {"\xc2\x85 \xc2\x9b", "\\u0085 \\u009b"},
      {"C:\\DOS", "C:\\DOS"},
      {"\xe9t\xe9", "\\xe9t\\xe9"},  // Latin-1
      {"A\xc0\xaf"
       "B",
       "A\\xc0\\xafB"},                              // overlong "/"
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // overlong, three bytes
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a lone surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xf0\x9f\x8e\xac", "\xf0\x9f\x8e\xac"},      // U+1F3AC
      {"\xe2\x96", "\\xe2\\x96"},                    // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
    // Holds because a backslash is itself left alone, as in C:\DOS; escaping it would make a
    // second pass grow the text.
    EXPECT_EQ(printableText(c.shown), c.shown) << "made printable twice: " << c.shown;
  }
}

TEST(OutsideText, AMessageOfSeveralLinesKeepsItsLineFeeds) {
  EXPECT_EQ(printableLines("a \x1b[2J\nb\r\n"), "a \\x1b[2J\nb\\x0d\n");
}

// A quoted text keeps its first 60 characters as they show, never half of
// one, and says that the rest is left out.
TEST(OutsideText, AQuotedTextIsCutAfterSixtyCharacters) {
  const std::string sixty(60, 'k');
  const std::string accents = [] {
    std::string text;
    for (int i = 0; i < 70; ++i) text += "\xc3\xa9";
    return text;
  }();
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"title", "title"},
      {sixty, sixty},
      {sixty + "k", sixty + "..."},
      {std::string(900'000, 'k'), sixty + "..."},
      {accents, accents.substr(0, 120) + "..."},  // 60 characters of two bytes
      {std::string(58, 'k') + "\x1b[2J", std::string(58, 'k') + "\\x1b..."},  // an escape whole
      {std::string(59, 'k') + "\xff", std::string(59, 'k') + "\\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedText(c.text), c.quoted) << c.text.substr(0, 80);
}

}  // namespace
}  // namespace marqueon
