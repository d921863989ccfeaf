#include "app/numeric_prompt.h"

#include <cstdint>
#include <string>

#include "screen/console.h"

namespace marqueon {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

PromptValue parsePromptLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {0, false};
  const std::size_t last = line.find_last_not_of(' ');
  const std::string_view text = line.substr(first, last - first + 1);

  std::size_t position = 0;
  bool negative = false;
  if (text[position] == '+' || text[position] == '-') {
    negative = text[position] == '-';
    ++position;
  }
  // The whole part, kept exactly up to a bound well past the range.
  constexpr std::int64_t kBeyondRange = 1'000'000;
  std::int64_t whole = 0;
  int digits = 0;
  for (; position < text.size() && isDigit(text[position]); ++position, ++digits) {
    whole = whole * 10 + (text[position] - '0');
    if (whole > kBeyondRange) whole = kBeyondRange;
  }
  // The fraction only decides the rounding: above, below or exactly a half.
  int firstFraction = 0;
  bool restNonZero = false;
  if (position < text.size() && text[position] == '.') {
    ++position;
    bool firstDigit = true;
    for (; position < text.size() && isDigit(text[position]); ++position, ++digits) {
      const int digit = text[position] - '0';
      if (firstDigit) {
        firstFraction = digit;
        firstDigit = false;
      } else if (digit != 0) {
        restNonZero = true;
      }
    }
  }
  if (digits == 0 || position != text.size()) return {std::nullopt, false};

  const bool roundUp = firstFraction > 5 || (firstFraction == 5 && (restNonZero || whole % 2 == 1));
  if (roundUp) ++whole;
  const std::int64_t value = negative ? -whole : whole;
  if (value < -32768 || value > 32767) return {std::nullopt, true};
  return {static_cast<int>(value), false};
}

int inputNumber(Console& console, std::string_view prompt) {
  for (;;) {
    console.printText(std::string(prompt) + "? ", false);
    const PromptValue typed = parsePromptLine(console.readLine());
    if (typed.value) return *typed.value;
    if (typed.overflow) console.printText("Overflow", true);
    console.printText("Redo from start", true);
  }
}

}  // namespace marqueon
