// Any bytes as an XLSX workbook read by --import xlsx: a zip archive as it
// is, or else the first sheet's XML in a workbook of fixed parts, the shared
// strings after the marker @@sharedStrings@@ where the input holds one. The
// reader gives a table or its problems, never an exception or a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/sheet_check.h"
#include "fuzz/workbook_zip.h"
#include "tools/import_formats.h"

namespace marqueon {
// Builds a workbook around the fuzzer's bytes, hands it to the reader and checks the shape of the
// table that comes back. The fixed parts below refer to one another by path and id, so a renamed
// part has to change in each of them and in the list given to workbookOf.
ImportTable readXlsxSheet(std::string_view bytes, const ImportOptions& options);
}  // namespace marqueon

namespace {

constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

const std::string kTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>";
// This target is resolved from the archive's root, those in kWorkbookRels from xl/.
const std::string kRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"" +
    std::string(kRelationships) + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
// The sheet's r:id is looked up in kWorkbookRels; the rId1 in kRels is a separate id that leads to
// the workbook itself.
const std::string kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
    std::string(kRelationships) +
    "\"><sheets><sheet name=\"Movies\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const std::string kWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"" +
    std::string(kRelationships) + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
    "<Relationship Id=\"rId2\" Type=\"" + std::string(kRelationships) +
    "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
// Stands in only when the input has no marker, so that shared string indexes 0 and 1 in a mutated
// sheet still find a text. A marker with nothing after it gives an empty part instead.
constexpr std::string_view kStrings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"2\">"
    "<si><t>tape</t></si><si><t>title</t></si></sst>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marqueon;
  const std::string_view input = fuzz::inputText(data, size);
  // An input A@@sharedStrings@@B makes A the sheet and B the strings; a second marker ends B and
  // the rest is dropped. The empty text beside the sheet is never used, since the first part
  // always takes the start of the input.
  const std::string workbook =
      fuzz::workbookOf(input, "@@sharedStrings@@",
                       {{"xl/worksheets/sheet1.xml", ""}, {"xl/sharedStrings.xml", kStrings}},
                       {{"[Content_Types].xml", kTypes},
                        {"_rels/.rels", kRels},
                        {"xl/workbook.xml", kWorkbook},
                        {"xl/_rels/workbook.xml.rels", kWorkbookRels}});
  // Reports show the fuzzer's input, not the built archive, so the printed bytes can be run again
  // as they are.
  fuzz::checkSheetTable(readXlsxSheet(workbook, {}), input);
  return 0;
}
