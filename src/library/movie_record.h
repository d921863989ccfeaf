// One movie: a text of exactly 80 single-byte characters (code page 437) with
// fixed field columns, held in the record itself (no storage of its own on
// the heap). A record never changes its length; every change overwrites
// characters in place.
//
//   columns  1-3   tape number   (3)     48-51  run time    (4)
//   columns  4-43  title        (40)     52-63  category   (12)
//   columns 44-47  rating        (4)     65-78  on loan to (14)
//   column 64 and columns 79-80 belong to no field.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace marqueon {

class MovieRecord {
 public:
  static constexpr int kLength = 80;

  // 80 "-" characters.
  MovieRecord();
  // Takes exactly 80 bytes (checked; anything else is a programming error).
  explicit MovieRecord(std::string_view text);
  // Takes at most 80 bytes (checked) and fills the columns after them with
  // the character.
  MovieRecord(std::string_view text, char fill);

  std::string_view text() const { return std::string_view(text_.data(), text_.size()); }
  // The 80 characters in place, for the sort's comparisons.
  const char* data() const { return text_.data(); }
  // The characters of columns firstColumn .. firstColumn + width - 1 (1-based).
  std::string_view field(int firstColumn, int width) const;
  char column(int columnNumber) const { return text_[static_cast<std::size_t>(columnNumber - 1)]; }

  // Overwrites one column (1-based); the length stays 80.
  void setColumn(int columnNumber, char character);

  bool operator==(const MovieRecord&) const = default;

 private:
  std::array<char, kLength> text_;
};

inline constexpr std::string_view DELETED_MARK = "^^^";

// The field columns of the record, as (first column, width).
struct FieldColumns {
  int first;
  int width;
};
inline constexpr FieldColumns kTapeNumberField{1, 3};
inline constexpr FieldColumns kTitleField{4, 40};
inline constexpr FieldColumns kRatingField{44, 4};
inline constexpr FieldColumns kRunTimeField{48, 4};
inline constexpr FieldColumns kCategoryField{52, 12};
inline constexpr FieldColumns kOnLoanField{65, 14};

// 80 "-".
MovieRecord newMovieRecord();
// Copies the first min(width, value length) characters of the value into the
// record from firstColumn on; the other columns keep what they held.
void writeField(MovieRecord& record, int firstColumn, int width, std::string_view value);
// "7" -> "007", "42" -> "042", "123" unchanged; characters are not tested.
std::string padTapeNumber(std::string_view tapeNumber);
// True exactly when columns 1-3 hold DELETED_MARK.
inline bool isDeleted(const MovieRecord& record) {
  return record.text().starts_with(DELETED_MARK);
}

// True for a title given as nothing or as one blank: the movie has no title.
inline bool isBlankTitle(std::string_view text) {
  return text.empty() || text == " ";
}
// The title of a movie stored without one: its list position with one
// leading blank, then NONAME (" 12NONAME").
std::string numberTitle(int position);

}  // namespace marqueon
