// The spreadsheet formats (--export xlsx, --import xlsx and ods) live in a
// module of their own, marqueon-sheets.so, with the libraries that read and
// write the files; the program loads it only when one of those tools runs,
// so that the screens and the other tools never map those libraries. This is
// what the module and the program agree on; both are built together.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/import_table.h"

namespace marqueon {

// What --export xlsx writes: the header row, each column's width in
// characters, and one row of texts per movie (an empty text is a blank
// cell).
struct SheetTable {
  std::vector<std::string> header;
  std::vector<int> widths;
  std::vector<std::vector<std::string>> rows;
};

// The module's functions. A workbook that could not be written comes back as
// false with the reason in `refusal`, and a file that could not be read as
// problems of its table; only the standard library's own exceptions (no
// memory left) pass through.
struct SheetModule {
  int version;  // kSheetModuleVersion of the module's build
  bool (*writeXlsx)(const SheetTable& table, std::string& bytes, std::string& refusal);
  ImportTable (*readXlsx)(std::string_view bytes, const ImportOptions& options);
  ImportTable (*readOds)(std::string_view bytes, const ImportOptions& options);
};

inline constexpr int kSheetModuleVersion = 1;

// The module's one exported symbol, a function that returns its SheetModule.
inline constexpr const char* kSheetModuleEntry = "marqueon_sheet_module";
using SheetModuleEntry = const SheetModule* (*)();

}  // namespace marqueon
