/*
 * Builds and edits the 80-byte movie record through 1-based columns. The constructors that take
 * text, field and setColumn throw on what does not fit, whereas writeField cuts the value short
 * and stores it through setColumn. The two text helpers touch no record.
 */
#include "library/movie_record.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace marqueon {

MovieRecord::MovieRecord() {
  text_.fill('-');
}

MovieRecord::MovieRecord(std::string_view text) {
  if (text.size() != text_.size()) {
    throw std::invalid_argument("a movie record holds exactly 80 characters, not " +
                                std::to_string(text.size()));
  }
  std::copy(text.begin(), text.end(), text_.begin());
}

MovieRecord::MovieRecord(std::string_view text, char fill) {
  if (text.size() > text_.size()) {
    throw std::invalid_argument("a movie record holds 80 characters, not " +
                                std::to_string(text.size()));
  }
  // std::copy returns the place after the last byte copied, so the fill starts there.
  std::fill(std::copy(text.begin(), text.end(), text_.begin()), text_.end(), fill);
}

std::string_view MovieRecord::field(int firstColumn, int width) const {
  // Columns (79, 2) pass, since 78 + 2 is 80; (79, 3) gives 81 and throws.
  if (firstColumn < 1 || width < 0 || firstColumn - 1 + width > kLength) {
    throw std::out_of_range("columns outside the movie record");
  }
  return text().substr(static_cast<std::size_t>(firstColumn - 1), static_cast<std::size_t>(width));
}

void MovieRecord::setColumn(int columnNumber, char character) {
  if (columnNumber < 1 || columnNumber > kLength) {
    throw std::out_of_range("column outside the movie record");
  }
  text_[static_cast<std::size_t>(columnNumber - 1)] = character;
}

MovieRecord newMovieRecord() {
  return MovieRecord();
}

void writeField(MovieRecord& record, int firstColumn, int width, std::string_view value) {
  if (firstColumn < 1) return;
  // Never past column 80: the record keeps its length whatever it is given.
  int room = std::min(width, MovieRecord::kLength - firstColumn + 1);
  // A start past column 80 makes room zero or negative, so the loop writes nothing.
  int count = std::min(room, static_cast<int>(value.size()));
  for (int i = 0; i < count; ++i) {
    record.setColumn(firstColumn + i, value[static_cast<std::size_t>(i)]);
  }
}

std::string padTapeNumber(std::string_view tapeNumber) {
  std::string padded(tapeNumber);
  // An empty number becomes "000"; the test keeps the unsigned 3 - size from wrapping for longer
  // ones.
  if (padded.size() < 3) padded.insert(0, 3 - padded.size(), '0');
  return padded;
}

std::string numberTitle(int position) {
  return " " + std::to_string(position) + "NONAME";
}

}  // namespace marqueon
