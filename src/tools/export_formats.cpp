/*
 * Holds the fixed list of export formats and looks one up by name. Each row pairs a name with its
 * writer, so a caller can find the row and write through its function pointer.
 */
#include "tools/export_formats.h"

#include <algorithm>
#include <array>

namespace marqueon {

// The writers, each in its tools/export_NAME.cpp.
void writeCsv(const MovieLibrary& library, std::ostream& out);
void writeJson(const MovieLibrary& library, std::ostream& out);
void writeHtml(const MovieLibrary& library, std::ostream& out);
void writeXlsx(const MovieLibrary& library, std::ostream& out);

namespace {

constexpr ExportFormat kFormats[] = {
    {"csv", "comma-separated values (RFC 4180)", writeCsv},
    {"json", "a JSON list of objects", writeJson},
    {"html", "a catalogue page with charts, to open or print", writeHtml},
    {"xlsx", "an Office Open XML workbook, every cell text", writeXlsx, true},
};

}  // namespace

std::span<const ExportFormat> exportFormats() {
  return kFormats;
}

// The name must match exactly, case included: "csv" finds its row, "CSV" gives nullptr. The
// pointer stays valid for the whole run, as kFormats is constant static data.
const ExportFormat* findExportFormat(std::string_view name) {
  const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                  [&](const ExportFormat& format) { return format.name == name; });
  return found == std::end(kFormats) ? nullptr : &*found;
}

}  // namespace marqueon
