// The import's three ways of applying a file (add, replace, update), its
// preview, and the files people write: CSV with other separators and line
// ends, and the JSON of the export.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "support/import_fixture.h"
#include "support/library_records.h"
#include "support/scenario.h"
#include "support/tool_runner.h"
#include "support/tools_on_a_fixture.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::fileNames;
using testing::ImportTest;
using testing::readBytes;
using testing::recordOf;
using testing::ToolsOnAFixture;
using testing::ToolsTest;
using testing::writeBytes;

// Each format makes two trips. The import into drive A shows that a file equal to the collection
// causes no save; the import into drive B shows that the file alone is enough to rebuild the
// collection, since B's export must equal A's.
TEST_F(ImportTest, ExportReplaceExportIsByteForByte) {
  for (const std::string format : {"csv", "json"}) {
    const std::string before = exported(format);
    const std::string tpk = file("MOVIES.TPK");
    writeBytes(path("all." + format), before);
    // Into the same drive: every movie matches and nothing changes, so nothing
    // is written (no backup made).
    ASSERT_EQ(run({"--import", format, path("all." + format), "--replace"}), kToolDone)
        << err.str();
    EXPECT_EQ(out.str(),
              "0 added, 0 changed, 0 removed, 5 unchanged; drive A: holds 5 movies "
              "(capacity 100)\n");
    EXPECT_EQ(file("MOVIES.TPK"), tpk) << format;
    EXPECT_TRUE(fileNames(backupFolder()).empty()) << format;
    // Into an empty drive, and out again.
    ASSERT_EQ(run({"--capacity", "50", "B"}), kToolDone);
    ASSERT_EQ(run({"--import", format, path("all." + format), "--replace", "B"}), kToolDone)
        << err.str();
    ASSERT_EQ(run({"--export", format, "B"}), kToolDone);
    EXPECT_EQ(out.str(), before) << format;
    // The next format must start from an empty drive too. With these five movies still on drive B
    // every row would match, and the last export would pass without the import having written
    // anything.
    std::filesystem::remove_all(drive('B'));
  }
}

TEST_F(ImportTest, UpdateChangesExactlyTheEditedMovies) {
  std::string csv = exported("csv");
  // A loan set, a loan cleared, a new movie; the two movies on tape 200 are
  // matched by their titles.
  csv.replace(csv.find("Horror,Mary"), 11, "Horror,Kim");
  // Each length passed to replace is that of the text searched for, here 6 for "SF,Ann". If the
  // export ever stops holding such a text, find returns npos and replace throws, so the test
  // cannot go on with an unedited file.
  csv.replace(csv.find("SF,Ann"), 6, "SF,");
  // The text replaced ends with the comma after the title, so PG lands in the rating column:
  // "200,Jaws 3,,,," becomes "200,Jaws 3,PG,,," and the row keeps its six fields.
  csv.replace(csv.find("200,Jaws 3,"), 11, "200,Jaws 3,PG");
  csv += "300,Brazil,,,,\r\n";
  writeBytes(path("edited.csv"), csv);
  const std::string before = file("MOVIES.TPK");

  ASSERT_EQ(run({"--import", "csv", path("edited.csv"), "--update", "--dry-run"}), kToolDone)
      << err.str();
  // The addition comes first although its row is the last of the file; the changes follow in the
  // collection's order. The movies that stay as they are, 113 and Jaws 2, are only counted, in the
  // "2 unchanged" of the last line. The same text is expected from the dry run and from the real
  // one.
  const std::string preview =
      "added    300  Brazil\n"
      "changed  007  Jaws  on-loan name: \"Mary\" -> \"Kim\"\n"
      "changed  042  Alien  on-loan name: \"Ann\" -> \"\"\n"
      "changed  200  Jaws 3  rating: \"\" -> \"PG\"\n";
  EXPECT_EQ(out.str(), preview +
                           "1 added, 3 changed, 2 unchanged; drive A: would hold 6 movies "
                           "(capacity 100); nothing written\n");
  EXPECT_EQ(file("MOVIES.TPK"), before);
  EXPECT_TRUE(fileNames(backupFolder()).empty());

  ASSERT_EQ(run({"--import", "csv", path("edited.csv"), "--update"}), kToolDone) << err.str();
  EXPECT_EQ(out.str(), preview +
                           "1 added, 3 changed, 2 unchanged; drive A: holds 6 movies "
                           "(capacity 100)\n");
  // The expected records are made by patching the old ones, so that every byte outside the edited
  // fields must survive the update. The on-loan name starts at offset 64 and is 14 characters
  // wide. Kim is one letter shorter than Mary, so a fill dash takes the fourth place and the
  // record keeps its length.
  std::string kim = records[0];
  kim.replace(64, 4, "Kim-");
  std::string alien = records[1];
  alien.replace(64, 14, "--------------");  // the changed field as a new record has it
  std::string jaws3 = records[4];
  // The rating starts at offset 43, after 3 characters of tape number and 40 of title. PG takes
  // the first two of its four places.
  jaws3.replace(43, 2, "PG");
  // Updated movies keep their places in the list and the new one goes to the end, whatever order
  // the preview prints them in.
  EXPECT_EQ(file("MOVIES.TPK"),
            collectionFile({kim, alien, records[2], records[3], jaws3, recordOf("300", "Brazil")}));
  // The backup holds the collection as it was before the save. The dry run left none, so this one
  // comes from the real import.
  EXPECT_EQ(readBytes(backupFolder() / "MOVIES-20270115T080001.000Z.TPK"), before);
}

TEST_F(ImportTest, ReplaceRemovesWhatTheFileLeavesOut) {
  // The tape numbers are written without their zeros: 42 has to match the held 042, and 1 becomes
  // 001.
  writeBytes(path("two.csv"), "tape,title\r\n42,Alien\r\n1,New\r\n");
  ASSERT_EQ(run({"--import", "csv", path("two.csv"), "--replace", "--dry-run"}), kToolDone);
  // A column the file lacks counts as empty under --replace, so Alien loses its rating, run time,
  // category and on-loan name though the file mentions none of them. The totals follow from the
  // five movies held: 4 are removed and 1 is added, which leaves 2.
  EXPECT_EQ(out.str(),
            "added    001  New\n"
            "changed  042  Alien  rating: \"R\" -> \"\", run time: \"1\" -> \"\", category: "
            "\"SF\" -> \"\", on-loan name: \"Ann\" -> \"\"\n"
            "removed  007  Jaws                                      PG    2:04  Horror        "
            "Mary\n"
            "removed  113  Am\xC3\xA9lie                                          2:02  "
            "Com\xC3\xA9"
            "die\n"
            "removed  200  Jaws 2\n"
            "removed  200  Jaws 3\n"
            "1 added, 1 changed, 4 removed, 0 unchanged; drive A: would hold 2 movies (capacity "
            "100); nothing written\n");
  ASSERT_EQ(run({"--import", "csv", path("two.csv"), "--replace"}), kToolDone);
  // The new list takes the order of the file's rows, so 042 stands before 001. With its other
  // fields cleared, Alien equals a newly made record.
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile({recordOf("042", "Alien"), recordOf("001", "New")}));

  // The capacity holds for the whole file.
  std::string many = "tape,title\r\n";
  // One movie more than the capacity of 100. The header is row 1, so movie 101 is on row 102, the
  // row named in the refusal.
  for (int i = 1; i <= 101; ++i) many += std::to_string(i) + ",M\r\n";
  writeBytes(path("many.csv"), many);
  EXPECT_EQ(run({"--import", "csv", path("many.csv"), "--replace"}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: " + path("many.csv") +
                           " row 102: more movies than the capacity of drive A: (100; tpk320 "
                           "--capacity N A raises it); nothing added\n");
  // The two modes exclude each other. Giving both is an error in the command line, with its own
  // exit code, and not a refusal of the file.
  EXPECT_EQ(run({"--import", "csv", path("two.csv"), "--replace", "--update"}), kUsageError);
}

TEST_F(ImportTest, TheCapacityAndTheLimitHoldInEveryModeAndRowOrder) {
  // A full collection of 50 and a file with its 50 movies, ten new rows
  // before them or after them: the new list would hold 60 in every mode.
  // The movie named is the first that does not fit in the new list's order.
  std::vector<std::string> held;
  std::string movies;
  for (int i = 1; i <= 50; ++i) {
    held.push_back(recordOf(std::to_string(100 + i), "Held"));
    movies += std::to_string(100 + i) + ",Held\r\n";
  }
  std::string added;
  for (int i = 1; i <= 10; ++i) added += std::to_string(300 + i) + ",New\r\n";
  const std::string header = "tape,title\r\n";
  const std::string replaceFull =
      "more movies than the capacity of drive A: (50; tpk320 "
      "--capacity N A raises it)";
  const std::string full = "the collection is full (capacity 50, 50 movies held)";
  // Under --replace the list is built from the file alone, so the 51st movie, on row 52, is the
  // first too many in either order. Under --update the 50 held movies keep their places and
  // matching rows need none, so the first new row fails: row 2 when the new rows lead, row 52 when
  // they follow the header and the 50 matching rows.
  const struct {
    std::string csv;
    std::string mode;
    std::string message;
  } cases[] = {
      {header + added + movies, "--replace", "row 52: " + replaceFull},
      {header + movies + added, "--replace", "row 52: " + replaceFull},
      {header + added + movies, "--update", "row 2: " + full},
      {header + movies + added, "--update", "row 52: " + full},
  };
  givenCollection(50, held);
  const std::string before = file("MOVIES.TPK");
  for (const auto& c : cases) {
    writeBytes(path("in.csv"), c.csv);
    // The preview must refuse with the same message as the real import, so that a dry run that
    // succeeds can be relied on.
    for (bool dryRun : {true, false}) {
      std::vector<std::string> words = {"--import", "csv", path("in.csv"), c.mode};
      if (dryRun) words.push_back("--dry-run");
      EXPECT_EQ(run(words), kToolRefused) << c.mode << dryRun;
      EXPECT_EQ(err.str(), "tpk320: " + path("in.csv") + " " + c.message + "; nothing added\n")
          << c.mode << dryRun;
    }
  }
  EXPECT_EQ(file("MOVIES.TPK"), before);

  // 999 held under a hand-written capacity of 2000: a --replace of the same
  // 999 with new rows first stays at 999 too.
  std::vector<std::string> many;
  std::string manyRows;
  for (int i = 1; i <= 999; ++i) {
    many.push_back(recordOf("1", "M" + std::to_string(i)));
    manyRows += "1,M" + std::to_string(i) + "\r\n";
  }
  givenCollection(2000, many);
  writeBytes(path("many.csv"), header + "2,New\r\n" + manyRows);
  // The file has 1000 movies: the new one on row 2 and the 999 on rows 3 to 1001. The capacity of
  // 2000 would let them in, so only the limit of 999 can refuse the last row.
  EXPECT_EQ(run({"--import", "csv", path("many.csv"), "--replace"}), kToolRefused);
  EXPECT_NE(err.str().find("row 1001: more than 999 movies"), std::string::npos) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile(many));
}

TEST_F(ImportTest, ATapeNumberShorterThanItsFieldLosesTheBlanksAtItsEnds) {
  givenCollection(100, {recordOf("007", "Jaws")});
  // The field is three characters wide. " 7" and "8 " are shorter, so they lose their blank and
  // are padded to 007 and 008, and the first then matches the held Jaws and renames it. " 9 "
  // fills the field and "0 9" has its blank inside, so both are kept as written.
  writeBytes(path("in.csv"), "tape,title\r\n 7,Jaws 2\r\n8 ,Alien\r\n 9 ,Kept\r\n0 9,Kept too\r\n");
  ASSERT_EQ(run({"--import", "csv", path("in.csv"), "--update"}), kToolDone) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"),
            collectionFile({recordOf("007", "Jaws 2"), recordOf("008", "Alien"),
                            recordOf(" 9 ", "Kept"), recordOf("0 9", "Kept too")}));
  // Blanks alone are no tape number.
  writeBytes(path("blank.csv"), "tape,title\r\n  ,Nothing\r\n");
  EXPECT_EQ(run({"--import", "csv", path("blank.csv")}), kToolRefused);
  EXPECT_EQ(err.str(),
            "tpk320: " + path("blank.csv") + " row 2: the tape number is empty; nothing added\n");
}

// Duplicates are told but do not refuse the import. The new movies are numbered as they would
// stand after the five held ones, 6 and 7, and titles are compared without regard to case. The two
// held movies that already share tape 200 are not named, since the file adds nothing to that
// number.
TEST_F(ImportTest, ThePreviewNamesTheDuplicatesItWouldMake) {
  writeBytes(path("dup.csv"), "tape,title\r\n7,Brazil\r\n9,JAWS\r\n");
  ASSERT_EQ(run({"--import", "csv", path("dup.csv"), "--dry-run"}), kToolDone);
  EXPECT_EQ(out.str(),
            "007  Brazil\n"
            "009  JAWS\n"
            "duplicate tape number 007: movies 1 (Jaws), 6 (Brazil)\n"
            "duplicate title \"Jaws\": movies 1 (007), 7 (009)\n"
            "2 movies would be added to drive A: (5 held, capacity 100); nothing written\n");
}

TEST_F(ImportTest, EveryBadRowIsNamedAndNothingIsWritten) {
  const std::string before = file("MOVIES.TPK");
  // Rows 2, 4 and 5 have a rating that is too long. Row 3 is good, so no message names it, but it
  // is not added either: one bad row refuses the whole file.
  std::string csv = "tape,title,rating\r\n1,A,PG-13\r\n2,B,PG\r\n3,C,PG-13\r\n4,,NC-17\r\n";
  writeBytes(path("bad.csv"), csv);
  EXPECT_EQ(run({"--import", "csv", path("bad.csv")}), kToolRefused);
  const std::string name = path("bad.csv");
  EXPECT_EQ(err.str(), "tpk320: " + name +
                           " row 2: the rating is 5 characters long, more than 4\n"
                           "tpk320: " +
                           name +
                           " row 4: the rating is 5 characters long, more than 4\n"
                           "tpk320: " +
                           name +
                           " row 5: the rating is 5 characters long, more than 4\n"
                           "tpk320: " +
                           name + ": 3 bad rows; nothing added\n");
  // These 22 rows bring the bad ones to 25. The messages stop after 20 rows, so 22 lines are
  // expected: 20 rows, "and 5 more" and the total.
  for (int i = 0; i < 22; ++i) csv += std::to_string(i + 10) + ",,PG-13\r\n";
  writeBytes(path("bad.csv"), csv);
  EXPECT_EQ(run({"--import", "csv", path("bad.csv"), "--update"}), kToolRefused);
  const std::string message = err.str();
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 22) << message;
  EXPECT_NE(message.find("\ntpk320: and 5 more\ntpk320: " + name +
                         ": 25 bad rows; nothing "
                         "added\n"),
            std::string::npos)
      << message;
  EXPECT_EQ(file("MOVIES.TPK"), before);
}

TEST_F(ToolsOnAFixture, AnImportThatDoesNotFitIsRefusedWholeWithItsRow) {
  // With 48 of 50 places taken, exactly two movies still fit. The case of the full collection and
  // the dry run at the end both depend on this.
  givenCollection(50, std::vector<std::string>(48, recordOf("001", "Filler")));
  const std::string before = file("MOVIES.TPK");
  const std::string header = "tape,title,rating,run_time,category,on_loan_to\r\n";
  // Every message names the row as counted from the header, which is row 1. A blank line counts as
  // a row but adds no movie: A and B take the last two places on rows 2 and 3, row 4 is blank, and
  // C fails on row 5. The second case of misread text needs Windows-1252, because the second byte
  // of Ñ, 0x91, is a curly quote there and a control character in Latin-1.
  struct Case {
    std::string csv;
    std::string error;
  } cases[] = {
      {header + "1,Fine\r\n2,\"" + std::string(41, 'x') + "\"\r\n",
       "row 3: the title is 41 characters long, more than 40"},
      {header + "1,Fine\r\n1,Fine,,,,Bartholomew Ford\r\n",
       "row 3: the on-loan name is 16 characters long, more than 14"},
      {header + "1,Caf\xC3\xA9 \xE2\x82\xAC\r\n",
       "row 2: the title holds \"€\", which code page 437 lacks"},
      // UTF-8 read as Latin-1, or as Windows-1252, and saved again.
      {header + "1,CafÃ©\r\n",
       "row 2: \"CafÃ©\" looks like \"Café\" in UTF-8 read as Latin-1 (or Windows-1252) and "
       "saved again; open the file as UTF-8 and save it as CSV in UTF-8"},
      {header + "1,Fine\r\n2,SeÃ±or Ã‘andÃº\r\n",
       "row 3: \"SeÃ±or Ã‘andÃº\" looks like \"Señor Ñandú\""},
      {header + "^^^,Deleted?\r\n", "row 2: the tape number ^^^ marks a deleted movie"},
      {header + ",No tape\r\n", "row 2: the tape number is empty"},
      {header + "1,A\r\n2,B\r\n\r\n3,C\r\n",
       "row 5: the collection is full (capacity 50, 48 movies held)"},
      {header + "1,A,,,,,extra\r\n", "row 2: 7 fields, more than the header's 6"},
      {"tape,name\r\n1,A\r\n", "row 1: unknown column \"name\""},
      {"tape,title,tape\r\n", "row 1: the column \"tape\" appears twice"},
      {header + "1,\"A\r\n", "row 2: a quoted field never ends"},
      {"", "holds no header row"},
  };
  for (const auto& c : cases) {
    writeBytes(temporary.path() / "in.csv", c.csv);
    for (bool dryRun : {false, true}) {
      std::vector<std::string> words = {"--import", "csv", (temporary.path() / "in.csv").string()};
      if (dryRun) words.push_back("--dry-run");
      EXPECT_EQ(run(words), kToolRefused) << c.csv;
      EXPECT_EQ(out.str(), "");
      const std::string message = err.str();
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
      EXPECT_TRUE(message.starts_with("tpk320: ")) << message;
      // The message for an empty file is the one that does not end with "nothing added".
      EXPECT_TRUE(message.ends_with("nothing added\n") || c.error == "holds no header row")
          << message;
      // A single bad row gets one line, without the total that follows when several rows are bad.
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
      EXPECT_EQ(file("MOVIES.TPK"), before) << c.csv;
    }
  }
  EXPECT_TRUE(fileNames(backupFolder()).empty());

  // Two rows fit exactly; a dry run says so and writes nothing.
  heldDrives.clear();
  writeBytes(temporary.path() / "in.csv", header + "1,A\r\n2,B,PG\r\n");
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "in.csv").string(), "--dry-run"}),
            kToolDone);
  // Movie A joins the 48 fillers on tape 001, which makes 49: five are named and 44 are left over.
  // The fillers' shared title is not reported, because neither new movie has it.
  EXPECT_EQ(out.str(),
            "001  A\n"
            "002  B                                         PG\n"
            "duplicate tape number 001: movies 1 (Filler), 2 (Filler), 3 (Filler), 4 (Filler), "
            "5 (Filler) and 44 more\n"
            "2 movies would be added to drive A: (48 held, capacity 50); nothing written\n");
  EXPECT_EQ(file("MOVIES.TPK"), before);
  EXPECT_EQ(heldDrives, "") << "a dry run writes nothing, so it holds no drive";
}

TEST_F(ToolsTest, AValueEndingInItsFillIsRefusedNotCut) {
  // A new record keeps "-" as the fill of every field after the tape number:
  // a value ending in it would come back shorter.
  struct Case {
    std::string row;
    std::string message;
  } cases[] = {
      {"1,----", "the title \"----\" would lose its last \"----\""},
      {"1,Mission -", "the title \"Mission -\" would lose its last \"-\""},
      {"1,Up,PG-", "the rating \"PG-\" would lose its last \"-\""},
      {"1,Up,,,Sci-Fi--", "the category \"Sci-Fi--\" would lose its last \"--\""},
      {"1,Up,,,,Kim-", "the on-loan name \"Kim-\" would lose its last \"-\""},
  };
  for (const auto& c : cases) {
    givenCollection(100, {recordOf("007", "Jaws")});
    const std::string before = file("MOVIES.TPK");
    // A good row stands before the bad one, so the unchanged collection checked below also shows
    // that nothing is added from a file that is refused later on.
    writeBytes(temporary.path() / "in.csv",
               "tape,title,rating,run_time,category,on_loan_to\r\n9,Fine\r\n" + c.row + "\r\n");
    const std::string name = (temporary.path() / "in.csv").string();
    EXPECT_EQ(run({"--import", "csv", name}), kToolRefused) << c.row;
    EXPECT_EQ(err.str(), "tpk320: " + name + " row 3: " + c.message +
                             ": a record keeps that as the fill of the field's unused "
                             "places; nothing added\n");
    EXPECT_EQ(file("MOVIES.TPK"), before) << c.row;

    // A dry run refuses it as the import does, in the same line.
    const std::string refusal = err.str();
    EXPECT_EQ(run({"--import", "csv", name, "--dry-run"}), kToolRefused) << c.row;
    EXPECT_EQ(err.str(), refusal);
    EXPECT_EQ(out.str(), "");
  }
  // Dashes inside a value, and a value the fill leaves whole, are kept.
  givenCollection(100, {});
  // PG-1 fills all four places of the rating, and its dash is not the last character. The dash
  // that begins "-Up" is kept as well, since only dashes at the end are taken for fill.
  writeBytes(temporary.path() / "ok.csv", "tape,title,rating\r\n1,X-Men,PG-1\r\n2,-Up,\r\n");
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "ok.csv").string()}), kToolDone)
      << err.str();
  ASSERT_EQ(run({"--export", "csv"}), kToolDone);
  EXPECT_EQ(out.str(),
            "tape,title,rating,run_time,category,on_loan_to\r\n001,X-Men,PG-1,,,\r\n"
            "002,-Up,,,,\r\n");
}

TEST_F(ToolsTest, TheAddCommandsLimitIsToldAsItself) {
  // A hand-written MTOT.MAX of 32767 loads, but the program adds no more than
  // 999 movies whatever it says; the refusal names that limit, not the
  // capacity.
  writeBytes(drive() / "MTOT.MAX", numberLine(32767));
  writeBytes(drive() / "MOVIES.TPK", collectionFile({}));
  std::string csv = "tape,title\r\n";
  // One movie over the limit: 999 would fit, and the 1000th is on row 1001 because the header is
  // row 1.
  for (int i = 1; i <= 1000; ++i) csv += "1,M" + std::to_string(i) + "\r\n";
  writeBytes(temporary.path() / "big.csv", csv);
  const std::string name = (temporary.path() / "big.csv").string();
  EXPECT_EQ(run({"--import", "csv", name}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: " + name +
                           " row 1001: more than 999 movies: the program adds movies only while "
                           "it holds fewer than 999, whatever MTOT.MAX says (capacity 32767, 0 "
                           "movies held); nothing added\n");
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile({}));

  // The file is 1,048,577 bytes of one letter, with no header that could be recognised. The
  // refusal still speaks of its size and not of its columns, so the size has to be judged before
  // the header.
  writeBytes(temporary.path() / "huge.csv", std::string((1 << 20) + 1, 'x'));
  EXPECT_EQ(run({"--import", "csv", (temporary.path() / "huge.csv").string()}), kToolRefused);
  EXPECT_NE(err.str().find("more than the CSV of any 999 movies; nothing added"), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace marqueon
