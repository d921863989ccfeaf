// --import csv: the rows of a CSV text (tools/csv_table.h), the first one the
// header, each numbered as a spreadsheet numbers it.
#include "tools/csv_table.h"
#include "tools/import_formats.h"

namespace marqueon {

ImportTable readCsvImport(std::string_view bytes, const ImportOptions& options) {
  CsvTable csv = readCsv(bytes, options.separator);
  ImportTable table;
  if (!csv.error.empty()) {
    table.problems.push_back(std::move(csv.error));
    return table;
  }
  for (std::size_t r = 0; r < csv.rows.size(); ++r) {
    ImportRow row{static_cast<int>(r + 1), std::move(csv.rows[r].fields)};
    if (r == 0) {
      table.hasHeader = true;
      table.header = std::move(row);
    } else {
      table.rows.push_back(std::move(row));
    }
  }
  return table;
}

}  // namespace marqueon
