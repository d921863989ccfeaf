// The formats that --import reads, one row each: its name on the command
// line, what it is, the most bytes it reads, and the function that turns the
// file's bytes into rows of text cells. The import itself (the header rule,
// the records, the report) is the same for every format. A new format is one
// row in import_formats.cpp and one file with its reader.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "tools/import_table.h"

namespace marqueon {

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
