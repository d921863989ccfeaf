// The entry of marqueon-sheets.so (tools/sheet_module.h): the only symbol the
// module exports. The program's own exceptions stay in here: it gets a
// refusal's text, or a table whose problems say what was wrong.
#include <string>
#include <string_view>

#include "tools/sheet_module.h"
#include "tools/tool_refusal.h"

namespace marqueon {

// In sheets/export_xlsx.cpp, sheets/import_xlsx.cpp and sheets/import_ods.cpp.
std::string writeXlsxWorkbook(const SheetTable& table);
ImportTable readXlsxSheet(std::string_view bytes, const ImportOptions& options);
ImportTable readOdsSheet(std::string_view bytes, const ImportOptions& options);

namespace {

bool writeXlsx(const SheetTable& table, std::string& bytes, std::string& refusal) {
  try {
    bytes = writeXlsxWorkbook(table);
    return true;
  } catch (const Refusal& refused) {
    refusal = refused.message;
    return false;
  }
}

constexpr SheetModule kModule{kSheetModuleVersion, writeXlsx, readXlsxSheet, readOdsSheet};

}  // namespace
}  // namespace marqueon

extern "C" __attribute__((visibility("default"))) const marqueon::SheetModule*
marqueon_sheet_module() {
  return &marqueon::kModule;
}
