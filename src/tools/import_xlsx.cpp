// --import xlsx: the first sheet of an Office Open XML workbook, read by
// liborcus, every cell as the text it shows (tools/sheet_cells.h).
#include <orcus/orcus_xlsx.hpp>

#include <exception>

#include "tools/import_formats.h"
#include "tools/sheet_cells.h"
#include "tools/sheet_factory.h"

namespace marqueon {

ImportTable readXlsxImport(std::string_view bytes, const ImportOptions&) {
  ImportTable refused;
  if (std::optional<std::string> problem = zipProblem(bytes, kSheetUnpackedLimit)) {
    refused.problems.push_back(std::move(*problem));
    return refused;
  }
  SheetFactory factory;
  try {
    // Even the test of what the archive holds parses its XML, and may throw.
    if (!orcus::orcus_xlsx::detect(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size())) {
      refused.problems.push_back("is a zip archive but no XLSX workbook");
      return refused;
    }
    orcus::orcus_xlsx filter(&factory);
    filter.read_stream(bytes);
  } catch (const std::exception& error) {
    refused.problems.push_back("cannot be read as an XLSX workbook (" + libraryReason(error) + ")");
    return refused;
  }
  return importTableOf(factory.takeGrid());
}

}  // namespace marqueon
