/*
 * Checks the path from a spreadsheet cell to import text without parsing any workbook. Cells are
 * built by hand and judged one at a time by cellText, or laid into a SheetGrid with putCell and
 * turned by importTableOf into a header, numbered rows and a list of problems. The conversion
 * between zero-based places and names such as C7 is checked on its own, since the problems use
 * those names. The last test hands zipProblem the raw bytes of archives, sound and broken, with
 * the limit to apply.
 */
#include "sheets/sheet_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/zip_archive.h"

namespace marqueon {
namespace {

using Kind = SheetCell::Kind;
using testing::zipOf;

// Leaves `shown` unset and the kind at number even for dates and times, so only the format code
// can tell them apart: 46085 is refused as a date under mm/dd/yy, while 7 under General gives "7".
SheetCell numberCell(double value, std::string format) {
  SheetCell cell;
  cell.kind = Kind::number;
  cell.number = value;
  cell.format = std::move(format);
  return cell;
}

// Leaves `format` unset; the kind and the shown text decide instead. Where the refusal quotes only
// the shown text, as for dates and money, the cases pass 0 as the value.
SheetCell shownCell(Kind kind, double value, std::string shown) {
  SheetCell cell;
  cell.kind = kind;
  cell.number = value;
  cell.shown = std::move(shown);
  return cell;
}

// Relies on a default SheetCell being a text cell, as the kind is not set here.
SheetCell textCell(std::string text) {
  SheetCell cell;
  cell.text = std::move(text);
  return cell;
}

TEST(SheetCells, AValueIsTakenOnlyWhereItShowsPlainText) {
  // Times are fractions of a day: 124 minutes of 1440, about 0.0861. The fraction has no exact
  // binary form, so the expected 2:04 has to survive a small rounding error.
  const double twoOhFour = (2 * 60 + 4) / 1440.0;  // 2:04 as a spreadsheet stores it
  struct Case {
    SheetCell cell;
    std::string text;     // the text taken, or
    std::string refusal;  // the start of the reason for none
  } cases[] = {
      {textCell("007"), "007", ""},
      {textCell("=1+2"), "=1+2", ""},
      // Numbers in General cells (xlsx names the format by its code).
      {numberCell(7, "General"), "7", ""},
      {numberCell(7, ""), "7", ""},
      {numberCell(12, "0"), "12", ""},
      {numberCell(7, "000"), "007", ""},
      {numberCell(1234, "000"), "1234", ""},
      {numberCell(-7, "000"), "", "holds the number -7 in the format 000;"},
      {numberCell(7.5, "000"), "", "holds the number 7.5 in the format 000;"},
      {numberCell(-3, "General"), "-3", ""},
      {numberCell(1.5, "General"), "", "holds the number 1.5;"},
      {numberCell(1e15, "General"), "", "holds the number 1e+15;"},
      {numberCell(1000, "0.00E+00"), "", "holds the number 1000 in the format 0.00E+00;"},
      {numberCell(0.1, "0.00%"), "", "holds the number 0.1 in the format 0.00%;"},
      {numberCell(1234, "#,##0"), "", "holds the number 1234 in the format #,##0;"},
      // Times, in the formats LibreOffice and others give a typed 2:04.
      {numberCell(twoOhFour, "hh:mm:ss\\ AM/PM"), "2:04", ""},
      {numberCell(twoOhFour, "h:mm"), "2:04", ""},
      {numberCell(twoOhFour, "[h]:mm:ss"), "2:04", ""},
      {numberCell(twoOhFour, "[$-409]h:mm\\ AM/PM;@"), "2:04", ""},
      {numberCell((14 * 60 + 4) / 1440.0, "hh:mm AM/PM"), "14:04", ""},
      {numberCell(twoOhFour + 30 / 86400.0, "h:mm:ss"), "",
       "holds the time 2:04:30, which has seconds;"},
      {numberCell(1.25, "[h]:mm"), "", "holds a time of 24 hours or more;"},
      {numberCell(-0.1, "h:mm"), "", "holds a time before midnight;"},
      // Dates, whatever their order.
      {numberCell(46085, "mm/dd/yy"), "", "holds a date;"},
      {numberCell(46085, "d-mmm"), "", "holds a date;"},
      {numberCell(46085, "mmm"), "", "holds a date;"},
      {numberCell(46085.5, "m/d/yy h:mm"), "", "holds a date;"},
      // Cells that keep the text they show (ods).
      {shownCell(Kind::number, 7, "7"), "7", ""},
      {shownCell(Kind::number, 7, "007"), "007", ""},  // a cell formatted 000
      {shownCell(Kind::number, 7, "7.00"), "", "holds the number 7, shown as 7.00;"},
      {shownCell(Kind::number, 7, "0008"), "", "holds the number 7, shown as 0008;"},
      {shownCell(Kind::number, -7, "-007"), "", "holds the number -7, shown as -007;"},
      {shownCell(Kind::number, 1000, "1.00E+03"), "", "holds the number 1000, shown as 1.00E+03;"},
      {shownCell(Kind::number, 1.5, "1.5"), "", "holds the number 1.5;"},
      {shownCell(Kind::time, twoOhFour, "02:04:00 AM"), "2:04", ""},
      {shownCell(Kind::time, std::nan(""), "?"), "", "holds a time that cannot be read;"},
      {shownCell(Kind::date, 0, "03/04/26"), "", "holds a date (03/04/26);"},
      {shownCell(Kind::boolean, 0, "TRUE"), "", "holds a truth value (TRUE);"},
      {shownCell(Kind::percentage, 0, "10.00%"), "", "holds a percentage (10.00%);"},
      {shownCell(Kind::currency, 0, "$5.00"), "", "holds an amount of money ($5.00);"},
      {shownCell(Kind::date, 0, "\x1b]0;x\a"), "", "holds a date (\\x1b]0;x\\x07);"},
      {shownCell(Kind::error, 0, "#REF!"), "", "holds an error value (#REF!);"},
  };
  for (const auto& c : cases) {
    const CellText got = cellText(c.cell);
    // An empty refusal marks a case that must give text, so a case fills in one of the two
    // strings.
    if (c.refusal.empty()) {
      // The next line dereferences the optional, hence ASSERT; it ends the whole test at the first
      // such failure, leaving later cases unchecked.
      ASSERT_TRUE(got.text.has_value()) << c.text << ": " << got.refusal;
      EXPECT_EQ(*got.text, c.text);
    } else {
      EXPECT_FALSE(got.text.has_value()) << c.refusal;
      // The semicolon closing most of the expected prefixes pins the end of the cause: "holds the
      // number 1.5;" would fail if a format were named after the number.
      EXPECT_TRUE(got.refusal.starts_with(c.refusal)) << got.refusal;
      EXPECT_TRUE(got.refusal.ends_with("format the cell as Text and type the value again"))
          << got.refusal;
    }
  }
  // The same characters pass as a text cell in the table above; here the kind alone makes them a
  // refusal.
  SheetCell formula;
  formula.kind = Kind::formula;
  formula.text = "=1+2";
  EXPECT_EQ(
      cellText(formula).refusal,
      "holds the formula =1+2, not a value; format the cell as Text and type the value again");
}

// Column letters count from A as 1 with no zero digit, so the width grows after Z (25) and after
// ZZ (26 + 676 - 1 = 701).
TEST(SheetCells, CellNamesAreTheSpreadsheetsOwn) {
  const struct {
    int row, column;
    std::string name;
  } cases[] = {{0, 0, "A1"},    {6, 2, "C7"},    {0, 25, "Z1"},
               {9, 26, "AA10"}, {0, 701, "ZZ1"}, {0, 702, "AAA1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(cellName(c.row, c.column), c.name);
    EXPECT_EQ(placeOfCell(c.name), CellPlace(c.row, c.column)) << c.name;
  }
  // Dollar signs and a sheet name are dropped in reading, so these forms do not come back from
  // cellName.
  EXPECT_EQ(placeOfCell("$C$7"), CellPlace(6, 2));
  EXPECT_EQ(placeOfCell("Sheet1!C7"), CellPlace(6, 2));
  // The last two have the right shape but lie too far out. Seven Zs exceed a 32-bit int, while
  // 99999999 would fit one, so overflow alone does not explain its refusal.
  for (const char* none : {"", "A", "7", "A0", "a1", "A1B", "C7:D8", "ZZZZZZZ1", "A99999999"}) {
    EXPECT_EQ(placeOfCell(none), std::nullopt) << none;
  }
  // The arguments are first row, first column, last row, last column, with both corners included.
  EXPECT_EQ(rangeName(2, 1, 3, 2), "B3:C4");
}

TEST(SheetCells, TheGridBecomesTheHeaderAndNumberedRows) {
  SheetGrid grid;
  putCell(grid, 0, 0, textCell("tape"));
  putCell(grid, 0, 1, textCell("title"));
  putCell(grid, 0, 2, textCell("rating"));
  putCell(grid, 1, 0, numberCell(7, "General"));
  putCell(grid, 1, 2, textCell("PG"));  // B2 left empty
  putCell(grid, 4, 1, textCell("Row five"));
  const ImportTable table = importTableOf(grid);
  EXPECT_TRUE(table.problems.empty());
  ASSERT_TRUE(table.hasHeader);
  EXPECT_EQ(table.header.number, 1);
  EXPECT_EQ(table.header.cells, (std::vector<std::string>{"tape", "title", "rating"}));
  // Sheet rows 3 and 4 hold nothing and give no row, yet the numbers below still follow the sheet,
  // so messages can point at the right place.
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0].number, 2);
  EXPECT_EQ(table.rows[0].cells, (std::vector<std::string>{"7", "", "PG"}));
  EXPECT_EQ(table.rows[1].number, 5);
  // A row ends at its last filled cell: the gap before it becomes an empty string, but the row is
  // not padded to the header's width.
  EXPECT_EQ(table.rows[1].cells, (std::vector<std::string>{"", "Row five"}));

  // The first row empty: no header, whatever follows.
  SheetGrid headless;
  putCell(headless, 1, 0, textCell("tape"));
  EXPECT_FALSE(importTableOf(headless).hasHeader);
  EXPECT_FALSE(importTableOf(SheetGrid{}).hasHeader);
}

TEST(SheetCells, EveryCellWithoutPlainTextIsNamed) {
  SheetGrid grid;
  putCell(grid, 0, 0, textCell("tape"));
  putCell(grid, 0, 1, numberCell(2, "General"));  // a header of numbers is fine as text
  SheetCell formula;
  formula.kind = Kind::formula;
  formula.text = "=A1";
  putCell(grid, 0, 2, formula);  // no name to give for C
  // Indexes 1 to 25 are sheet rows 2 to 26, so this gives 25 problems; with the formulas in C1 and
  // C4 that makes 27.
  for (int row = 1; row <= 25; ++row) putCell(grid, row, 0, numberCell(0.5, "General"));
  putCell(grid, 3, 2, formula);
  const ImportTable table = importTableOf(grid);
  ASSERT_EQ(table.problems.size(), 27u);
  EXPECT_TRUE(table.problems[0].starts_with("C1: holds the formula =A1")) << table.problems[0];
  EXPECT_TRUE(table.problems[1].starts_with("A2 (tape): holds the number 0.5;"))
      << table.problems[1];
  // Problems come in sheet order, not in the order of putCell: C4 was put last but follows A4, at
  // index 3. From there A5 takes index 5, and so on to A26 at 26.
  EXPECT_TRUE(table.problems[4].starts_with("C4: holds the formula")) << table.problems[4];
  EXPECT_TRUE(table.problems[26].starts_with("A26 (tape): ")) << table.problems[26];
  EXPECT_EQ(table.problemWord, "problems");
}

TEST(SheetCells, ASheetLargerThanAnyCollectionIsRefusedAndNotKept) {
  SheetGrid grid;
  putCell(grid, 0, 0, textCell("tape"));
  // Indexes are zero-based, so kSheetRows and kSheetColumns are themselves the first places
  // outside the grid.
  putCell(grid, kSheetRows, 0, textCell("far down"));
  putCell(grid, 1, kSheetColumns, textCell("far right"));
  EXPECT_EQ(grid.cells.size(), 1u);
  const ImportTable table = importTableOf(grid);
  // Two cells fell outside, but the sheet gets a single problem for both.
  ASSERT_EQ(table.problems.size(), 1u);
  EXPECT_EQ(
      table.problems[0],
      "holds values beyond row 2000 or column BL, more than a collection of 999 movies fills");
}

TEST(SheetCells, AZipArchiveIsMeasuredBeforeItIsUnpacked) {
  testing::TemporaryFolder folder;
  const std::string small =
      zipOf(folder.path() / "small.zip", {{"a.xml", "<a/>"}, {"b.xml", "<b/>"}});
  EXPECT_EQ(zipProblem(small, 1 << 20), std::nullopt);

  // 40 MiB of blanks pack into some tens of KiB: refused after 32 MiB.
  const std::string bomb =
      zipOf(folder.path() / "bomb.zip", {{"xl/worksheets/sheet1.xml", std::string(40 << 20, ' ')}});
  // Shows that the packed size is small, so the refusal below must come from the unpacked size.
  EXPECT_LT(bomb.size(), 100u << 10);
  EXPECT_EQ(zipProblem(bomb, kSheetUnpackedLimit),
            "unpacks to more than 32 MiB, more than the spreadsheet of any collection");
  // Several entries that only together pass the limit.
  const std::string parts = zipOf(folder.path() / "parts.zip",
                                  {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}});
  // 600 + 600 = 1200 passes the limit of 1000 though neither entry does. This limit is no whole
  // number of MiB, and the message gives it in bytes.
  EXPECT_EQ(zipProblem(parts, 1000),
            "unpacks to more than 1000 bytes, more than the spreadsheet of any collection");

  std::vector<std::pair<std::string, std::string>> many;
  // The entries are empty, so only their count can cause the refusal.
  for (int i = 0; i < 1001; ++i) many.push_back({std::to_string(i), ""});
  EXPECT_EQ(zipProblem(zipOf(folder.path() / "many.zip", many), 1 << 20),
            "holds 1001 parts, more than a spreadsheet file has");

  EXPECT_EQ(zipProblem("tape,title\r\n1,Jaws\r\n", 1 << 20),
            "is not a zip archive, as a spreadsheet file is");
  EXPECT_EQ(zipProblem("", 1 << 20), "is not a zip archive, as a spreadsheet file is");
  std::string damaged = small;
  // A local header takes 30 bytes and the name a.xml 5, so data starts at offset 35 when there is
  // no extra field; another entry name would move it. The directory at the end stays intact.
  damaged[36] ^= 0x55;  // inside the first entry's packed bytes
  EXPECT_EQ(zipProblem(damaged, 1 << 20), "is a damaged zip archive");
  // The record that closes a zip archive takes its last 22 bytes when there is no comment, so
  // cutting 30 removes it.
  EXPECT_EQ(zipProblem(small.substr(0, small.size() - 30), 1 << 20),
            "is not a zip archive, as a spreadsheet file is");
}

}  // namespace
}  // namespace marqueon
