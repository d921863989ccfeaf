/*
 * Asks for a whole number until a line holds one. The parser sorts a line into value, refusal or
 * overflow, and the prompt loop picks its messages by that result.
 */
#include "app/numeric_prompt.h"

#include <string>

#include "library/number_text.h"
#include "screen/console.h"

namespace marqueon {

PromptValue parsePromptLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  // A line of blanks counts as 0, like an empty one.
  if (first == std::string_view::npos) return {0, false};
  const std::size_t last = line.find_last_not_of(' ');
  const std::string_view text = line.substr(first, last - first + 1);
  // The number must be all there is between the blanks.
  const ScannedNumber number = scanNumber(text);
  // For "12X" the scan covers 2 of 3 characters, so the line is refused.
  if (number.length == 0 || number.length != text.size()) return {std::nullopt, false};
  if (number.overflow) return {std::nullopt, true};
  return {number.value, false};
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
