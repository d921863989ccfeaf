// The formats that --export writes, one row each: its name on the command
// line, what it is, and the function that writes the collection in it. A new
// format is one row in export_formats.cpp and one file with its writer.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "library/movie_library.h"

namespace marqueon {

struct ExportFormat {
  std::string_view name;  // "csv"
  std::string_view what;  // for --help
  // Writes every live movie of the list to `out`.
  void (*write)(const MovieLibrary& library, std::ostream& out);
  // A binary file, which --export does not write to a terminal.
  bool binary = false;
};

std::span<const ExportFormat> exportFormats();

// The row of the name, or nullptr.
const ExportFormat* findExportFormat(std::string_view name);

}  // namespace marqueon
