// --import csv: the rows of a CSV text (tools/csv_table.h), the first one the
// header, each numbered as a spreadsheet numbers it.
#include "platform/code_page_437.h"
#include "platform/outside_text.h"
#include "tools/csv_encoding.h"
#include "tools/csv_table.h"
#include "tools/import_formats.h"

namespace marqueon {

namespace {

// A file saved in the wrong character set is refused by its first such cell
// that no record could hold, with what it was and how to save it right.
std::optional<std::string> wrongCharacterSet(const CsvTable& csv) {
  for (std::size_t r = 0; r < csv.rows.size(); ++r) {
    for (const std::string& cell : csv.rows[r].fields) {
      if (utf8ToCp437Exactly(cell)) continue;
      const std::optional<std::string> before = textBeforeLatin1Reading(cell);
      if (!before) continue;
      return "row " + std::to_string(r + 1) + ": \"" + printableText(cell) + "\" looks like \"" +
             printableText(*before) +
             "\" in UTF-8 read as Latin-1 (or Windows-1252) and saved again; open the file as "
             "UTF-8 and save it as CSV in UTF-8";
    }
  }
  return std::nullopt;
}

}  // namespace

ImportTable readCsvImport(std::string_view bytes, const ImportOptions& options) {
  CsvTable csv = readCsv(bytes, options.separator);
  ImportTable table;
  if (!csv.error.empty()) {
    table.problems.push_back(std::move(csv.error));
    return table;
  }
  if (std::optional<std::string> problem = wrongCharacterSet(csv)) {
    table.problems.push_back(std::move(*problem));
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
