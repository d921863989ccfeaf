// Workbooks as the programs people use write them, made in each test from
// the installed programs (openpyxl, pandas, Gnumeric's ssconvert,
// LibreOffice), so that a new version of one is tested too: an export
// edited in known ways comes back through --update as exactly those edits,
// the preview first and then the import, and the cells that show no plain
// text are refused by their names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tool_runner.h"
#include "support/zip_archive.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::readBytes;
using testing::recordOf;
using testing::writeBytes;
using testing::zipOf;

// Runs a command of the shell with a bounded wait, its output left out; true
// when it succeeded.
bool succeeds(const std::string& command) {
  return std::system(("timeout -k 10 90 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

// The Python of the system, whose packages (python3-openpyxl, python3-pandas)
// make test installs.
constexpr const char* kPython = "/usr/bin/python3";

const std::vector<std::string> kMovies = {
    recordOf("001", "Jaws", "PG", "2:04", "Thriller", ""),
    recordOf("007", "Am\x82lie", "", "1:45",
             "Com\x82"
             "die",
             "Zo\x89"),
    recordOf("012", "Le Ch\x83teau", "G", "0:58", "Drama", "Bob"),
    recordOf("042", "Alien", "R", "1:57", "SF", ""),
};

class SheetProducersTest : public testing::ToolsTest {
 protected:
  void SetUp() override { givenCollection(50, kMovies); }

  std::string path(const std::string& name) const { return (temporary.path() / name).string(); }

  // The drive's export in FORMAT, in the file NAME; its path.
  std::string exportedTo(const std::string& format, const std::string& name) {
    EXPECT_EQ(run({"--export", format}), kToolDone) << err.str();
    writeBytes(path(name), out.str());
    return path(name);
  }

  // Runs the Python script on the arguments.
  void python(const std::string& script, const std::string& arguments) {
    writeBytes(path("script.py"), script);
    ASSERT_TRUE(succeeds(std::string(kPython) + " '" + path("script.py") + "' " + arguments))
        << "python3 with openpyxl and pandas (make test installs them) failed on:\n"
        << script;
  }

  // --update of the file, previewed and then made: both list the same
  // changes, and the collection is then `expected`.
  void updatesTo(const std::string& format, const std::string& file,
                 const std::vector<std::string>& expected, const std::string& changes) {
    const std::string before = this->file("MOVIES.TPK");
    ASSERT_EQ(run({"--import", format, file, "--update", "--dry-run"}), kToolDone)
        << file << ": " << err.str();
    const std::string preview = out.str();
    EXPECT_EQ(this->file("MOVIES.TPK"), before) << file;
    ASSERT_EQ(run({"--import", format, file, "--update"}), kToolDone) << file << ": " << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().rfind('\n', out.str().size() - 2) + 1), changes)
        << file;
    EXPECT_EQ(preview.substr(0, preview.rfind('\n', preview.size() - 2) + 1), changes) << file;
    EXPECT_EQ(this->file("MOVIES.TPK"), collectionFile(expected)) << file;
  }
};

TEST_F(SheetProducersTest, AnExportEditedByOpenpyxlUpdatesExactlyTheEditedMovies) {
  // openpyxl names the sheet with an absolute path; a text edit, a time cell
  // and a new row whose tape is a number.
  const std::string exported = exportedTo("xlsx", "movies.xlsx");
  python(R"(import datetime, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
sheet["B2"] = "Jaws 2"
sheet["D5"] = datetime.time(1, 59)
sheet.append([99, "Aliens", None, datetime.time(2, 17)])
book.save(sys.argv[2])
)",
         exported + " " + path("edited.xlsx"));
  std::vector<std::string> expected = kMovies;
  expected[0] = recordOf("001", "Jaws 2", "PG", "2:04", "Thriller", "");
  expected[3] = recordOf("042", "Alien", "R", "1:59", "SF", "");
  expected.push_back(recordOf("099", "Aliens", "", "2:17"));
  updatesTo("xlsx", path("edited.xlsx"), expected,
            "added    099  Aliens                                          2:17\n"
            "changed  001  Jaws  title: \"Jaws\" -> \"Jaws 2\"\n"
            "changed  042  Alien  run time: \"1:57\" -> \"1:59\"\n");
}

TEST_F(SheetProducersTest, FormulaErrorDateAndTruthCellsOfOpenpyxlAreRefusedByName) {
  // A string beginning with "=" is a formula to openpyxl, written without a
  // value; "#REF!" an error; dates as numbers in a date format, or as ISO
  // dates (t="d") with iso_dates.
  const std::string exported = exportedTo("xlsx", "movies.xlsx");
  python(R"(import datetime, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
sheet["B2"] = "=1+2"
sheet["C2"] = "#REF!"
sheet["E2"] = datetime.date(2026, 3, 4)
sheet["F2"] = True
book.save(sys.argv[2])
book.iso_dates = True
sheet["D3"] = datetime.datetime(2026, 3, 4, 12, 30)
book.save(sys.argv[3])
)",
         exported + " " + path("numbers.xlsx") + " " + path("iso.xlsx"));
  const std::string advice = "; format the cell as Text and type the value again\n";
  for (const char* name : {"numbers.xlsx", "iso.xlsx"}) {
    const std::string file = path(name);
    const bool iso = std::string(name) == "iso.xlsx";
    const std::string prefix = "tpk320: " + file + " ";
    std::string expected = prefix + "B2 (title): holds the formula =1+2, not a value" + advice +
                           prefix + "C2 (rating): holds an error value (#REF!)" + advice + prefix +
                           "E2 (category): holds a date" + (iso ? " (2026-03-04)" : "") + advice +
                           prefix + "F2 (on_loan_to): holds a truth value (TRUE)" + advice;
    if (iso) expected += prefix + "D3 (run_time): holds a date (2026-03-04T12:30:00)" + advice;
    expected += "tpk320: " + file + ": " + (iso ? "5" : "4") + " problems; nothing added\n";
    for (bool dryRun : {true, false}) {
      std::vector<std::string> words = {"--import", "xlsx", file, "--update"};
      if (dryRun) words.push_back("--dry-run");
      EXPECT_EQ(run(words), kToolRefused) << name;
      EXPECT_EQ(err.str(), expected);
    }
  }
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile(kMovies));
}

TEST_F(SheetProducersTest, ExportsEditedByPandasUpdateExactlyTheEditedMovies) {
  // pandas writes through openpyxl. With its default types the tapes become
  // the numbers 1, 7, 12 and 42 and the empty cells NaN, written as empty;
  // dtype=str with keep_default_na=False keeps every cell a text.
  const std::string exported = exportedTo("xlsx", "movies.xlsx");
  python(R"(import sys, pandas
typed = pandas.read_excel(sys.argv[1])
typed.loc[0, "title"] = "Jaws 2"
typed.to_excel(sys.argv[2], index=False)
texts = pandas.read_excel(sys.argv[1], dtype=str, keep_default_na=False)
texts.loc[2, "on_loan_to"] = ""
texts.to_excel(sys.argv[3], index=False)
)",
         exported + " " + path("typed.xlsx") + " " + path("texts.xlsx"));
  std::vector<std::string> expected = kMovies;
  expected[0] = recordOf("001", "Jaws 2", "PG", "2:04", "Thriller", "");
  updatesTo("xlsx", path("typed.xlsx"), expected,
            "changed  001  Jaws  title: \"Jaws\" -> \"Jaws 2\"\n");
  givenCollection(50, kMovies);
  expected = kMovies;
  expected[2] = recordOf("012", "Le Ch\x83teau", "G", "0:58", "Drama", "");
  updatesTo("xlsx", path("texts.xlsx"), expected,
            "changed  012  Le Château  on-loan name: \"Bob\" -> \"\"\n");
}

TEST_F(SheetProducersTest, GnumericFilesUpdateExactlyTheEditedMovies) {
  // A CSV export edited and opened by Gnumeric (001 becomes the number 1,
  // 1:01 a time), saved as XLSX and as ODS; its ODS names ranges in ODF's
  // own syntax ($'movies'.$A$1). The export converted as it is changes
  // nothing.
  std::string csv = exportedTo("csv", "movies.csv");
  std::string text = readBytes(csv);
  text.replace(text.find("Jaws"), 4, "Jaws 2");
  text.replace(text.find("0:58"), 4, "1:01");
  writeBytes(path("edited.csv"), text);
  const std::string exported = exportedTo("xlsx", "movies.xlsx");
  for (const char* format : {"xlsx", "ods"}) {
    const std::string edited = path(std::string("edited.") + format);
    const std::string same = path(std::string("same.") + format);
    ASSERT_TRUE(succeeds("ssconvert '" + path("edited.csv") + "' '" + edited + "'")) << format;
    ASSERT_TRUE(succeeds("ssconvert '" + exported + "' '" + same + "'")) << format;
    givenCollection(50, kMovies);
    updatesTo(format, same, kMovies, "");
    std::vector<std::string> expected = kMovies;
    expected[0] = recordOf("001", "Jaws 2", "PG", "2:04", "Thriller", "");
    expected[2] = recordOf("012", "Le Ch\x83teau", "G", "1:01", "Drama", "Bob");
    updatesTo(format, edited, expected,
              "changed  001  Jaws  title: \"Jaws\" -> \"Jaws 2\"\n"
              "changed  012  Le Château  run time: \"0:58\" -> \"1:01\"\n");
  }
}

// `soffice --headless ARGS...` with a profile of its own in `folder`, and a
// bounded wait.
bool soffice(const std::filesystem::path& folder, const std::string& arguments) {
  return succeeds("soffice --headless '-env:UserInstallation=file://" +
                  (folder / "profile").string() + "' " + arguments);
}

TEST_F(SheetProducersTest, NamedPrintAndDatabaseRangesOfLibreOfficeNeverStopAFile) {
  // A sheet whose name needs quotes, with a print range, a named range, a
  // named expression and a database range on it, saved by LibreOffice as
  // ODS and as XLSX; the columns left out are empty fields.
  writeBytes(path("ranges.fods"),
             R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="It's movies" table:print-ranges="$'It''s movies'.$A$1:.$B$2">
<table:table-row><table:table-cell office:value-type="string"><text:p>tape</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>title</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>001</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Jaws 2</text:p></table:table-cell></table:table-row>
</table:table>
<table:named-expressions>
<table:named-range table:name="titles" table:base-cell-address="$'It''s movies'.$B$1" table:cell-range-address="$'It''s movies'.$B$1:.$B$2"/>
<table:named-expression table:name="first" table:base-cell-address="$'It''s movies'.$A$1" table:expression="of:=[$'It''s movies'.$A$2]"/>
</table:named-expressions>
<table:database-ranges><table:database-range table:name="all" table:target-range-address="'It''s movies'.A1:'It''s movies'.B2"/></table:database-ranges>
</office:spreadsheet></office:body></office:document>
)");
  for (const char* format : {"ods", "xlsx"}) {
    ASSERT_TRUE(soffice(temporary.path(), std::string("--convert-to ") + format + " --outdir '" +
                                              path("lo") + "' '" + path("ranges.fods") + "'"))
        << format;
    givenCollection(50, {recordOf("001", "Jaws")});
    updatesTo(format, path(std::string("lo/ranges.") + format), {recordOf("001", "Jaws 2")},
              "changed  001  Jaws  title: \"Jaws\" -> \"Jaws 2\"\n");
  }
}

// An ODS file of one sheet with the rows given (table:table-row elements).
void odsOf(const std::string& file, const std::string& rows) {
  zipOf(
      file,
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
       {"content.xml",
        R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3"><office:body><office:spreadsheet><table:table table:name="movies">)" +
            rows + "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

TEST_F(SheetProducersTest, AnOdsCellWithTextAndNoValueTypeIsText) {
  // ODF lets a cell leave its value type out; its text is then its value.
  // A value type that the import does not know is refused, not read as empty.
  const std::string header =
      "<table:table-row><table:table-cell><text:p>tape</text:p></table:table-cell>"
      "<table:table-cell><text:p>title</text:p></table:table-cell></table:table-row>";
  odsOf(path("untyped.ods"), header +
                                 "<table:table-row><table:table-cell><text:p>1</text:p></"
                                 "table:table-cell><table:table-cell><text:p>Jaws 2</text:p></"
                                 "table:table-cell></table:table-row>");
  givenCollection(50, {recordOf("001", "Jaws")});
  updatesTo("ods", path("untyped.ods"), {recordOf("001", "Jaws 2")},
            "changed  001  Jaws  title: \"Jaws\" -> \"Jaws 2\"\n");

  odsOf(path("unknown.ods"), header +
                                 "<table:table-row><table:table-cell><text:p>1</text:p></"
                                 "table:table-cell><table:table-cell office:value-type=\"void\">"
                                 "<text:p>x</text:p></table:table-cell></table:table-row>");
  EXPECT_EQ(run({"--import", "ods", path("unknown.ods"), "--update"}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: " + path("unknown.ods") +
                           " B2 (title): holds a value of the type \"void\", which the import does "
                           "not read (x); format the cell as Text and type the value again; "
                           "nothing added\n");
}

}  // namespace
}  // namespace marqueon
