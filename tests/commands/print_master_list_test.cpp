// The master list on the printer, through the main menu: option 4, then any
// key but Enter and "1", then a key at the set-up prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/printer/printer_command.h"
#include "platform/printer/printer_devices.h"
#include "support/headless.h"
#include "support/listing_scenario.h"

namespace marqueon::testing {
namespace {

const std::string kCrLf = "\r\n";

// A printed line: each text from its column on, blanks before it.
std::string placed(const std::vector<std::pair<int, std::string>>& items) {
  std::string line;
  for (const auto& [column, text] : items) {
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line;
}

const std::string kHeading =
    placed({{2, "Tape #"}, {23, "Movie Title"}, {51, "Rating"}, {60, "RunTm"}, {69, "Catagory"}});
const std::string kDashes(79, '-');

std::string printedRecord(const std::string& record) {
  return placed({{3, record.substr(0, 3)},
                 {9, record.substr(3, 40)},
                 {52, record.substr(43, 4)},
                 {60, record.substr(47, 4)},
                 {68, record.substr(51, 12)}});
}

// The listing as the printer gets it, line by line: three empty lines; on
// every page the heading and the dashes, then 56 records on the first page and
// 57 on every later one; seven empty lines between pages; after the last
// record the dashes and the total.
std::string expectedListing(const std::vector<std::string>& records) {
  std::vector<std::string> lines = {"", "", "", kHeading, kDashes};
  std::size_t onPage = 0;
  std::size_t pageSize = 56;
  for (const auto& record : records) {
    if (onPage == pageSize) {
      for (int i = 0; i < 7; ++i) lines.push_back("");
      lines.push_back(kHeading);
      lines.push_back(kDashes);
      onPage = 0;
      pageSize = 57;
    }
    lines.push_back(printedRecord(record));
    ++onPage;
  }
  lines.push_back(kDashes);
  lines.push_back(placed({{60, "Total Movies = "}}) + " " + std::to_string(records.size()) + " ");
  std::string bytes;
  for (const auto& line : lines) bytes += line + kCrLf;
  return bytes;
}

// The same listing as a print system gets it: UTF-8, LF line ends, no empty
// lines between pages but a form feed ending each page, the last included.
std::string expectedText(const std::vector<std::string>& records) {
  std::string text = "\n\n\n" + kHeading + "\n" + kDashes + "\n";
  std::size_t onPage = 0;
  std::size_t pageSize = 56;
  for (const auto& record : records) {
    if (onPage == pageSize) {
      text += "\f" + kHeading + "\n" + kDashes + "\n";
      onPage = 0;
      pageSize = 57;
    }
    text += cp437ToUtf8(printedRecord(record)) + "\n";
    ++onPage;
  }
  return text + kDashes + "\n" + placed({{60, "Total Movies = "}}) + " " +
         std::to_string(records.size()) + " \n\f";
}

void expectMainMenu(const ListingScenario& s) {
  EXPECT_EQ(s.text(2, 29, 14), "Marqueon V3.20");
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
}

// Menu option 4, the printer, and a key to start printing.
void pressPrint(ListingScenario& s) {
  s.terminal.type("42 ");
}

const std::vector<int> kPrintedTones = {2000, 2000, 2000, 3000, 2000};

TEST(PrintMasterList, PrintsTheListingByteForByte) {
  for (int count : {0, 1, 56, 57, 113, 114, 999}) {
    SCOPED_TRACE(std::to_string(count) + " records");
    ListingScenario s;
    auto records = numberedRecords(count);
    if (count > 0) {
      // Fill characters, a full title and a code page 437 letter print as they stand.
      records[0] = recordOf("7", "Jaws: Part 2", "", "124", "Horror");
      records[count - 1] = recordOf("123", std::string(39, 'T') + "\x82", "PG13", "9999",
                                    "Science Fict", "Somebody");
    }
    s.givenCollection(999, records);
    pressPrint(s);
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.printer.output, expectedListing(records));
    EXPECT_EQ(s.printer.listingsEnded, 1);
    EXPECT_EQ(s.tones(), kPrintedTones);
    expectMainMenu(s);
  }
}

TEST(PrintMasterList, ShowsTheOptionsBoxOverTheMainMenu) {
  ListingScenario s;
  s.givenCollection(50, numberedRecords(2));
  s.terminal.type("4");
  EXPECT_EQ(s.run("AC"), std::nullopt);
  EXPECT_EQ(s.text(11, 24, 33), "1.  Display Master List on SCREEN");
  EXPECT_EQ(s.text(13, 24, 32), "2.  Print Master List on PRINTER");
  EXPECT_EQ(s.text(15, 30, 24), "Any other key to EXIT...");
  EXPECT_NE(s.row(9).find("Print Options"), std::string::npos);
  EXPECT_EQ(s.attribute(12, 40), makeAttribute(14, 4));  // inside the box
  EXPECT_EQ(s.attribute(11, 24), makeAttribute(14, 4));
  EXPECT_EQ(s.text(2, 29, 14), "Marqueon V3.20");  // the title screen stays around it
}

TEST(PrintMasterList, OnlyEnterLeavesTheOptionsWithoutTestingThePrinter) {
  {
    ListingScenario s;
    s.givenCollection(50, numberedRecords(2));
    s.terminal.type("4");
    s.terminal.press(keys::kEnter);
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.tones(), (std::vector<int>{2000, 2000}));
    expectMainMenu(s);
    EXPECT_EQ(s.printer.output, "");
  }
  {
    ListingScenario s;
    s.givenCollection(50, numberedRecords(2));
    s.terminal.type("41");
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.text(23, 25, 29), "<<<<<<< Press any key >>>>>>>");  // the screen listing
  }
  for (const std::string& key :
       std::vector<std::string>{"2", "x", "Q", keys::kEscape, keys::kF1, " "}) {
    ListingScenario s;
    s.givenCollection(50, numberedRecords(2));
    s.terminal.type("4");
    s.terminal.press(key);
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.row(12), std::string(22, ' ') + "Set up PRINTER.... then Press any key." +
                             std::string(20, ' '));
    EXPECT_EQ(s.row(14), std::string(31, ' ') + "<Q>uit to Menu..." + std::string(32, ' '));
    EXPECT_EQ(s.row(2), std::string(80, ' '));
    EXPECT_EQ(s.tones(), (std::vector<int>{2000, 2000, 2000, 3000}));
  }
}

TEST(PrintMasterList, APrinterThatIsNotReadyGetsAMessageAndNothing) {
  ListingScenario s;
  s.givenCollection(50, numberedRecords(2));
  s.printer.ready = false;
  s.terminal.type("42x");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.rowAtKey(3, 12),
            std::string(24, ' ') + "Printer not on....Please Correct." + std::string(23, ' '));
  EXPECT_EQ(s.rowAtKey(3, 14), std::string(31, ' ') + "Press any Key...." + std::string(32, ' '));
  for (int row : {1, 2, 11, 13, 15, 25}) EXPECT_EQ(s.rowAtKey(3, row), std::string(80, ' '));
  EXPECT_EQ(s.tones(), (std::vector<int>{2000, 2000, 1000, 3000, 2000}));
  EXPECT_EQ(s.printer.output, "");
  EXPECT_EQ(s.printer.listingsEnded, 0);
  expectMainMenu(s);
}

TEST(PrintMasterList, QAtTheSetUpPromptReturnsWithoutPrinting) {
  for (const std::string key : {"q", "Q"}) {
    ListingScenario s;
    s.givenCollection(50, numberedRecords(2));
    s.terminal.type("42");
    s.terminal.press(key);
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.printer.output, "") << key;
    EXPECT_EQ(s.tones(), (std::vector<int>{2000, 2000, 2000, 3000, 2000})) << key;
    expectMainMenu(s);
  }
}

// A printer that takes `accepted` bytes of the listing, then fails once with
// error 27 ("Out of paper"); the user answers the error with R (retry).
struct Recovered {
  std::string output;
  std::string message;  // row 25 while the error waited for its key
};
Recovered printWithOneFailure(const std::vector<std::string>& records, std::size_t accepted) {
  ListingScenario s;
  s.givenCollection(50, records);
  s.printer.failAfter = accepted;
  s.printer.failWith = 27;
  pressPrint(s);
  s.terminal.press("r");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.keysTaken(), 4);
  EXPECT_EQ(s.printer.listingsEnded, 1);
  expectMainMenu(s);
  return {s.printer.output, s.rowAtKey(4, 25)};
}

TEST(PrintMasterList, AStepThatFailedIsPrintedAgainFromItsStart) {
  const auto records = numberedRecords(3);
  const std::string listing = expectedListing(records);
  const std::size_t heading = listing.find(kHeading);
  const std::size_t dashes = listing.find(kDashes);
  const std::size_t title = listing.find("Movie 1");
  const std::size_t category = listing.find("Drama");
  const std::size_t total = listing.find("Total");
  struct Case {
    const char* where;
    std::size_t accepted;
    std::string printed;
  };
  const Case cases[] = {
      // Failed before any of the step's text reached the paper: it goes on
      // where it stopped, and the listing is as if nothing had happened.
      {"in the blanks before the title", title - 2, listing},
      {"at the title's first character", title, listing},
      {"at the first of the empty lines", 0, listing},
      {"between the CR and the LF of a line end", 1, listing},
      {"in the blanks before the total", total - 30, listing},
      // Part of the step's text was printed: the line ends and the whole
      // step is printed again on the next line, at its column.
      {"in the title", title + 4,
       listing.substr(0, title + 4) + kCrLf + std::string(8, ' ') + listing.substr(title)},
      {"in the category", category + 1,
       listing.substr(0, category + 1) + kCrLf + std::string(67, ' ') + listing.substr(category)},
      {"in the heading", heading + 10,
       listing.substr(0, heading + 10) + kCrLf + listing.substr(heading)},
      {"in the dash line", dashes + 40,
       listing.substr(0, dashes + 40) + kCrLf + listing.substr(dashes)},
      {"in the total", total + 3,
       listing.substr(0, total + 3) + kCrLf + std::string(59, ' ') + listing.substr(total)},
  };
  for (const auto& c : cases) {
    const auto result = printWithOneFailure(records, c.accepted);
    EXPECT_EQ(result.output, c.printed) << c.where;
    EXPECT_NE(result.message.find("27"), std::string::npos) << c.where << ": " << result.message;
  }
}

TEST(PrintMasterList, APrinterThatKeepsFailingCanBeGivenUp) {
  ListingScenario s;
  const auto records = numberedRecords(3);
  s.givenCollection(50, records);
  s.printer.failAfter = 100;
  s.printer.failWith = 24;
  s.printer.failures = 1000000;
  pressPrint(s);
  s.terminal.type("rrq");
  EXPECT_EQ(s.run(), std::nullopt);
  // Each failure waited for an answer: three keys, then the main menu.
  EXPECT_EQ(s.keysTaken(), 6);
  for (int key : {4, 5, 6}) {
    EXPECT_NE(s.rowAtKey(key, 25).find("24"), std::string::npos) << s.rowAtKey(key, 25);
  }
  EXPECT_EQ(s.printer.output, expectedListing(records).substr(0, 100));
  EXPECT_EQ(s.printer.listingsAbandoned, 1);
  EXPECT_EQ(s.printer.listingsEnded, 0);
  EXPECT_EQ(s.tones().back(), 2000);
  expectMainMenu(s);
}

TEST(PrintMasterList, APrintCommandReceivesTheListing) {
  ListingScenario s;
  const auto records = numberedRecords(60);
  const auto out = s.data.path() / "printed.prn";
  CommandPrinter command("cat > '" + out.string() + "'");
  s.usePrinter(command);
  s.givenCollection(50, records);
  pressPrint(s);
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(readBytes(out), expectedListing(records));
  expectMainMenu(s);
}

TEST(PrintMasterList, APrintCommandThatEndsEarlyIsError57) {
  ListingScenario s;
  CommandPrinter command("sh -c 'read -r line'");
  s.usePrinter(command);
  s.givenCollection(50, numberedRecords(3));
  pressPrint(s);
  s.terminal.press("q");  // give up the listing at the error
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.keysTaken(), 4);
  EXPECT_NE(s.rowAtKey(4, 25).find("57"), std::string::npos) << s.rowAtKey(4, 25);
  expectMainMenu(s);
}

TEST(PrintMasterList, APrintSystemGetsTheListingAsText) {
  for (int count : {0, 56, 57, 114}) {
    SCOPED_TRACE(std::to_string(count) + " records");
    ListingScenario s;
    s.printer.takes = PrinterForm::text;
    auto records = numberedRecords(count);
    if (count > 0) {
      // Letters of the code page, and control codes (a line feed kept in a
      // record) that print as their glyphs and take their columns.
      records[count - 1] = recordOf("12", "Caf\x82 \x9c\xe1 \x0e\n\x01", "PG", "124", "Dr\x84ma");
    }
    s.givenCollection(999, records);
    pressPrint(s);
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.printer.output, expectedText(records));
    EXPECT_EQ(s.printer.listingsEnded, 1);
    expectMainMenu(s);
  }
  const std::string text = expectedText({recordOf("12", "Caf\x82 \x0e\n\x01", "", "", "")});
  EXPECT_NE(text.find("Café ♫◙☺--"), std::string::npos) << text;
}

TEST(PrintMasterList, APrintSystemNeverGetsHalfACharacter) {
  const auto records = std::vector<std::string>{recordOf("1", "\x82t\x82", "", "", "")};
  const std::string text = expectedText(records);
  const std::size_t title = text.find("été");
  ListingScenario s;
  s.printer.takes = PrinterForm::text;
  s.givenCollection(50, records);
  s.printer.failAfter = title + 1;  // the first byte of the "é"
  s.printer.failWith = 27;
  pressPrint(s);
  s.terminal.press("r");
  EXPECT_EQ(s.run(), std::nullopt);
  // The "é" is finished, then the title is printed again on the next line.
  EXPECT_EQ(s.printer.output,
            text.substr(0, title + 2) + "\n" + std::string(8, ' ') + text.substr(title));
}

// Runs tests with PATH set to a folder of fake print commands and the usual
// folders, then puts it back.
class FakePrintCommands {
 public:
  explicit FakePrintCommands(const std::filesystem::path& folder) {
    if (const char* old = ::getenv("PATH")) old_ = old;
    ::setenv("PATH", (folder.string() + ":/usr/bin:/bin").c_str(), 1);
    // Each writes its arguments and what it reads beside itself.
    for (const char* name : {"lp", "lpr"}) {
      writeBytes(folder / name,
                 "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$@\" > \"$d/args\"\n"
                 "cat > \"$d/spooled\"\n");
      std::filesystem::permissions(folder / name, std::filesystem::perms::owner_all);
    }
  }
  ~FakePrintCommands() { ::setenv("PATH", old_.c_str(), 1); }
  FakePrintCommands(const FakePrintCommands&) = delete;
  FakePrintCommands& operator=(const FakePrintCommands&) = delete;

 private:
  std::string old_ = "/usr/bin:/bin";
};

TEST(PrintMasterList, LpAndLprGetTheTextUnlessTheyPrintRaw) {
  const auto records = numberedRecords(60);
  struct Case {
    std::optional<std::string> lpt1;
    std::optional<std::string> form;  // MARQUEON_LPT1_TEXT
    std::string args;
    bool text;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "-o cpi=12", true},  // the default printer
      {"|lp -d office", std::nullopt, "-d office", true},
      {"|lpr -P office", std::nullopt, "-P office", true},
      {"|lp -o raw", std::nullopt, "-o raw", false},
      {"|lpr -l", std::nullopt, "-l", false},
      {"|lp -d office", "cp437", "-d office", false},
      {"|sh -c 'lp \"$@\"' sh -d office", "utf-8", "-d office", true},
      {"|sh -c 'lp \"$@\"' sh -d office", std::nullopt, "-d office", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lpt1.value_or("unset") + " " + c.form.value_or(""));
    ListingScenario s;
    FakePrintCommands commands(s.data.path());
    Settings settings;
    settings.lpt1 = c.lpt1;
    settings.lpt1Text = c.form;
    const auto printer = makePrinter(settings);
    s.usePrinter(*printer);
    s.givenCollection(50, records);
    pressPrint(s);
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(readBytes(s.data.path() / "args"), c.args + "\n");
    EXPECT_EQ(readBytes(s.data.path() / "spooled"),
              c.text ? expectedText(records) : expectedListing(records));
  }
}

TEST(PrintMasterList, AFailingPrintCommandTellsItsOwnReason) {
  const std::string cut = "spool?full: caf\x82 ? " + std::string(70, 'y');
  struct Case {
    const char* what;
    std::string errors;    // what the command writes on its standard error
    bool readsTheListing;  // before it fails
    std::string row;       // row 25, in code page 437
    std::string note;
  };
  const Case cases[] = {
      {"lp refused the job", "lp: Destination \"PDF\" is not accepting jobs.\n", false,
       "Printer error 57: lp: Destination \"PDF\" is not accepting jobs. R/Q",
       "lp: Destination \"PDF\" is not accepting jobs."},
      {"a long line in UTF-8, cut to fit",
       "  spool\tfull: caf\xc3\xa9 \xe2\x82\xac " + std::string(70, 'y') + "\nnext line\n", true,
       "Printer error 57: " + cut.substr(0, 58) + " R/Q",
       "spool\\x09full: caf\xc3\xa9 \xe2\x82\xac " + std::string(70, 'y')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ListingScenario s;
    const auto folder = s.data.path();
    writeBytes(folder / "errors", c.errors);
    // The first run fails, the one after the R prints.
    writeBytes(folder / "print",
               std::string("cd \"$(dirname \"$0\")\"\n") +
                   "if [ -e failed ]; then cat > printed; exit; fi\n: > failed\n" +
                   (c.readsTheListing ? "cat > /dev/null\n" : "") + "cat errors >&2\nexit 1\n");
    CommandPrinter command("sh '" + (folder / "print").string() + "'");
    s.usePrinter(command);
    const auto records = numberedRecords(3);
    s.givenCollection(50, records);
    pressPrint(s);
    s.terminal.press("r");
    EXPECT_EQ(s.run(), std::nullopt);
    std::string row = c.row;
    row.resize(80, ' ');
    EXPECT_EQ(s.rowAtKey(4, 25), cp437ToUtf8(row));
    EXPECT_EQ(readBytes(folder / "printed"), expectedListing(records));
    EXPECT_EQ(command.failureNotes(), std::vector<std::string>{c.note});
  }
}

}  // namespace
}  // namespace marqueon::testing
