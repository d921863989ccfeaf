// The formats that --import reads, one row each: its name on the command
// line, what it is, the most bytes it reads, and the function that turns the
// file's bytes into rows of text cells. The import itself (the header rule,
// the records, the report) is the same for every format. A new format is one
// row in import_formats.cpp and one file with its reader.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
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

struct ImportFormat {
  std::string_view name;      // "csv"
  std::string_view what;      // for --help
  std::string_view kind;      // the file in a message: "a CSV file"
  std::size_t largest;        // a longer file is refused unread
  std::string_view tooLarge;  // the refusal of a longer file, after its name
  ImportTable (*read)(std::string_view bytes, const ImportOptions& options);
};

std::span<const ImportFormat> importFormats();

// The row of the name, or nullptr.
const ImportFormat* findImportFormat(std::string_view name);

}  // namespace marqueon
