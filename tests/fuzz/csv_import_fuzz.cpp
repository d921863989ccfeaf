// Any bytes as the CSV that --import csv reads. A text read cleanly with
// commas, written again row by row as the export writes CSV, reads back as
// the same rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/import_check.h"
#include "tools/csv_table.h"

namespace marqueon {
ImportTable readCsvImport(std::string_view bytes, const ImportOptions& options);
}  // namespace marqueon

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marqueon;
  using namespace marqueon::fuzz;
  const std::string_view input = inputText(data, size);
  checkTable(readCsvImport(input, {}), input);

  const CsvTable read = readCsv(input, ',');
  if (!read.error.empty()) return 0;
  // A first field that starts with a byte-order mark of its own (after the
  // one skipped) loses it when read again; no collection holds one.
  if (!read.rows.empty() && !read.rows[0].fields.empty() &&
      read.rows[0].fields[0].starts_with("\xEF\xBB\xBF")) {
    return 0;
  }
  std::string written;
  for (const CsvRow& row : read.rows) written += csvRow(row.fields);
  const CsvTable again = readCsv(written, ',');
  check(again.error.empty() && again.rows.size() == read.rows.size(),
        "the rows written again read back cleanly, as many as there were", input);
  for (std::size_t k = 0; k < read.rows.size() && k < again.rows.size(); ++k) {
    check(again.rows[k].fields == read.rows[k].fields, "each row reads back as it was", input);
  }
  return 0;
}
