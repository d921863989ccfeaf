// A movie as the tools give it out and take it in: six texts in UTF-8, the
// fill characters that no value covers left out. Records are built as the
// add command builds them, so an imported movie is one the screens could
// have stored.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "library/movie_record.h"

namespace marqueon {

// The six fields in record order, with the names that the export writes and
// the import reads.
inline constexpr int kFieldCount = 6;
inline constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "tape", "title", "rating", "run_time", "category", "on_loan_to"};
// The fields as messages name them.
inline constexpr std::array<std::string_view, kFieldCount> kFieldLabels = {
    "tape number", "title", "rating", "run time", "category", "on-loan name"};
inline constexpr std::array<FieldColumns, kFieldCount> kFieldColumns = {
    kTapeNumberField, kTitleField, kRatingField, kRunTimeField, kCategoryField, kOnLoanField};

using MovieFields = std::array<std::string, kFieldCount>;

// The six fields of the record, each without the fill that follows its value
// (the "-" of a new record or the blank pattern an edit leaves: "-:--" in the
// run time, "." in the loan field), in UTF-8.
MovieFields exportedFields(const MovieRecord& record);

// The same fields as code page 437 bytes, before the change to UTF-8.
std::array<std::string, kFieldCount> storedFields(const MovieRecord& record);
// One of them (0 to 5) in place, inside the record: for a look at every
// movie without copying its fields.
std::string_view storedField(const MovieRecord& record, std::size_t field);

// The record that the add command stores for these fields (UTF-8) at the
// list position given (used for the title of a movie that has none), or the
// reason why no record can hold them.
struct BuiltRecord {
  std::optional<MovieRecord> record;
  std::string refusal;  // when there is no record: why, naming the field
};
BuiltRecord buildRecord(const MovieFields& fields, int position);

// Where the record built from the fields cannot give one of them back: a
// value that ends in its field's fill ("Mission -" in the title, "Ann." in
// the on-loan name) loses that end, as the entry form's values do. Says which
// field and what it loses; empty when every value comes back whole.
std::string fillLoss(const MovieFields& fields, const MovieRecord& record);

// The text with ASCII letters and the letter pairs of code page 437 in their
// small form, as --find, --check and the statistics compare.
std::string folded(std::string_view cp437);
// One byte of it.
char foldedLetter(char cp437);

}  // namespace marqueon
