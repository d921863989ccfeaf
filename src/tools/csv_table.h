// Comma-separated values as RFC 4180 has them: rows ended by CR LF, fields
// quoted where they hold a comma, a quote or a line end, a quote inside a
// quoted field doubled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

// One row with its CR LF.
std::string csvRow(const std::vector<std::string>& fields);

// The rows of a CSV text, numbered from 1 as a spreadsheet numbers them (an
// empty line is a row of one empty field). Fields are separated by
// `separator`, or, when it is 0, by the one of comma, semicolon and tab that
// the first row holds most (a comma where it holds none), as spreadsheets
// write them in different countries. Rows may end with CR LF, a line feed
// alone or a carriage return alone; a quoted field may hold line ends and
// separators; the last row needs no line end. A byte-order mark at the start
// is skipped.
struct CsvRow {
  int line = 0;  // the line of the text it starts on, 1-based
  std::vector<std::string> fields;
};
struct CsvTable {
  std::vector<CsvRow> rows;
  // Empty when the text reads cleanly; else what is wrong and in which row
  // (a quote that never closes, text after a closing quote).
  std::string error;
};
CsvTable readCsv(std::string_view text, char separator = 0);

}  // namespace marqueon
