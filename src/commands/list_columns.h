// The columns of the master list, once for every listing: the field of the
// record each shows, its title, and where title and field start on the
// screen and on paper (1-based columns, reached with printTab). A new output
// of the list (another printer format, an export) reads the same table.
#pragma once

#include <array>
#include <string_view>

#include "library/movie_record.h"

namespace marqueon {

struct ListColumn {
  std::string_view title;
  FieldColumns field;
  int screenTitle;   // the title's column in the screen's header
  int screenField;   // the field's column on the screen
  int printerTitle;  // the title's column in the printed heading
  int printerField;  // the field's column on paper
};

inline constexpr std::array<ListColumn, 5> kListColumns = {{
    {"Tape #", kTapeNumberField, 2, 3, 2, 3},
    {"Movie Title", kTitleField, 25, 9, 23, 9},
    {"Rating", kRatingField, 54, 56, 51, 52},
    {"RunTm", kRunTimeField, 61, 62, 60, 60},
    {"Catagory", kCategoryField, 68, 68, 69, 68},
}};

// The text of a column's field in a record.
inline std::string_view columnText(const MovieRecord& record, const ListColumn& column) {
  return record.field(column.field.first, column.field.width);
}

}  // namespace marqueon
