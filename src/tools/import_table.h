// What an import reader gives back, and how the user asked the file to be
// read: plain values only, declared here alone so that the spreadsheet module
// can fill them without linking the tools.
#pragma once

#include <string>
#include <vector>

namespace marqueon {

// One row of the file: its number as the file numbers it (a CSV's line, a
// sheet's row) and its cells as UTF-8 text, in the order of the header.
struct ImportRow {
  int number = 0;
  std::vector<std::string> cells;
};

// What a reader found in the file. Empty `problems` when it read cleanly;
// else each problem names its place ("row 3: ...", "C7: ...") and nothing is
// imported.
struct ImportTable {
  std::string rowWord = "row";  // how a message names a row: "row 3", "movie 3"
  // How the last line of several problems counts them: "3 bad rows", "3 cells
  // without plain text".
  std::string problemWord = "bad rows";
  bool hasHeader = false;
  ImportRow header;  // the column names, when hasHeader
  std::vector<ImportRow> rows;
  std::vector<std::string> problems;
};

// How the user asked the file to be read.
struct ImportOptions {
  // --separator: the CSV field separator, or 0 to find it from the header row.
  char separator = 0;
};

}  // namespace marqueon
