#include "library/text_reader.h"

#include <utility>

#include "platform/runtime_error.h"

namespace marqueon {

namespace {

constexpr char kEndOfFile = '\x1A';
constexpr int kInputPastEnd = 62;
constexpr int kOverflow = 6;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of a number's text: an optional sign, digits, an optional
// fraction; whatever follows the number is ignored, and a text that does not
// begin with a number is 0. The fraction rounds to the nearest whole number,
// halves to the even one. Exact decimal arithmetic, so 2.5 is always 2 and
// 3.5 always 4. Returns false when the rounded value does not fit 16 bits.
bool numberValue(std::string_view text, int& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long whole = 0;
  bool tooLarge = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    if (!tooLarge) whole = whole * 10 + (text[i] - '0');
    if (whole > 100000) tooLarge = true;
  }
  if (tooLarge) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t first = i;
    for (; i < text.size() && isDigit(text[i]); ++i) {
    }
    std::string_view fraction = text.substr(first, i - first);
    if (!fraction.empty()) {
      char lead = fraction.front();
      bool restNonZero = fraction.find_first_not_of('0', 1) != std::string_view::npos;
      if (lead > '5' || (lead == '5' && (restNonZero || whole % 2 == 1))) ++whole;
    }
  }
  long long signedValue = negative ? -whole : whole;
  if (signedValue < -32768 || signedValue > 32767) return false;
  value = static_cast<int>(signedValue);
  return true;
}

}  // namespace

TextReader::TextReader(std::string bytes) : bytes_(std::move(bytes)) {
  end_ = bytes_.find(kEndOfFile);
  if (end_ == std::string::npos) end_ = bytes_.size();
}

bool TextReader::atEnd() const {
  return position_ >= end_;
}

int TextReader::readNumber() {
  if (atEnd()) throw RuntimeError(kInputPastEnd);
  std::size_t p = position_;
  while (p < end_ && bytes_[p] == ' ') ++p;
  std::size_t start = p;
  while (p < end_ && bytes_[p] != ' ' && bytes_[p] != ',' && bytes_[p] != '\r') ++p;
  std::size_t length = p - start;
  int value = 0;
  if (!numberValue(std::string_view(bytes_).substr(start, length), value)) {
    throw RuntimeError(kOverflow);
  }
  while (p < end_ && bytes_[p] == ' ') ++p;
  int lineEnds = 0;
  if (p < end_ && bytes_[p] == ',') {
    ++p;
  } else if (p < end_ && bytes_[p] == '\r') {
    ++p;
    ++lineEnds;
    if (p < end_ && bytes_[p] == '\n') ++p;
  }
  position_ = p;
  linesRead_ += lineEnds;
  numberStart_ = start;
  numberLength_ = length;
  return value;
}

std::string TextReader::readLine() {
  if (atEnd()) throw RuntimeError(kInputPastEnd);
  std::size_t start = position_;
  std::size_t p = start;
  while (p < end_ && bytes_[p] != '\r') ++p;
  std::string line = bytes_.substr(start, p - start);
  if (p < end_) {
    ++p;
    ++linesRead_;
    if (p < end_ && bytes_[p] == '\n') ++p;
  }
  position_ = p;
  return line;
}

}  // namespace marqueon
