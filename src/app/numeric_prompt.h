// The console's number input: the prompt, "?" and a blank, one line read with
// the line editor, and "Redo from start" (after "Overflow" when the number is
// out of range) until the line holds one number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marqueon {

class Console;

// What a typed line holds: the whole number (read as scanNumber reads it:
// sign, digits, fraction, exponent, rounded halves to even), nullopt when the
// line holds anything but one number with blanks around it, or `overflow`
// when the number lies outside -32768..32767. An empty line is 0.
struct PromptValue {
  std::optional<int> value;
  bool overflow = false;
};
PromptValue parsePromptLine(std::string_view line);

int inputNumber(Console& console, std::string_view prompt);

}  // namespace marqueon
