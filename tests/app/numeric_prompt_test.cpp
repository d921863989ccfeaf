/*
 * Runs a table of typed lines through parsePromptLine and compares both parts of each result, the
 * number and the overflow flag. Together they separate three outcomes: a number taken, a line that
 * is not one number, and a number that does not fit 16 signed bits. No console or program is
 * needed.
 */
#include "app/numeric_prompt.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace marqueon {
namespace {

// An empty value means the line is refused. In the table overflow is true only with an empty
// value, and it tells a number too large from a malformed line.
struct PromptCase {
  std::string line;
  std::optional<int> value;
  bool overflow;
};

// Halves go to the even neighbour: 49.5 and 50.5 both give 50, and 25e-1, which is 2.5, gives 2.
// The range is judged after rounding, so -32768.5 becomes -32768 and fits, while 32767.5 becomes
// 32768 and overflows. Form comes before size: 99999abc is malformed, not an overflow.
TEST(ParsePromptLine, TakesOneNumberRoundedHalvesToEvenAndRefusesEverythingElse) {
  const std::vector<PromptCase> cases = {
      {"500", 500, false},
      {"  50  ", 50, false},
      {"", 0, false},
      {"   ", 0, false},
      {"+7", 7, false},
      {"-12", -12, false},
      {"0050", 50, false},
      {"499.5", 500, false},
      {"49.5", 50, false},
      {"50.5", 50, false},
      {"50.51", 51, false},
      {"50.4999", 50, false},
      {"50.50000", 50, false},
      {"-2.5", -2, false},
      {"-3.5", -4, false},
      {".5", 0, false},
      {"1.5", 2, false},
      {"7.", 7, false},
      {"32767", 32767, false},
      {"-32768", -32768, false},
      {"-32768.5", -32768, false},
      {"32767.4", 32767, false},
      {"abc", std::nullopt, false},
      {"5,5", std::nullopt, false},
      {"12abc", std::nullopt, false},
      {"1 2", std::nullopt, false},
      // A point alone is a number: 0.
      {".", 0, false},
      {" -. ", 0, false},
      // An exponent, E or D in either case, with its own sign.
      {"1e3", 1000, false},
      {"5E2", 500, false},
      {"5e+2", 500, false},
      {"2.5D2", 250, false},
      {"25e-1", 2, false},
      {"35d-1", 4, false},
      {"0.05E1", 0, false},
      {"0E99999", 0, false},
      {"1E-99999", 0, false},
      {"1e", std::nullopt, false},
      {"1e+", std::nullopt, false},
      {"e3", std::nullopt, false},
      {"1e3.5", std::nullopt, false},
      {"-", std::nullopt, false},
      {"+", std::nullopt, false},
      {"+-5", std::nullopt, false},
      {"1.2.3", std::nullopt, false},
      {"\x01"
       "5",
       std::nullopt, false},
      {"70000", std::nullopt, true},
      {"32768", std::nullopt, true},
      {"32767.5", std::nullopt, true},
      {"-32769", std::nullopt, true},
      {"99999999999999999999999", std::nullopt, true},
      {"1e5", std::nullopt, true},
      {"3.27675E4", std::nullopt, true},
      {"1E99999999999", std::nullopt, true},
      {"99999abc", std::nullopt, false},
  };
  for (const PromptCase& c : cases) {
    const PromptValue parsed = parsePromptLine(c.line);
    EXPECT_EQ(parsed.value, c.value) << "line \"" << c.line << "\"";
    EXPECT_EQ(parsed.overflow, c.overflow) << "line \"" << c.line << "\"";
  }
}

}  // namespace
}  // namespace marqueon
