// The movie entry form (six framed boxes with dotted placeholders and a rising
// run of tones) and the record view that fills it with one record, its fields
// numbered 1 to 6.
#pragma once

#include "library/movie_record.h"

namespace marqueon {

class Console;
class Session;

// A field of the form: its dotted placeholder, where the record view shows
// the value and where the add and edit commands start its line input.
struct EntryField {
  int row;
  int column;
  FieldColumns columns;  // where the text goes in the record; its width is the longest text
};

inline constexpr EntryField kTapeNumberEntry{3, 40, kTapeNumberField};
inline constexpr EntryField kTitleEntry{8, 23, kTitleField};
inline constexpr EntryField kRatingEntry{13, 23, kRatingField};
inline constexpr EntryField kRunTimeEntry{17, 36, kRunTimeField};
inline constexpr EntryField kCategoryEntry{21, 48, kCategoryField};
inline constexpr EntryField kOnLoanEntry{15, 63, kOnLoanField};

void drawEntryForm(Session& session);
void showRecordView(Console& console, const MovieRecord& record);

}  // namespace marqueon
