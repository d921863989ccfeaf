// Reads numbers and lines from a data file's bytes by the program's reading
// rules. A 1Ah byte ends the file as if nothing followed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace marqueon {

class TextReader {
 public:
  explicit TextReader(std::string bytes);
  // Reads the text as it is, shared with whoever else keeps it.
  explicit TextReader(std::shared_ptr<const std::string> bytes);

  // True when no byte remains or the next byte is 1Ah.
  bool atEnd() const;

  // Skips blanks, reads the number's text up to a blank, comma, CR or the end,
  // skips blanks after it, then consumes one comma or one CR with the LF that
  // directly follows it. A fraction rounds to the nearest whole number, halves
  // to even; a text that is no number reads 0. Raises RuntimeError 62 at the
  // end of the file and 6 outside -32768..32767. On failure nothing is consumed.
  int readNumber();

  // The bytes up to the next CR (dropped, with an LF directly after it). A lone
  // LF stays in the text; a last line without a line end is returned as far as
  // it goes. Raises RuntimeError 62 at the end of the file.
  std::string readLine();
  // The same line as a view of the reader's own bytes, valid while the
  // reader lives; nothing is copied.
  std::string_view readLineView();
  // The same, looked for first where a line of EXPECTED bytes would end (a
  // file of fixed-length records reads in one look per line).
  std::string_view readLineView(std::size_t expected);
  // The lines from here on that are LENGTH bytes ended by CR LF, as many as
  // follow one another (at most MOST), each handed to TAKE as a view of the
  // reader's bytes before it is counted as read; stops at the first other
  // line, which the line reads above then take as they take any. How many.
  template <typename Take>
  std::size_t readFullLines(std::size_t length, std::size_t most, Take&& take) {
    std::size_t count = 0;
    while (count < most && isFullLineAt(position_, length)) {
      take(bytes_.substr(position_, length));
      position_ += length + 2;
      ++linesRead_;
      ++count;
    }
    return count;
  }

  // The file's text: its bytes up to the first 1Ah, read or not.
  std::string_view text() const { return std::string_view(bytes_).substr(0, end_); }

  // The bytes not read yet, up to the end of the file.
  std::size_t bytesLeft() const { return end_ > position_ ? end_ - position_ : 0; }

  // The number of line ends consumed so far (for messages about damaged files).
  int linesRead() const { return linesRead_; }

  // The text that the last successful readNumber() took as the number (the
  // bytes between the blanks and the delimiter), "" before any.
  std::string_view lastNumberText() const {
    return std::string_view(bytes_).substr(numberStart_, numberLength_);
  }

 private:
  // Whether a line of LENGTH bytes, ended by CR LF, starts at START: CR LF
  // where it would end, before the file's end, and no CR before them.
  bool isFullLineAt(std::size_t start, std::size_t length) const {
    return start + length + 1 < end_ && bytes_[start + length] == '\r' &&
           bytes_[start + length + 1] == '\n' &&
           holdsNoCarriageReturn(bytes_.data() + start, length);
  }
  // Whether the LENGTH bytes at TEXT hold no CR: sixteen compared at a time
  // (the compiler's vectors, one instruction each on any processor with
  // them), the rest one by one.
  static bool holdsNoCarriageReturn(const char* text, std::size_t length) {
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

  std::shared_ptr<const std::string> owner_;
  std::string_view bytes_;
  std::size_t end_;  // the first 1Ah byte, or the size
  std::size_t position_ = 0;
  int linesRead_ = 0;
  std::size_t numberStart_ = 0;
  std::size_t numberLength_ = 0;
};

}  // namespace marqueon
