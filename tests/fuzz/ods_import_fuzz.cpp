// Any bytes as an OpenDocument spreadsheet read by --import ods: a zip
// archive as it is, or else its content.xml beside a fixed mimetype and
// manifest. The reader gives a table or its problems, never an exception or
// a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/sheet_check.h"
#include "fuzz/workbook_zip.h"
#include "tools/import_formats.h"

namespace marqueon {
ImportTable readOdsSheet(std::string_view bytes, const ImportOptions& options);
}  // namespace marqueon

namespace {

constexpr std::string_view kMimetype = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view kManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
    "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marqueon;
  const std::string_view input = fuzz::inputText(data, size);
  const std::string workbook =
      fuzz::workbookOf(input, "@@@@", {{"content.xml", ""}},
                       {{"mimetype", kMimetype}, {"META-INF/manifest.xml", kManifest}});
  fuzz::checkSheetTable(readOdsSheet(workbook, {}), input);
  return 0;
}
