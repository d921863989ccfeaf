// The first sheet of a spreadsheet file (.xlsx, .ods) as the import reads
// it: each cell with the type the file stores it in, and the rule that turns
// the cells into rows of text. A spreadsheet keeps what a user typed into a
// General cell as a number, a time, a date or a formula; a value is taken
// where the text it shows is plain (a whole number, an h:mm time) and refused
// with its cell name otherwise, never read as its serial number or as the
// result of a formula.
#pragma once

#include <cstddef>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/import_table.h"

namespace marqueon {

struct SheetCell {
  enum class Kind {
    text,        // `text`
    number,      // `number`, shown in `format` (xlsx) or as `shown` (ods)
    time,        // `number` is the fraction of a day
    date,        // a date, or a date and time
    boolean,     // TRUE or FALSE
    percentage,  // a number shown with %
    currency,    // an amount of money
    formula,     // `text` is the formula, with its "="
    error,       // an error value ("#REF!") as `shown`
    unknown,     // a value of a type that the reader does not know, `text` its type
  };
  Kind kind = Kind::text;
  std::string text;
  double number = 0;
  std::string format;                // the number format's code ("General", "0.00E+00")
  std::optional<std::string> shown;  // the text the cell shows, where the file keeps it
};

// A row and a column count from 0, as spreadsheets number them from 1 and A.
using CellPlace = std::pair<int, int>;

// The cells of the first sheet that hold something, and what the reader
// found wrong with the sheet as a whole (merged cells, more cells than any
// collection needs), each naming its place.
struct SheetGrid {
  std::map<CellPlace, SheetCell> cells;
  std::vector<std::string> problems;
  bool beyondLimit = false;  // a cell past kSheetRows or kSheetColumns was left out
};

// A collection has at most 999 movies and six columns: a sheet that holds a
// value further out than this is refused, and its cells are not kept.
inline constexpr int kSheetRows = 2000;
inline constexpr int kSheetColumns = 64;

// Keeps the cell, or notes that the sheet is larger than any collection.
void putCell(SheetGrid& grid, int row, int column, SheetCell cell);

// "C7" for row 6, column 2.
std::string cellName(int row, int column);

// The place of "C7", "$C$7" or "Sheet1!C7"; nullopt for anything else.
std::optional<CellPlace> placeOfCell(std::string_view address);

// "C7:D7".
std::string rangeName(int firstRow, int firstColumn, int lastRow, int lastColumn);

// The rows of the sheet: row 1 the header, the others in order, each cell as
// the text it shows, or one problem per cell whose value cannot be given as
// plain text.
ImportTable importTableOf(const SheetGrid& grid);

// The text of a cell, or why it has none that can be imported.
struct CellText {
  std::optional<std::string> text;
  std::string refusal;
};
CellText cellText(const SheetCell& cell);

// Why the zip archive of a spreadsheet file cannot be read within bounded
// memory: not a zip archive, too many entries, or more than `unpackedLimit`
// bytes once unpacked (each entry is unpacked and counted, so sizes that the
// archive understates are caught too). nullopt when it can be read.
std::optional<std::string> zipProblem(std::string_view bytes, std::size_t unpackedLimit);

// What liborcus said when it could not read a file: the first line of its
// message, escaped for quoting.
std::string libraryReason(const std::exception& error);

// The most bytes that the entries of a spreadsheet file may unpack to: the
// sheets of the largest collection unpack to well under a MiB.
inline constexpr std::size_t kSheetUnpackedLimit = std::size_t{32} << 20;

}  // namespace marqueon
