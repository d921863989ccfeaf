#include "library/text_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "library/number_text.h"
#include "platform/runtime_error.h"

namespace marqueon {

namespace {

constexpr char kEndOfFile = '\x1A';

// Whether the LENGTH bytes at TEXT hold no CR: sixteen compared at a time
// (the compiler's vectors, one instruction each on any processor with them),
// the rest one by one.
bool holdsNoCarriageReturn(const char* text, std::size_t length) {
  using Bytes = char __attribute__((vector_size(16)));
  Bytes found{};
  std::size_t at = 0;
  for (; at + sizeof(Bytes) <= length; at += sizeof(Bytes)) {
    Bytes bytes;
    std::memcpy(&bytes, text + at, sizeof bytes);
    found |= bytes == '\r';
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &found, sizeof halves);
  bool none = (halves[0] | halves[1]) == 0;
  for (; at < length; ++at) none = none && text[at] != '\r';
  return none;
}

}  // namespace

TextReader::TextReader(std::string bytes)
    : TextReader(std::make_shared<const std::string>(std::move(bytes))) {}

TextReader::TextReader(std::shared_ptr<const std::string> bytes)
    : owner_(std::move(bytes)), bytes_(*owner_) {
  end_ = bytes_.find(kEndOfFile);
  if (end_ == std::string_view::npos) end_ = bytes_.size();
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
  // The text is read as far as it makes a number; what follows is ignored.
  const ScannedNumber number = scanNumber(bytes_.substr(start, length));
  if (number.overflow) throw RuntimeError(kOverflow);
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
  return number.value;
}

std::string TextReader::readLine() {
  return std::string(readLineView());
}

std::string_view TextReader::readLineView(std::size_t expected) {
  const std::size_t start = position_;
  // The line the caller expects: CR LF where it would end, and no CR before.
  if (start + expected + 1 < end_ && bytes_[start + expected] == '\r' &&
      bytes_[start + expected + 1] == '\n' &&
      holdsNoCarriageReturn(bytes_.data() + start, expected)) {
    position_ = start + expected + 2;
    ++linesRead_;
    return bytes_.substr(start, expected);
  }
  return readLineView();
}

std::string_view TextReader::readLineView() {
  if (atEnd()) throw RuntimeError(kInputPastEnd);
  const std::string_view rest = bytes_.substr(0, end_);
  const std::size_t start = position_;
  std::size_t p = std::min(rest.find('\r', start), end_);
  const std::string_view line = rest.substr(start, p - start);
  if (p < end_) {
    ++p;
    ++linesRead_;
    if (p < end_ && bytes_[p] == '\n') ++p;
  }
  position_ = p;
  return line;
}

}  // namespace marqueon
