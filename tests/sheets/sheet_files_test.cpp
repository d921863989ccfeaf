// The spreadsheet files through the tools as the command line runs them:
// files that LibreOffice saved (tests/sheets/files, made by its
// make_fixtures.sh) imported, and the XLSX export read back by liborcus's
// own document model and, where it is installed, by LibreOffice.
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/import_interface_view.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/string_pool.hpp>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/folder_drives.h"
#include "support/library_records.h"
#include "support/scenario.h"
#include "support/zip_archive.h"
#include "tools/collection_tools.h"
#include "tools/command_line.h"
#include "tools/import_formats.h"
#include "tools/movie_fields.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::fileNames;
using testing::readBytes;
using testing::recordOf;
using testing::writeBytes;
using testing::zipOf;

const std::filesystem::path kFixtures = MARQUEON_SHEET_FIXTURES;

// "C7" for row 6, column 2 (of the six columns of an export).
std::string cellName(int row, int column) {
  return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
}

class SheetFilesTest : public ::testing::Test {
 protected:
  SheetFilesTest() {
    settings.dataFolder = (temporary.path() / "data").string();
    settings.stateFolder = (temporary.path() / "state").string();
  }

  std::filesystem::path drive(char letter) const {
    return temporary.path() / "data" / std::string(1, letter);
  }
  std::string collection(char letter) const { return readBytes(drive(letter) / "MOVIES.TPK"); }
  void givenCollection(char letter, int capacity, const std::vector<std::string>& records) {
    writeBytes(drive(letter) / "MTOT.MAX", numberLine(capacity));
    writeBytes(drive(letter) / "MOVIES.TPK", collectionFile(records));
  }

  int run(const std::vector<std::string>& words, bool outIsTerminal = false) {
    out.str("");
    err.str("");
    const CommandLine line = readCommandLine(words);
    EXPECT_EQ(line.kind, CommandLine::Kind::tool) << line.problem;
    FolderDrives folders(settings);
    BackedUpDrives drives(folders, backups, kCollectionFileName);
    std::istringstream in;
    ToolMachine machine{
        drives, backups, [](char) -> std::optional<std::string> { return std::nullopt; },
        in,     out,     err};
    machine.outIsTerminal = outIsTerminal;
    return runTool(line.request, machine);
  }
  // What --export FORMAT prints for the drive.
  std::string exported(std::string_view format, char letter) {
    EXPECT_EQ(run({"--export", std::string(format), std::string(1, letter)}), kToolDone)
        << err.str();
    return out.str();
  }

  testing::TemporaryFolder temporary;
  Settings settings;
  std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1'800'000'000);
  CollectionBackups backups{(temporary.path() / "state").string(),
                            [this] { return now += std::chrono::seconds(1); }};
  std::ostringstream out;
  std::ostringstream err;
};

// movies.csv as the records the add command stores (code page 437).
const std::vector<std::string> kFixtureMovies = {
    recordOf("001", "Jaws", "PG", "2:04", "Thriller", ""),
    recordOf("007", "Am\x82lie", "", "1:45",
             "Com\x82"
             "die",
             "Zo\x89"),
    recordOf("012", "Le Ch\x83teau", "G", "0:58", "Drama", "Bob"),
};

TEST_F(SheetFilesTest, LibreOfficeFilesImportToTheMoviesTheyShow) {
  // LibreOffice keeps 001 as the number 1, 2:04 as 02:04:00 AM; the import
  // takes the text they show, and the tape field fills 1 to 001 as the add
  // command does: the same movies as the CSV the files were made from.
  givenCollection('C', 50, {});
  ASSERT_EQ(run({"--import", "csv", (kFixtures / "movies.csv").string(), "C"}), kToolDone);
  ASSERT_EQ(collection('C'), collectionFile(kFixtureMovies));
  for (const char* format : {"xlsx", "ods"}) {
    givenCollection('B', 50, {recordOf("100", "Held")});
    const std::string file = (kFixtures / (std::string("movies.") + format)).string();
    ASSERT_EQ(run({"--import", format, file, "--dry-run", "B"}), kToolDone) << err.str();
    EXPECT_EQ(out.str(),
              "001  Jaws                                      PG    2:04  Thriller\n"
              "007  Amélie                                          1:45  Comédie       Zoë\n"
              "012  Le Château                                G     0:58  Drama         Bob\n"
              "3 movies would be added to drive B: (1 held, capacity 50); nothing written\n");
    EXPECT_EQ(collection('B'), collectionFile({recordOf("100", "Held")}));

    ASSERT_EQ(run({"--import", format, file, "B"}), kToolDone) << err.str();
    EXPECT_EQ(out.str(), "3 movies added to drive B: (4 held, capacity 50)\n");
    std::vector<std::string> expected = {recordOf("100", "Held")};
    expected.insert(expected.end(), kFixtureMovies.begin(), kFixtureMovies.end());
    EXPECT_EQ(collection('B'), collectionFile(expected)) << format;

    // Runs of blanks (ODS keeps them as <text:s/>) stay as they are; a
    // comment on a cell is no part of its text.
    givenCollection('B', 50, {});
    ASSERT_EQ(
        run({"--import", format, (kFixtures / (std::string("spaces.") + format)).string(), "B"}),
        kToolDone)
        << err.str();
    EXPECT_EQ(collection('B'), collectionFile({recordOf("200", " 4NONAME", "", "", "Drama", "x  y"),
                                               recordOf("201", "Two  spaces   three")}))
        << format;

    // Tape numbers in a column formatted 000 come in as they show.
    givenCollection('B', 50, {});
    ASSERT_EQ(
        run({"--import", format, (kFixtures / (std::string("zeros.") + format)).string(), "B"}),
        kToolDone)
        << err.str();
    EXPECT_EQ(collection('B'), collectionFile({recordOf("007", "Jaws"), recordOf("042", "Alien")}))
        << format;

    // Only the first sheet is read; the second holds another movie.
    givenCollection('B', 50, {});
    ASSERT_EQ(run({"--import", format, (kFixtures / (std::string("two_sheets.") + format)).string(),
                   "B"}),
              kToolDone)
        << err.str();
    EXPECT_EQ(collection('B'), collectionFile({recordOf("001", "Jaws", "PG", "2:04")})) << format;
  }
}

TEST_F(SheetFilesTest, CellsThatShowNoPlainTextAreRefusedByNameAndNothingIsWritten) {
  // refused.csv opened by LibreOffice: =1+2 a formula, 3/4 a date, 1E3 a
  // number in scientific format, TRUE a truth value, 1.5 a fraction, 10% a
  // percentage, 2:04:30 a time with seconds. Every cell is named at once.
  const std::string advice = "; format the cell as Text and type the value again";
  const struct {
    std::string format;
    std::vector<std::string> lines;
  } cases[] = {
      {"xlsx",
       {"B2 (title): holds the formula =1+2, not a value", "B3 (title): holds a date",
        "B4 (title): holds the number 1000 in the format 0.00E+00",
        "C4 (rating): holds a truth value (TRUE)", "D4 (run_time): holds the number 1.5",
        "F4 (on_loan_to): holds the number 0.1 in the format 0.00%",
        "D5 (run_time): holds the time 2:04:30, which has seconds"}},
      {"ods",
       {"B2 (title): holds the formula =1+2, not a value", "B3 (title): holds a date (03/04/26)",
        "B4 (title): holds the number 1000, shown as 1.00E+03",
        "C4 (rating): holds a truth value (TRUE)", "D4 (run_time): holds the number 1.5",
        "F4 (on_loan_to): holds a percentage (10.00%)",
        "D5 (run_time): holds the time 2:04:30, which has seconds"}},
  };
  givenCollection('A', 50, {recordOf("100", "Held")});
  const std::string before = collection('A');
  for (const auto& c : cases) {
    const std::string file = (kFixtures / ("refused." + c.format)).string();
    std::string expected;
    for (const std::string& line : c.lines)
      expected += "tpk320: " + file + " " + line + advice + "\n";
    expected += "tpk320: " + file + ": 7 problems; nothing added\n";
    for (bool dryRun : {true, false}) {
      std::vector<std::string> words = {"--import", c.format, file};
      if (dryRun) words.push_back("--dry-run");
      EXPECT_EQ(run(words), kToolRefused);
      EXPECT_EQ(err.str(), expected);
      EXPECT_EQ(out.str(), "");
    }
  }
  EXPECT_EQ(collection('A'), before);
  EXPECT_TRUE(fileNames(temporary.path() / "state" / "backups" / "A").empty());
}

TEST_F(SheetFilesTest, MalformedSheetsAreRefusedWithTheirCause) {
  const std::filesystem::path folder = temporary.path();
  writeBytes(folder / "text.xlsx", "tape,title\r\n1,Jaws\r\n");
  const std::string workbook = readBytes(kFixtures / "movies.xlsx");
  writeBytes(folder / "cut.xlsx", workbook.substr(0, workbook.size() / 2));
  // A workbook whose sheet unpacks to 40 MiB of blanks, packed into some KiB.
  const std::string bomb =
      zipOf(folder / "bomb.xlsx",
            {{"[Content_Types].xml", "<Types/>"},
             {"xl/worksheets/sheet1.xml", "<worksheet>" + std::string(40 << 20, ' ')}});
  // Archives whose XML is broken where liborcus first looks.
  zipOf(folder / "types.xlsx", {{"[Content_Types].xml", "<Types><9"}});
  zipOf(folder / "types.ods", {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                               {"content.xml", "<office:document-content><9"}});
  ASSERT_LT(bomb.size(), 200u << 10);
  writeBytes(folder / "bomb.ods", bomb);
  writeBytes(folder / "huge.xlsx", std::string((4 << 20) + 1, 'x'));
  const struct {
    std::string format;
    std::filesystem::path file;
    std::string message;  // after "tpk320: FILE "
  } cases[] = {
      {"xlsx", kFixtures / "merged.xlsx",
       "B3:C3: merged cells; unmerge them so that each value has a cell of its own"},
      {"ods", kFixtures / "merged.ods",
       "B3:C3: merged cells; unmerge them so that each value has a cell of its own"},
      {"xlsx", kFixtures / "no_header.xlsx", "holds no header row"},
      {"ods", kFixtures / "no_header.ods", "holds no header row"},
      {"xlsx", folder / "text.xlsx", "is not a zip archive, as a spreadsheet file is"},
      {"xlsx", folder / "cut.xlsx", "is not a zip archive, as a spreadsheet file is"},
      // A workbook of the other format says which word imports it.
      {"xlsx", kFixtures / "movies.ods",
       "is a zip archive but no XLSX workbook: it is an OpenDocument spreadsheet, so import it "
       "with --import ods"},
      {"ods", kFixtures / "movies.xlsx",
       "is a zip archive but no OpenDocument spreadsheet: it is an XLSX workbook, so import it "
       "with --import xlsx"},
      {"xlsx", folder / "bomb.xlsx",
       "unpacks to more than 32 MiB, more than the spreadsheet of any collection"},
      {"ods", folder / "bomb.ods",
       "unpacks to more than 32 MiB, more than the spreadsheet of any collection"},
      {"xlsx", folder / "types.xlsx",
       "cannot be read as an XLSX workbook (malformed_xml_error: name must begin with an "
       "alphabet, but got this instead '9' (offset=8))"},
      {"ods", folder / "types.ods",
       "cannot be read as an OpenDocument spreadsheet (malformed_xml_error: malformed_xml_error: "
       "name must begin with an alphabet, but got this instead '9' (offset=26) (offset=26))"},
      {"xlsx", folder / "huge.xlsx",
       "is larger than 4 MiB, more than the spreadsheet of any collection"},
  };
  givenCollection('A', 50, {});
  for (const auto& c : cases) {
    EXPECT_EQ(run({"--import", c.format, c.file.string()}), kToolRefused) << c.file;
    EXPECT_EQ(err.str(), "tpk320: " + c.file.string() + " " + c.message + "; nothing added\n");
  }
  EXPECT_EQ(collection('A'), collectionFile({}));
}

// A workbook as other programs write it: number formats named by their
// built-in number alone (Excel writes h:mm as numFmtId 20, with no code),
// and, with `inlineStrings`, texts kept in the cells instead of a shared
// table (libxlsxwriter's constant-memory mode, as some exporters do).
// Its row 4 holds values that show no plain text, unless `plainOnly`.
void otherWorkbook(const std::filesystem::path& file, bool inlineStrings, bool plainOnly) {
  lxw_workbook_options options{};
  options.constant_memory = inlineStrings ? 1 : 0;
  lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  const auto builtIn = [workbook](uint8_t index) {
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format_index(format, index);
    return format;
  };
  const char* header[] = {"tape", "title", "rating", "run_time", "category", "on_loan_to"};
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
  worksheet_write_number(sheet, 1, 0, 7, nullptr);  // General
  worksheet_write_string(sheet, 1, 1, "Jaws", nullptr);
  worksheet_write_number(sheet, 1, 3, 124 / 1440.0, builtIn(20));  // h:mm
  worksheet_write_number(sheet, 2, 0, 8, builtIn(1));              // 0
  worksheet_write_string(sheet, 2, 1, "Alien", nullptr);
  worksheet_write_number(sheet, 2, 3, 117 / 1440.0, builtIn(18));  // h:mm AM/PM
  if (!plainOnly) {
    worksheet_write_number(sheet, 3, 0, 9, nullptr);
    worksheet_write_number(sheet, 3, 1, 46085, builtIn(14));  // a date
    worksheet_write_number(sheet, 3, 2, 1000, builtIn(11));   // 0.00E+00
    worksheet_write_boolean(sheet, 3, 4, 1, nullptr);
    worksheet_write_formula(sheet, 3, 5, "=1+2", nullptr);
  }
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

TEST_F(SheetFilesTest, WorkbooksOfOtherProgramsAreReadByTheSameRules) {
  for (bool inlineStrings : {false, true}) {
    const std::filesystem::path file = temporary.path() / "other.xlsx";
    otherWorkbook(file, inlineStrings, false);
    givenCollection('A', 50, {});
    EXPECT_EQ(run({"--import", "xlsx", file.string()}), kToolRefused);
    const std::string advice = "; format the cell as Text and type the value again\n";
    const std::string name = "tpk320: " + file.string();
    EXPECT_EQ(err.str(), name + " B4 (title): holds a date" + advice + name +
                             " C4 (rating): holds the number 1000 in the format 0.00E+00" + advice +
                             name + " E4 (category): holds a truth value (TRUE)" + advice + name +
                             " F4 (on_loan_to): holds the formula =1+2, not a value" + advice +
                             name + ": 4 problems; nothing added\n")
        << inlineStrings;

    // Without the row of values that show no plain text, the others import.
    otherWorkbook(file, inlineStrings, true);
    ASSERT_EQ(run({"--import", "xlsx", file.string()}), kToolDone) << err.str();
    EXPECT_EQ(collection('A'), collectionFile({recordOf("007", "Jaws", "", "2:04"),
                                               recordOf("008", "Alien", "", "1:57")}))
        << inlineStrings;
  }
}

// A collection with the values a spreadsheet would change: tape numbers with
// leading zeros, a run time, a formula, a fraction, a number in E notation,
// letters beyond ASCII, commas, quotes and empty fields.
const std::vector<std::string> kTrickyMovies = {
    recordOf("007", "=1+2", "PG", "2:04",
             "Com\x82"
             "die",
             ""),
    recordOf("001", "3/4", "", "0:58", "", "Zo\x89"),
    recordOf("100", "1E3", "R", "", "-1", "@bob"),
    recordOf("042", "Alien, the \"Director's Cut\"", "TRUE", "1:45", "10%", "+44"),
};

// What liborcus tells of a workbook's first sheet, as a reader other than
// the import's own sees it: each cell's type and value, its style's number
// format and boldness, the frozen pane and the column widths.
class WorkbookLook final : public orcus::spreadsheet::iface::import_factory,
                           orcus::spreadsheet::iface::import_shared_strings,
                           orcus::spreadsheet::iface::import_sheet,
                           orcus::spreadsheet::iface::import_sheet_view,
                           orcus::spreadsheet::iface::import_sheet_properties {
 public:
  using row_t = orcus::spreadsheet::row_t;
  using col_t = orcus::spreadsheet::col_t;
  struct Cell {
    std::string type;  // "text", "number", ...
    std::string text;
    std::size_t xf = 0;
  };

  explicit WorkbookLook(std::string_view bytes) {
    orcus::orcus_xlsx filter(this);
    filter.read_stream(bytes);
  }

  std::map<std::pair<int, int>, Cell> cells;
  std::vector<std::string> sheetNames;
  int frozenRows = -1;
  int frozenColumns = -1;
  std::map<int, double> widths;
  orcus::spreadsheet::styles styles;

  bool bold(const Cell& cell) const {
    const auto* format = styles.get_cell_format(cell.xf);
    return format != nullptr && styles.get_font(format->font)->bold;
  }
  std::string numberFormat(const Cell& cell) const {
    const auto* format = styles.get_cell_format(cell.xf);
    for (std::size_t n = 0; format != nullptr && n < styles.get_number_format_count(); ++n) {
      const auto* number = styles.get_number_format(n);
      if (number->identifier == format->number_format) return std::string(number->format_string);
    }
    return "";
  }

 private:
  struct Resolver final : orcus::spreadsheet::iface::import_reference_resolver {
    orcus::spreadsheet::src_address_t resolve_address(std::string_view a) override {
      int column = 0;
      int row = 0;
      for (char c : a) {
        if (c >= 'A' && c <= 'Z') column = column * 26 + (c - 'A' + 1);
        if (c >= '0' && c <= '9') row = row * 10 + (c - '0');
      }
      return {0, row - 1, column - 1};
    }
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override {
      const std::size_t colon = range.find(':');
      return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }
  };

  // The factory: one sheet, this one.
  orcus::spreadsheet::iface::import_shared_strings* get_shared_strings() override { return this; }
  orcus::spreadsheet::iface::import_styles* get_styles() override { return &importStyles_; }
  orcus::spreadsheet::iface::import_reference_resolver* get_reference_resolver(
      orcus::spreadsheet::formula_ref_context_t) override {
    return &resolver_;
  }
  orcus::spreadsheet::iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t,
                                                        std::string_view name) override {
    sheetNames.emplace_back(name);
    return this;
  }
  orcus::spreadsheet::iface::import_sheet* get_sheet(std::string_view) override { return this; }
  orcus::spreadsheet::iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t) override {
    return this;
  }
  void finalize() override {}

  // The shared strings.
  std::size_t append(std::string_view text) override {
    strings_.emplace_back(text);
    return strings_.size() - 1;
  }
  std::size_t add(std::string_view text) override { return append(text); }
  void set_segment_font(std::size_t) override {}
  void set_segment_bold(bool) override {}
  void set_segment_italic(bool) override {}
  void set_segment_font_name(std::string_view) override {}
  void set_segment_font_size(double) override {}
  void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                              orcus::spreadsheet::color_elem_t,
                              orcus::spreadsheet::color_elem_t) override {}
  void append_segment(std::string_view text) override { segments_ += text; }
  std::size_t commit_segments() override { return append(std::exchange(segments_, "")); }

  // The sheet.
  orcus::spreadsheet::iface::import_sheet_view* get_sheet_view() override { return this; }
  orcus::spreadsheet::iface::import_sheet_properties* get_sheet_properties() override {
    return this;
  }
  void set_auto(row_t row, col_t column, std::string_view text) override {
    cells[{row, column}].type = "auto " + std::string(text);
  }
  void set_string(row_t row, col_t column, orcus::spreadsheet::string_id_t index) override {
    cells[{row, column}].type = "text";
    cells[{row, column}].text = strings_.at(index);
  }
  void set_value(row_t row, col_t column, double) override { cells[{row, column}].type = "number"; }
  void set_bool(row_t row, col_t column, bool) override { cells[{row, column}].type = "boolean"; }
  void set_date_time(row_t row, col_t column, int, int, int, int, int, double) override {
    cells[{row, column}].type = "date";
  }
  void set_format(row_t row, col_t column, std::size_t xf) override {
    cells[{row, column}].xf = xf;
  }
  void set_format(row_t, col_t, row_t, col_t, std::size_t) override {}
  void fill_down_cells(row_t, col_t, row_t) override {}
  orcus::spreadsheet::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

  // Its view and properties.
  void set_sheet_active() override {}
  void set_split_pane(double, double, const orcus::spreadsheet::address_t&,
                      orcus::spreadsheet::sheet_pane_t) override {}
  void set_frozen_pane(col_t columns, row_t rows, const orcus::spreadsheet::address_t&,
                       orcus::spreadsheet::sheet_pane_t) override {
    frozenColumns = columns;
    frozenRows = rows;
  }
  void set_selected_range(orcus::spreadsheet::sheet_pane_t, orcus::spreadsheet::range_t) override {}
  void set_column_width(col_t column, double width, orcus::length_unit_t) override {
    widths[column] = width;
  }
  void set_column_hidden(col_t, bool) override {}
  void set_row_height(row_t, double, orcus::length_unit_t) override {}
  void set_row_hidden(row_t, bool) override {}
  void set_merge_cell_range(const orcus::spreadsheet::range_t&) override {}

  std::vector<std::string> strings_;
  std::string segments_;
  Resolver resolver_;
  orcus::string_pool pool_;
  orcus::spreadsheet::import_styles importStyles_{styles, pool_};
};

TEST_F(SheetFilesTest, TheXlsxExportIsTextCellsThatImportBackUnchanged) {
  givenCollection('A', 50, kTrickyMovies);
  const std::string csv = exported("csv", 'A');
  const std::string workbook = exported("xlsx", 'A');

  const WorkbookLook look(workbook);
  EXPECT_EQ(look.sheetNames, std::vector<std::string>{"movies"});
  std::size_t filled = 0;
  for (int row = 0; row <= static_cast<int>(kTrickyMovies.size()); ++row) {
    const MovieFields fields =
        row == 0 ? MovieFields{"tape", "title", "rating", "run_time", "category", "on_loan_to"}
                 : exportedFields(MovieRecord(kTrickyMovies[row - 1]));
    for (int column = 0; column < kFieldCount; ++column) {
      const std::string name = cellName(row, column);
      const auto cell = look.cells.find({row, column});
      if (fields[column].empty()) {
        EXPECT_EQ(cell, look.cells.end()) << name;
        continue;
      }
      ++filled;
      ASSERT_NE(cell, look.cells.end()) << name;
      EXPECT_EQ(cell->second.type, "text") << name;
      EXPECT_EQ(cell->second.text, fields[column]) << name;
      EXPECT_EQ(look.bold(cell->second), row == 0) << name;
      EXPECT_EQ(look.numberFormat(cell->second), "@") << name;
    }
  }
  EXPECT_EQ(look.cells.size(), filled);
  EXPECT_EQ(look.frozenRows, 1);
  EXPECT_EQ(look.frozenColumns, 0);
  ASSERT_EQ(look.widths.size(), 6u);
  // Each column a character wider than its field or its name, whichever is
  // longer (libxlsxwriter adds the 0.71 of a character's padding that
  // spreadsheets show): tape 3 ("tape" 4), title 40, rating 4 ("rating" 6),
  // run time 4 ("run_time" 8), category 12, on loan 14.
  const double expected[] = {5, 41, 7, 9, 13, 15};
  for (int column = 0; column < kFieldCount; ++column) {
    EXPECT_NEAR(look.widths.at(column), expected[column] + 0.71, 0.01) << column;
  }

  // Imported into another drive, the same movies: its CSV export is the same.
  writeBytes(temporary.path() / "out.xlsx", workbook);
  givenCollection('B', 50, {});
  ASSERT_EQ(run({"--import", "xlsx", (temporary.path() / "out.xlsx").string(), "B"}), kToolDone)
      << err.str();
  EXPECT_EQ(exported("csv", 'B'), csv);
  EXPECT_EQ(collection('B'), collection('A'));

  // Into its own drive: a dry run of each mode writes nothing; --replace
  // gives back the same collection, byte for byte.
  const std::string before = collection('A');
  for (const char* mode : {"--replace", "--update", "--dry-run"}) {
    std::vector<std::string> words = {"--import", "xlsx", (temporary.path() / "out.xlsx").string(),
                                      mode, "--dry-run"};
    if (std::string_view(mode) == "--dry-run") words.pop_back();
    ASSERT_EQ(run(words), kToolDone) << mode << err.str();
    EXPECT_TRUE(out.str().ends_with("; nothing written\n")) << out.str();
    EXPECT_EQ(collection('A'), before) << mode;
  }
  ASSERT_EQ(run({"--import", "xlsx", (temporary.path() / "out.xlsx").string(), "--replace"}),
            kToolDone)
      << err.str();
  EXPECT_EQ(collection('A'), before);
  EXPECT_EQ(exported("csv", 'A'), csv);
}

TEST_F(SheetFilesTest, AnEditedXlsxExportUpdatesExactlyTheEditedMovies) {
  // The workbook of drive A as edited elsewhere: one title changed, one loan
  // ended, one movie added; --update applies exactly that.
  givenCollection('A', 50, kTrickyMovies);
  std::vector<std::string> edited = kTrickyMovies;
  edited[1] = recordOf("001", "3/4 (director's cut)", "", "0:58", "", "Zo\x89");
  edited[3] = recordOf("042", "Alien, the \"Director's Cut\"", "TRUE", "1:45", "10%", "");
  edited.push_back(recordOf("043", "Aliens"));
  givenCollection('C', 50, edited);
  writeBytes(temporary.path() / "edited.xlsx", exported("xlsx", 'C'));
  const std::string before = collection('A');
  ASSERT_EQ(run({"--import", "xlsx", (temporary.path() / "edited.xlsx").string(), "--update",
                 "--dry-run"}),
            kToolDone)
      << err.str();
  const std::string preview = out.str();
  EXPECT_EQ(collection('A'), before);
  ASSERT_EQ(run({"--import", "xlsx", (temporary.path() / "edited.xlsx").string(), "--update"}),
            kToolDone)
      << err.str();
  EXPECT_EQ(collection('A'), collectionFile(edited));
  EXPECT_NE(out.str().find("1 added, 2 changed, 2 unchanged"), std::string::npos) << out.str();
  EXPECT_EQ(preview.substr(0, preview.find(';')), out.str().substr(0, out.str().find(';')));
}

TEST_F(SheetFilesTest, TheXlsxExportGoesToAFileAndLeavesNoTemporaryFiles) {
  givenCollection('A', 50, kTrickyMovies);
  EXPECT_EQ(run({"--export", "xlsx"}, true), kToolRefused);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "tpk320: --export xlsx writes a binary file, not for the terminal; send it to a "
            "file: tpk320 --export xlsx > movies.xlsx\n");
  EXPECT_EQ(run({"--export", "csv"}, true), kToolDone) << "text goes to a terminal as ever";

  // libxlsxwriter writes the workbook in a folder of the run's own under
  // TMPDIR, which goes again; without one the export says so.
  const std::filesystem::path scratch = temporary.path() / "tmp";
  std::filesystem::create_directories(scratch);
  ASSERT_EQ(setenv("TMPDIR", scratch.c_str(), 1), 0);
  ASSERT_EQ(run({"--export", "xlsx"}), kToolDone) << err.str();
  EXPECT_TRUE(out.str().starts_with("PK"));
  EXPECT_TRUE(fileNames(scratch).empty());
  ASSERT_EQ(setenv("TMPDIR", (temporary.path() / "missing").c_str(), 1), 0);
  EXPECT_EQ(run({"--export", "xlsx"}), kToolRefused);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "tpk320: no temporary folder for the workbook (No such file or directory); set "
            "TMPDIR to a folder you can write to\n");
  unsetenv("TMPDIR");
}

// `soffice ARGS...` with a profile of its own under `home` and a bounded
// wait; false where it failed.
bool soffice(const std::filesystem::path& home, const std::string& arguments) {
  const std::string command = "timeout -k 10 90 soffice --headless '-env:UserInstallation=file://" +
                              home.string() + "' " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST_F(SheetFilesTest, LibreOfficeReadsTheXlsxExportAsText) {
  ASSERT_EQ(std::system("command -v soffice >/dev/null 2>&1"), 0)
      << "soffice (libreoffice-calc-nogui, which make test installs) is missing";
  givenCollection('A', 50, kTrickyMovies);
  const std::string csv = exported("csv", 'A');
  const std::filesystem::path folder = temporary.path();
  writeBytes(folder / "movies.xlsx", exported("xlsx", 'A'));
  ASSERT_TRUE(soffice(folder / "home",
                      "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" +
                          (folder / "lo").string() + "' '" + (folder / "movies.xlsx").string() +
                          "'"));
  std::string libreOffice = readBytes(folder / "lo" / "movies.csv");
  std::string ours = csv;
  std::erase(ours, '\r');  // LibreOffice ends its lines with LF alone
  EXPECT_EQ(libreOffice, ours);

  // Saved by LibreOffice as ODS, the same movies come back.
  ASSERT_TRUE(soffice(folder / "home", "--convert-to ods --outdir '" + (folder / "lo").string() +
                                           "' '" + (folder / "movies.xlsx").string() + "'"));
  givenCollection('B', 50, {});
  ASSERT_EQ(run({"--import", "ods", (folder / "lo" / "movies.ods").string(), "B"}), kToolDone)
      << err.str();
  EXPECT_EQ(exported("csv", 'B'), csv);
}

TEST_F(SheetFilesTest, AnExportEditedInLibreOfficeUpdatesExactlyTheEditedMovies) {
  ASSERT_EQ(std::system("command -v soffice >/dev/null 2>&1"), 0)
      << "soffice (libreoffice-calc-nogui, which make test installs) is missing";
  // The round trip of a user who opens the CSV export with LibreOffice's
  // default settings (001 becomes 1, 2:04 a time), edits a title and a run
  // time and saves it as .xlsx.
  givenCollection('A', 50, kFixtureMovies);
  std::string csv = exported("csv", 'A');
  const auto edit = [&csv](const std::string& from, const std::string& to) {
    const std::size_t at = csv.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    csv.replace(at, from.size(), to);
  };
  edit("Jaws", "Jaws 2");
  edit("0:58", "1:01");
  const std::filesystem::path folder = temporary.path();
  writeBytes(folder / "edited.csv", csv);
  ASSERT_TRUE(soffice(folder / "home", "--infilter='CSV:44,34,76,1' --convert-to xlsx --outdir '" +
                                           (folder / "lo").string() + "' '" +
                                           (folder / "edited.csv").string() + "'"));
  ASSERT_EQ(run({"--import", "xlsx", (folder / "lo" / "edited.xlsx").string(), "--update"}),
            kToolDone)
      << err.str();
  EXPECT_EQ(out.str(),
            "changed  001  Jaws  title: \"Jaws\" -> \"Jaws 2\"\n"
            "changed  012  Le Château  run time: \"0:58\" -> \"1:01\"\n"
            "0 added, 2 changed, 1 unchanged; drive A: holds 3 movies (capacity 50)\n");
  EXPECT_EQ(
      collection('A'),
      collectionFile({recordOf("001", "Jaws 2", "PG", "2:04", "Thriller", ""), kFixtureMovies[1],
                      recordOf("012", "Le Ch\x83teau", "G", "1:01", "Drama", "Bob")}));
}

}  // namespace
}  // namespace marqueon
