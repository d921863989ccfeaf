#include "tools/import_formats.h"

#include <algorithm>
#include <array>

namespace marqueon {

// The readers, each in its tools/import_NAME.cpp; JSON and the spreadsheets
// are read in a bounded child process (tools/bounded_import.h).
ImportTable readCsvImport(std::string_view bytes, const ImportOptions& options);
ImportTable readJsonBounded(std::string_view bytes, const ImportOptions& options);
ImportTable readXlsxImport(std::string_view bytes, const ImportOptions& options);
ImportTable readOdsImport(std::string_view bytes, const ImportOptions& options);

namespace {

// The CSV of the largest collection, 999 movies with every field full and
// quoted, is under half of a MiB; reading stops one byte past it, so a wrong
// file (a disk image, /dev/zero) is refused without filling the memory.
constexpr std::size_t kLargestCsv = std::size_t{1} << 20;

// The JSON that --export json writes of 999 movies with every field full is
// under half of this.
constexpr std::size_t kLargestJson = std::size_t{1} << 20;

// The spreadsheet of the largest collection is some tens of KiB; a file of
// more than 4 MiB is refused unread, and what its zip archive unpacks to is
// measured before it is parsed (sheets/sheet_cells.h).
constexpr std::size_t kLargestSheet = std::size_t{4} << 20;

constexpr ImportFormat kFormats[] = {
    {"csv", "comma-separated values", "a CSV file", kLargestCsv,
     "is larger than 1 MiB, more than the CSV of any 999 movies; nothing added", readCsvImport},
    {"json", "the list of objects that --export json writes", "a JSON file", kLargestJson,
     "is larger than 1 MiB, more than the JSON of any 999 movies; nothing added", readJsonBounded},
    {"xlsx", "an Office Open XML workbook, its first sheet", "an XLSX file", kLargestSheet,
     "is larger than 4 MiB, more than the spreadsheet of any collection; nothing added",
     readXlsxImport},
    {"ods", "an OpenDocument spreadsheet, its first sheet", "an ODS file", kLargestSheet,
     "is larger than 4 MiB, more than the spreadsheet of any collection; nothing added",
     readOdsImport},
};

}  // namespace

std::span<const ImportFormat> importFormats() {
  return kFormats;
}

const ImportFormat* findImportFormat(std::string_view name) {
  const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                  [&](const ImportFormat& format) { return format.name == name; });
  return found == std::end(kFormats) ? nullptr : &*found;
}

}  // namespace marqueon
