/*
 * Walks one position through a file's bytes, handing out numbers and lines. The end is fixed once,
 * at construction, and each read stays before it. A read moves the position only after it has
 * succeeded, so one that throws can be tried again in another way.
 */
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

}  // namespace

TextReader::TextReader(std::string bytes)
    : TextReader(std::make_shared<const std::string>(std::move(bytes))) {}

// The view points into the string that owner_ keeps alive, so owner_ must stay declared, and thus
// initialized, before bytes_.
TextReader::TextReader(std::shared_ptr<const std::string> bytes)
    : owner_(std::move(bytes)), bytes_(*owner_) {
  end_ = bytes_.find(kEndOfFile);
  if (end_ == std::string_view::npos) end_ = bytes_.size();
}

bool TextReader::atEnd() const {
  return position_ >= end_;
}

// From "12 , 7" the first call takes "12", the blank and the comma, and the next starts at the
// blank before 7.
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
  if (isFullLineAt(start, expected)) {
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
  // Without a further CR, find gives npos and the minimum makes it the end.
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
