// The rows of the spreadsheet formats (export_formats.cpp, import_formats.cpp)
// on the program's side: each loads marqueon-sheets.so (tools/sheet_module.h)
// and calls it. The module is looked for where the build put it, relative to
// the program's own file: in the package's private library folder when the
// program is installed, beside the program in the build tree. Nothing from
// outside (the environment, the working folder) chooses the file.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "library/movie_library.h"
#include "platform/loadable_module.h"
#include "tools/bounded_import.h"
#include "tools/movie_fields.h"
#include "tools/sheet_module.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// The module's file: under the private library folder, relative to the
// folder of the installed program, or beside the program; empty when the
// program's folder is not known.
std::filesystem::path sheetModuleFile() {
  const std::filesystem::path folder = programFolder();
  if (folder.empty()) return {};
  const std::filesystem::path installed =
      (folder / MARQUEON_SHEET_MODULE_INSTALLED / MARQUEON_SHEET_MODULE_FILE).lexically_normal();
  const std::filesystem::path beside = folder / MARQUEON_SHEET_MODULE_FILE;
  std::error_code ignored;
  if (!std::filesystem::exists(installed, ignored) && std::filesystem::exists(beside, ignored)) {
    return beside;
  }
  return installed;
}

const SheetModule& sheetModule() {
  const std::filesystem::path file = sheetModuleFile();
  if (file.empty()) {
    throw Refusal{std::string("the spreadsheet module ") + MARQUEON_SHEET_MODULE_FILE +
                  " cannot be found: the system does not tell where tpk320 is (/proc/self/exe)"};
  }
  const ModuleEntry entry = loadModuleEntry(file, kSheetModuleEntry);
  const std::string name = file.string();
  if (entry.address == nullptr) {
    std::string reason = entry.problem;
    // The loader's reason names the file first, as this message already does.
    if (reason.starts_with(name + ": ")) reason.erase(0, name.size() + 2);
    throw Refusal{"the spreadsheet module " + name + " cannot be loaded (" + reason + ")"};
  }
  const SheetModule* module = reinterpret_cast<SheetModuleEntry>(const_cast<void*>(entry.address))();
  if (module == nullptr || module->version != kSheetModuleVersion) {
    throw Refusal{"the spreadsheet module " + name +
                  " belongs to another build of tpk320 (reinstall it)"};
  }
  return *module;
}

}  // namespace

void writeXlsx(const MovieLibrary& library, std::ostream& out) {
  const SheetModule& module = sheetModule();
  SheetTable table;
  for (std::size_t c = 0; c < kFieldNames.size(); ++c) {
    table.header.emplace_back(kFieldNames[c]);
    const std::size_t width =
        std::max(static_cast<std::size_t>(kFieldColumns[c].width), kFieldNames[c].size()) + 1;
    table.widths.push_back(static_cast<int>(width));
  }
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieFields fields = exportedFields(library.at(position));
    table.rows.emplace_back(fields.begin(), fields.end());
  }
  std::string bytes;
  std::string refusal;
  if (!module.writeXlsx(table, bytes, refusal)) throw Refusal{refusal};
  out << bytes;
}

// The module is loaded here, before the reader's child starts, which can
// open no file.
ImportTable readXlsxImport(std::string_view bytes, const ImportOptions& options) {
  const SheetModule& module = sheetModule();
  return readBounded([&] { return module.readXlsx(bytes, options); });
}

ImportTable readOdsImport(std::string_view bytes, const ImportOptions& options) {
  const SheetModule& module = sheetModule();
  return readBounded([&] { return module.readOds(bytes, options); });
}

}  // namespace marqueon
