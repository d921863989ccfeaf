// Any bytes read as numbers, one after another, the way the data files are
// read. Each read is held against a small model of the reading rules: where
// the number's text starts and ends, what the read consumes, the line ends it
// counts, and the value the text must give (worked out by moving the decimal
// point of the text rather than by the reader's own arithmetic). A read that
// fails must be error 62 at the end and error 6 otherwise, and consume nothing;
// the model then skips the line, as the reader's readLine() does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "library/number_text.h"
#include "library/text_reader.h"
#include "platform/runtime_error.h"

namespace marqueon::fuzz {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

struct Expected {
  bool overflow = false;
  int value = 0;
};

// The value of a number text by the rules, found by another road than the
// reader's: the exponent moves the decimal point within the digits, then the
// whole part and the fraction are read off as texts. Empty when the text lies
// beyond what this simple model handles (a huge exponent or mantissa).
std::optional<Expected> expectedValue(std::string_view text) {
  std::size_t i = 0;
  const auto digitsFrom = [&] {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return std::string(text.substr(start, i - start));
  };
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string whole = digitsFrom();
  std::string fraction;
  bool mantissa = !whole.empty();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa = true;
    fraction = digitsFrom();
  }
  if (!mantissa) return Expected{};

  long shift = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool down = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) down = text[i++] == '-';
    std::string exponent = digitsFrom();
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size()));
    if (exponent.size() > 3) return std::nullopt;
    if (!exponent.empty()) shift = down ? -std::stol(exponent) : std::stol(exponent);
  }
  if (whole.size() + fraction.size() > 400) return std::nullopt;

  // Move the point: digits from the fraction into the whole part, or back.
  if (shift > 0) {
    const auto moved = static_cast<std::size_t>(shift);
    fraction.resize(std::max(fraction.size(), moved), '0');
    whole += fraction.substr(0, moved);
    fraction.erase(0, moved);
  } else if (shift < 0) {
    const auto moved = static_cast<std::size_t>(-shift);
    if (whole.size() < moved) whole.insert(0, moved - whole.size(), '0');
    fraction.insert(0, whole.substr(whole.size() - moved));
    whole.erase(whole.size() - moved);
  }
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() > 5) return Expected{true, 0};

  long value = whole.empty() ? 0 : std::stol(whole);
  if (!fraction.empty()) {
    const bool restNonZero = fraction.find_first_not_of('0', 1) != std::string::npos;
    const bool aboveHalf = fraction[0] > '5' || (fraction[0] == '5' && restNonZero);
    const bool half = fraction[0] == '5' && !restNonZero;
    if (aboveHalf || (half && value % 2 == 1)) ++value;
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return Expected{true, 0};
  return Expected{false, static_cast<int>(value)};
}

// The number at the start of any text (as typed at the keyboard): its value
// agrees with the model, and the characters that make it give the same number
// alone.
void checkScan(std::string_view text, std::string_view input) {
  const ScannedNumber number = scanNumber(text);
  check(number.length <= text.size(), "a number is no longer than its text", input);
  check(!number.overflow || number.value == 0, "an overflow carries no value", input);
  check(number.length > 0 || (number.value == 0 && !number.overflow),
        "a text that is no number reads 0", input);
  const ScannedNumber alone = scanNumber(text.substr(0, number.length));
  check(alone.length == number.length && alone.value == number.value &&
            alone.overflow == number.overflow,
        "what follows a number does not change it", input);
  const std::optional<Expected> expected = expectedValue(text);
  check(!expected || (expected->overflow == number.overflow && expected->value == number.value),
        "the value is the text's, rounded to the nearest, halves to even", input);
}

// Where the model of the reader stands in the bytes.
struct Model {
  std::string_view bytes;  // up to the first 1Ah
  std::size_t position = 0;
  int lines = 0;

  bool atEnd() const { return position >= bytes.size(); }
  bool at(std::size_t p, char c) const { return p < bytes.size() && bytes[p] == c; }
};

// A readNumber() by the model: the number's text, and the model moved past it
// and its delimiter.
std::string_view modelNumber(Model& model) {
  std::size_t p = model.position;
  while (model.at(p, ' ')) ++p;
  const std::size_t start = p;
  while (p < model.bytes.size() && !model.at(p, ' ') && !model.at(p, ',') && !model.at(p, '\r'))
    ++p;
  const std::string_view text = model.bytes.substr(start, p - start);
  while (model.at(p, ' ')) ++p;
  if (model.at(p, ',')) {
    ++p;
  } else if (model.at(p, '\r')) {
    ++p;
    ++model.lines;
    if (model.at(p, '\n')) ++p;
  }
  model.position = p;
  return text;
}

void modelLine(Model& model) {
  std::size_t p = model.position;
  while (p < model.bytes.size() && !model.at(p, '\r')) ++p;
  if (model.at(p, '\r')) {
    ++p;
    ++model.lines;
    if (model.at(p, '\n')) ++p;
  }
  model.position = p;
}

// The number line that the program writes for a value reads back as it.
void checkNumberLine(int value, std::string_view input) {
  TextReader line(numberText(value) + "\r\n");
  check(line.readNumber() == value, "a written number line reads back as its value", input);
  check(line.atEnd() && line.linesRead() == 1, "a number line is read whole", input);
}

}  // namespace
}  // namespace marqueon::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marqueon;
  using namespace marqueon::fuzz;
  const std::string_view input = inputText(data, size);
  checkScan(input, input);
  TextReader reader{std::string(input)};
  Model model{input.substr(0, std::min(input.find('\x1A'), input.size()))};

  while (true) {
    check(reader.atEnd() == model.atEnd(), "the end of the file is where the model has it", input);
    check(reader.linesRead() == model.lines, "the line ends counted are the model's", input);
    if (reader.atEnd()) break;
    const int linesBefore = reader.linesRead();
    Model after = model;
    const std::string_view text = modelNumber(after);
    const std::optional<Expected> expected = expectedValue(text);
    try {
      const int value = reader.readNumber();
      check(value >= -32768 && value <= 32767, "a number read lies in -32768..32767", input);
      check(reader.lastNumberText() == text, "the number's text runs up to the delimiter", input);
      check(!expected || (!expected->overflow && expected->value == value),
            "the value is the text's, rounded to the nearest, halves to even", input);
      checkNumberLine(value, input);
      model = after;
    } catch (const RuntimeError& error) {
      check(error.number() == 6, "a number read before the end fails only with error 6", input);
      check(!expected || expected->overflow, "error 6 only for a text outside the range", input);
      check(reader.linesRead() == linesBefore, "a failed read consumes nothing", input);
      bool again = false;
      try {
        reader.readNumber();
      } catch (const RuntimeError& repeated) {
        again = repeated.number() == 6;
      }
      check(again, "the failed read fails again the same way", input);
      reader.readLine();  // the program's way past a line it cannot read
      modelLine(model);
    }
  }

  bool pastEnd = false;
  try {
    reader.readNumber();
  } catch (const RuntimeError& error) {
    pastEnd = error.number() == 62;
  }
  check(pastEnd, "a number read at the end is error 62", input);
  return 0;
}
