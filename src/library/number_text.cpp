#include "library/number_text.h"

#include <cstdint>

namespace marqueon {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Far beyond any exponent that can still give a 16-bit value.
constexpr std::int64_t kExponentBound = 100000;

}  // namespace

std::string numberText(int value) {
  long long wide = value;
  std::string text = wide < 0 ? "-" : " ";
  text += std::to_string(wide < 0 ? -wide : wide);
  text += ' ';
  return text;
}

ScannedNumber scanNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // The mantissa's digits without their point, and how many stood before it.
  std::string digits;
  std::int64_t beforePoint = 0;
  bool mantissa = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    digits += text[i];
    mantissa = true;
  }
  beforePoint = static_cast<std::int64_t>(digits.size());
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa = true;
    for (; i < text.size() && isDigit(text[i]); ++i) digits += text[i];
  }
  if (!mantissa) return {};

  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool exponentNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exponentNegative = text[j] == '-';
      ++j;
    }
    if (j < text.size() && isDigit(text[j])) {
      for (; j < text.size() && isDigit(text[j]); ++j) {
        if (exponent < kExponentBound) exponent = exponent * 10 + (text[j] - '0');
      }
      if (exponentNegative) exponent = -exponent;
      i = j;
    }
  }

  ScannedNumber number;
  number.length = i;
  // Leading zeros carry no value: without them the first digit is not 0.
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) return number;  // zero, whatever the exponent
  digits.erase(0, firstSignificant);
  // How many of the digits make the whole part (negative: the value is below 0.1).
  const std::int64_t wholeDigits =
      beforePoint - static_cast<std::int64_t>(firstSignificant) + exponent;
  // Six or more whole digits, the first not 0, are at least 100000.
  if (wholeDigits > 5) {
    number.overflow = true;
    return number;
  }
  std::int64_t whole = 0;
  for (std::int64_t k = 0; k < wholeDigits; ++k) {
    const auto at = static_cast<std::size_t>(k);
    whole = whole * 10 + (at < digits.size() ? digits[at] - '0' : 0);
  }
  // The first digit after the whole part decides, the rest only breaks a tie.
  if (wholeDigits >= 0 && static_cast<std::size_t>(wholeDigits) < digits.size()) {
    const auto at = static_cast<std::size_t>(wholeDigits);
    const char next = digits[at];
    const bool restNonZero = digits.find_first_not_of('0', at + 1) != std::string::npos;
    if (next > '5' || (next == '5' && (restNonZero || whole % 2 == 1))) ++whole;
  }
  const std::int64_t value = negative ? -whole : whole;
  if (value < -32768 || value > 32767) {
    number.overflow = true;
    return number;
  }
  number.value = static_cast<int>(value);
  return number;
}

}  // namespace marqueon
