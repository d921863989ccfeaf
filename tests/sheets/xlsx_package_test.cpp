// The targets of an XLSX package's relationships, found as the format names
// them and written as liborcus finds them.
#include "sheets/xlsx_package.h"

#include <gtest/gtest.h>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/zip_archive.h"

namespace marqueon {
namespace {

// The content of one entry of the archive, read by liborcus.
std::string entryOf(const std::string& archiveBytes, std::string_view name) {
  // The stream is declared before the archive that points to it, so it is destroyed after it.
  orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(archiveBytes.data()),
                                        archiveBytes.size());
  orcus::zip_archive archive(&stream);
  // Reads the directory of the zip; an entry can be looked up by name once this is done.
  archive.load();
  std::vector<unsigned char> content;
  EXPECT_TRUE(archive.read_file_entry(name, content)) << name;
  return std::string(content.begin(), content.end() - 1);  // without liborcus's own NUL
}

// Each row goes through both directions: targetEntry finds the entry that a target means, and
// relativeTarget writes a target for that entry as seen from the same source.
TEST(XlsxPackage, ATargetNamesItsEntryAbsoluteOrRelative) {
  // The spelling here is the one that comes back: "/XL/Worksheets/Sheet1.xml" matches without
  // regard to case and gives "xl/worksheets/sheet1.xml".
  const std::vector<std::string> entries = {"[Content_Types].xml", "xl/workbook.xml",
                                            "xl/worksheets/sheet1.xml", "xl/media/My Image.png",
                                            "docProps/core.xml"};
  const struct {
    // The part that holds the relationship. A relative target starts from its folder, so
    // "worksheets/sheet1.xml" in "xl/workbook.xml" is under "xl/". With "" it starts from the root
    // of the package.
    std::string source;
    // As the relationship spells it: a leading "/" starts from the root, "." and ".." are steps,
    // and "%20" stands for a space.
    std::string target;
    std::string entry;     // "" where no entry has that name
    std::string relative;  // the target written anew, where there is an entry
  } cases[] = {
      {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml",
       "worksheets/sheet1.xml"},
      {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml",
       "worksheets/sheet1.xml"},
      {"xl/workbook.xml", "./worksheets/../worksheets/sheet1.xml", "xl/worksheets/sheet1.xml",
       "worksheets/sheet1.xml"},
      {"xl/workbook.xml", "/XL/Worksheets/Sheet1.xml", "xl/worksheets/sheet1.xml",
       "worksheets/sheet1.xml"},
      {"xl/worksheets/sheet1.xml", "/xl/media/My%20Image.png", "xl/media/My Image.png",
       "../media/My Image.png"},
      {"xl/worksheets/sheet1.xml", "/docProps/core.xml", "docProps/core.xml",
       "../../docProps/core.xml"},
      {"", "/xl/workbook.xml", "xl/workbook.xml", "xl/workbook.xml"},
      {"", "xl/workbook.xml", "xl/workbook.xml", "xl/workbook.xml"},
      {"xl/workbook.xml", "sheet2.xml", "", ""},
      {"xl/workbook.xml", "../../xl/workbook.xml", "", ""},  // above the package's root
  };
  for (const auto& c : cases) {
    const std::string entry = targetEntry(c.source, c.target, PartNames(entries));
    EXPECT_EQ(entry, c.entry) << c.source << " -> " << c.target;
    // A target without an entry has nothing to be written anew, so only the empty result is
    // checked for it.
    if (!entry.empty()) {
      // The new target is made from the entry found, not from the old spelling, so the first four
      // rows all end as "worksheets/sheet1.xml". From "xl/worksheets/sheet1.xml" the image is one
      // folder up and then down, "../media/My Image.png", with its space left unencoded.
      EXPECT_EQ(relativeTarget(c.source, entry), c.relative) << c.target;
    }
  }
}

TEST(XlsxPackage, OnlyAPackageWithATargetToMendIsPackedAgain) {
  testing::TemporaryFolder temporary;
  // One absolute target to mend beside an external one, which names no entry and has to come
  // through as it is, its "&amp;" still escaped.
  const std::string workbookRels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"hyperlink\" Target=\"http://example.com/a&amp;b\" "
      "TargetMode=\"External\"/></Relationships>";
  const std::string relative =
      testing::zipOf(temporary.path() / "relative.xlsx",
                     {{"xl/_rels/workbook.xml.rels",
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\"><Relationship Id=\"rId1\" Type=\"worksheet\" "
                       "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                      {"xl/worksheets/sheet1.xml", "<worksheet/>"}});
  // Compares the bytes of the whole archive: a target that is already relative leaves the package
  // as it came.
  EXPECT_EQ(resolvedXlsxPackage(relative), relative);

  const std::string absolute = testing::zipOf(
      temporary.path() / "absolute.xlsx",
      {{"xl/_rels/workbook.xml.rels", workbookRels}, {"xl/worksheets/sheet1.xml", "<worksheet/>"}});
  const std::string mended = resolvedXlsxPackage(absolute);
  // Stops the test here if nothing was mended, as the checks below read the new archive.
  ASSERT_NE(mended, absolute);
  // The whole text is compared, so a change in the order of the attributes or in the namespace
  // fails too. The XML declaration is new: the part is written anew, and the source had none.
  EXPECT_EQ(entryOf(mended, "xl/_rels/workbook.xml.rels"),
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Type=\"hyperlink\" Target=\"http://example.com/a&amp;b\" "
            "TargetMode=\"External\"/></Relationships>");
  // An entry with nothing to mend is carried into the new archive with its content unchanged.
  EXPECT_EQ(entryOf(mended, "xl/worksheets/sheet1.xml"), "<worksheet/>");
}

TEST(XlsxPackage, TheWorkbookGetsAnOverrideOfItsOwnInTheContentTypes) {
  // The format gives a part its type by an override or by the default of its
  // extension, in any case; liborcus knows a workbook only by the override
  // "/xl/workbook.xml".
  const std::string ns = "http://schemas.openxmlformats.org/package/2006/content-types";
  const std::string main =
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
  const std::string rels =
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
  // The exact spelling that liborcus looks for, used both as input that needs no change and as the
  // override expected after mending.
  const std::string workbook =
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + main + "\"/>";
  // In order: the exact override is there, so nothing changes; the type comes from the default for
  // "xml", so the override is added after it; an override in another case is replaced, not
  // doubled; the default is plain "application/xml", which does not make the part a workbook, so
  // nothing is added.
  const struct {
    std::string types;   // the children of <Types>
    std::string mended;  // as written anew, "" where they stay as they are
  } cases[] = {
      {rels + workbook, ""},
      {rels + "<Default Extension=\"xml\" ContentType=\"" + main + "\"/>",
       rels + "<Default Extension=\"xml\" ContentType=\"" + main + "\"/>" + workbook},
      {rels + "<Override PartName=\"/XL/Workbook.xml\" ContentType=\"" + main + "\"/>",
       rels + workbook},
      {rels + "<Default Extension=\"xml\" ContentType=\"application/xml\"/>", ""},
  };
  testing::TemporaryFolder temporary;
  for (const auto& c : cases) {
    // The package has no relationships, so a difference in the result can come from the content
    // types alone.
    const std::string file = testing::zipOf(
        temporary.path() / "types.xlsx",
        {{"[Content_Types].xml", "<Types xmlns=\"" + ns + "\">" + c.types + "</Types>"},
         {"xl/workbook.xml", "<workbook/>"}});
    const std::string mended = resolvedXlsxPackage(file);
    // An empty expectation means the same bytes back, not an empty part.
    if (c.mended.empty()) {
      EXPECT_EQ(mended, file) << c.types;
    } else {
      EXPECT_EQ(entryOf(mended, "[Content_Types].xml"),
                "<?xml version=\"1.0\"?><Types xmlns=\"" + ns + "\">" + c.mended + "</Types>")
          << c.types;
    }
  }
}

}  // namespace
}  // namespace marqueon
