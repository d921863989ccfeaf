// The import's three ways of applying a file (add, replace, update), its
// preview, and the files people write: CSV with other separators and line
// ends, and the JSON of the export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/library_records.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::fileNames;
using testing::readBytes;
using testing::recordOf;
using testing::ToolsTest;
using testing::writeBytes;

// Gives each test drive A: with five movies whose bytes are awkward on purpose: fields with
// leftover fill, letters outside ASCII, and two movies sharing a tape number. Tests edit an export
// or write their own file, import it, and compare the drive's bytes.
class ImportTest : public ToolsTest {
 protected:
  void SetUp() override {
    // The clock moves on by a second at each call, so two backups cannot get the same time in
    // their names. It also makes names predictable: the first backup of a test is stamped
    // 08:00:01, and an extra call before it would shift that.
    backups =
        CollectionBackups(settings.stateFolder, [this] { return now += std::chrono::seconds(1); });
    // As the screens leave them: an edited run time keeps its "-:--" fill,
    // an edited loan its dots.
    std::string edited = recordOf("042", "Alien", "R", "", "SF", "");
    // Offsets within a record: the title starts at 3, the rating at 43, the run time at 47 and the
    // on-loan name at 64, which is 14 characters wide. The patches keep the field widths, so the
    // record's length does not change.
    edited.replace(47, 4, "1:--");
    edited.replace(64, 14, "Ann...........");
    // The order matters, as tests pick records by index and messages count movies from 1.
    // "Com\x82" is cut off from "die" because a \x escape takes in the hex digits that follow, and
    // d is one.
    records = {recordOf("007", "Jaws", "PG", "2:04", "Horror", "Mary"), edited,
               recordOf("113", "Am\x82lie", "", "2:02",
                        "Com\x82"
                        "die",
                        ""),
               recordOf("200", "Jaws 2"), recordOf("200", "Jaws 3")};
    givenCollection(100, records);
  }
  std::string path(const std::string& name) const { return (temporary.path() / name).string(); }
  // Exports drive A: and hands back the text. It checks with EXPECT because gtest's ASSERT macros
  // return without a value and so cannot stand in a function that returns a string.
  std::string exported(const std::string& format) {
    EXPECT_EQ(run({"--export", format}), kToolDone) << err.str();
    return out.str();
  }

  // The records as first written, kept so that a test can patch a few bytes of one and expect the
  // rest untouched.
  std::vector<std::string> records;
};

// A round trip through both formats: the export of drive A: is imported over A: itself, then into
// an empty drive B: and exported from there.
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
    // The leftover fill has to survive as well: the export reads "1:--" as 1 and the dots after
    // Ann as nothing, yet a movie that matches is not rewritten in the tidier form.
    EXPECT_EQ(file("MOVIES.TPK"), tpk) << format;
    EXPECT_TRUE(fileNames(backupFolder()).empty()) << format;
    // Into an empty drive, and out again.
    ASSERT_EQ(run({"--capacity", "50", "B"}), kToolDone);
    ASSERT_EQ(run({"--import", format, path("all." + format), "--replace", "B"}), kToolDone)
        << err.str();
    ASSERT_EQ(run({"--export", format, "B"}), kToolDone);
    // Compared as exported text and not as drive files, since B: holds newly made records, whose
    // fill may differ from the edited one on A:.
    EXPECT_EQ(out.str(), before) << format;
    // Removed so that the second format starts with no drive B: as well.
    std::filesystem::remove_all(drive('B'));
  }
}

// The edited export is applied twice, as a preview and for real. Both runs have to print the same
// list of changes, and just the second may touch the drive or make a backup.
TEST_F(ImportTest, UpdateChangesExactlyTheEditedMovies) {
  std::string csv = exported("csv");
  // A loan set, a loan cleared, a new movie; the two movies on tape 200 are
  // matched by their titles.
  csv.replace(csv.find("Horror,Mary"), 11, "Horror,Kim");
  csv.replace(csv.find("SF,Ann"), 6, "SF,");
  // The tape number 200 alone would fit two movies; the title in the row picks Jaws 3, and Jaws 2
  // has to stay as it is.
  csv.replace(csv.find("200,Jaws 3,"), 11, "200,Jaws 3,PG");
  csv += "300,Brazil,,,,\r\n";
  writeBytes(path("edited.csv"), csv);
  const std::string before = file("MOVIES.TPK");

  ASSERT_EQ(run({"--import", "csv", path("edited.csv"), "--update", "--dry-run"}), kToolDone)
      << err.str();
  // Additions are listed before changes, though the row for Brazil is the last of the file. The
  // counts add up: 3 changed and 2 unchanged are the 5 movies held, and 1 added makes 6.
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
  // Expected records are the old bytes with one field patched. Alien keeps "1:--" in its run time
  // because just the on-loan name changed; a record rebuilt from the file's values would lose it.
  std::string kim = records[0];
  kim.replace(64, 4, "Kim-");
  std::string alien = records[1];
  alien.replace(64, 14, "--------------");  // the changed field as a new record has it
  std::string jaws3 = records[4];
  jaws3.replace(43, 2, "PG");
  EXPECT_EQ(file("MOVIES.TPK"),
            collectionFile({kim, alien, records[2], records[3], jaws3, recordOf("300", "Brazil")}));
  // The backup holds the file from before the import. The stamp 080001 is the clock's first step,
  // so the preview must not have used a step.
  EXPECT_EQ(readBytes(backupFolder() / "MOVIES-20270115T080001.000Z.TPK"), before);
}

// The file names two movies by short tape numbers: 42 is filled up to 042 and matches Alien, while
// 1 becomes 001 and is new. The four movies it leaves out are removed, and Alien's fields without
// a column in the file are emptied.
TEST_F(ImportTest, ReplaceRemovesWhatTheFileLeavesOut) {
  writeBytes(path("two.csv"), "tape,title\r\n42,Alien\r\n1,New\r\n");
  ASSERT_EQ(run({"--import", "csv", path("two.csv"), "--replace", "--dry-run"}), kToolDone);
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
  // The new collection follows the order of the file, not the order of tape numbers.
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile({recordOf("042", "Alien"), recordOf("001", "New")}));

  // The capacity holds for the whole file.
  std::string many = "tape,title\r\n";
  // 101 movies against a capacity of 100. The header is row 1, so the movie that does not fit, the
  // 101st, is row 102. The drive holds two movies by now, so the limit is measured on the file's
  // own list.
  for (int i = 1; i <= 101; ++i) many += std::to_string(i) + ",M\r\n";
  writeBytes(path("many.csv"), many);
  EXPECT_EQ(run({"--import", "csv", path("many.csv"), "--replace"}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: " + path("many.csv") +
                           " row 102: more movies than the capacity of drive A: (100; tpk320 "
                           "--capacity N A raises it); nothing added\n");
  EXPECT_EQ(run({"--import", "csv", path("two.csv"), "--replace", "--update"}), kUsageError);
}

// Replace builds its list in file order, so the 51st movie is row 52 whichever block comes first.
// Update keeps the 50 held movies and appends new ones, so the first new row is named: row 2 when
// the new rows lead, row 52 when they follow.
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
    // The preview has to refuse with the same words as the real run, or it would promise an import
    // that then fails.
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
  // With room for 2000, the capacity cannot be what stops this import; the limit of 999 does. The
  // header is row 1 and the new movie row 2, so the 1000th movie is row 1001.
  givenCollection(2000, many);
  writeBytes(path("many.csv"), header + "2,New\r\n" + manyRows);
  EXPECT_EQ(run({"--import", "csv", path("many.csv"), "--replace"}), kToolRefused);
  EXPECT_NE(err.str().find("row 1001: more than 999 movies"), std::string::npos) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile(many));
}

TEST_F(ImportTest, ATapeNumberShorterThanItsFieldLosesTheBlanksAtItsEnds) {
  givenCollection(100, {recordOf("007", "Jaws")});
  // The field is three characters wide. " 7" and "8 " are shorter, so they are trimmed and filled
  // up to 007 and 008, and 007 updates the movie held. " 9 " and "0 9" fill the field and keep
  // their blanks.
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

TEST_F(ImportTest, ThePreviewNamesTheDuplicatesItWouldMake) {
  writeBytes(path("dup.csv"), "tape,title\r\n7,Brazil\r\n9,JAWS\r\n");
  ASSERT_EQ(run({"--import", "csv", path("dup.csv"), "--dry-run"}), kToolDone);
  // New movies are numbered after the five held, so they are 6 and 7. JAWS counts as a duplicate
  // of Jaws despite its case. The two movies already sharing tape 200 are not mentioned, as this
  // file adds nothing to that pair.
  EXPECT_EQ(out.str(),
            "007  Brazil\n"
            "009  JAWS\n"
            "duplicate tape number 007: movies 1 (Jaws), 6 (Brazil)\n"
            "duplicate title \"Jaws\": movies 1 (007), 7 (009)\n"
            "2 movies would be added to drive A: (5 held, capacity 100); nothing written\n");
}

// The seven cases hold the same movie, so one expected record serves them all; quotes are needed
// just where the comma is the separator.
TEST_F(ImportTest, CsvAsSpreadsheetsWriteIt) {
  struct Case {
    std::string what;
    std::string csv;
    std::vector<std::string> extra;
  } cases[] = {
      {"semicolons", "tape;title;rating\r\n1;Alien, the;R\r\n", {}},
      {"tabs", "tape\ttitle\trating\n1\tAlien, the\tR\n", {}},
      {"blanks around the header's names", "tape, title , rating\r\n1,\"Alien, the\",R\r\n", {}},
      {"carriage returns alone", "tape,title,rating\r1,\"Alien, the\",R\r", {}},
      {"a byte-order mark", "\xEF\xBB\xBFtape,title,rating\r\n1,\"Alien, the\",R\r\n", {}},
      {"--separator", "tape;title;rating\r\n1;Alien, the;R\r\n", {"--separator", ";"}},
      {"--separator tab", "tape\ttitle;x\trating\r\n1\tAlien, the\tR\r\n", {}},
  };
  for (const auto& c : cases) {
    // Without a fresh drive, the add mode would pile up one more movie per case.
    givenCollection(100, {});
    writeBytes(path("in.csv"), c.csv);
    std::vector<std::string> words = {"--import", "csv", path("in.csv")};
    words.insert(words.end(), c.extra.begin(), c.extra.end());
    if (c.what == "--separator tab") {
      writeBytes(path("in.csv"), "tape\ttitle\trating\r\n1\tAlien, the\tR\r\n");
      words.insert(words.end(), {"--separator", "tab"});
    }
    ASSERT_EQ(run(words), kToolDone) << c.what << ": " << err.str();
    EXPECT_EQ(file("MOVIES.TPK"), collectionFile({recordOf("001", "Alien, the", "R")})) << c.what;
  }
  // Reported as kUsageError, where a file that cannot be imported gives kToolRefused.
  EXPECT_EQ(run({"--import", "csv", path("in.csv"), "--separator", "|"}), kUsageError);
  EXPECT_NE(err.str().find("--separator takes"), std::string::npos) << err.str();
}

// Checking goes on after the first bad row, so a person can mend the file in one go. Row 3 is good
// but is not added either: one bad row holds back the whole file.
TEST_F(ImportTest, EveryBadRowIsNamedAndNothingIsWritten) {
  const std::string before = file("MOVIES.TPK");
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
  for (int i = 0; i < 22; ++i) csv += std::to_string(i + 10) + ",,PG-13\r\n";
  writeBytes(path("bad.csv"), csv);
  EXPECT_EQ(run({"--import", "csv", path("bad.csv"), "--update"}), kToolRefused);
  const std::string message = err.str();
  // 3 rows from before and 22 more make 25 bad rows. The first 20 are named, one line says "and 5
  // more" and one gives the total: 22 lines.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 22) << message;
  EXPECT_NE(message.find("\ntpk320: and 5 more\ntpk320: " + name +
                         ": 25 bad rows; nothing "
                         "added\n"),
            std::string::npos)
      << message;
  EXPECT_EQ(file("MOVIES.TPK"), before);
}

// The table goes from broken syntax through wrong shapes to single values; each has to be refused
// with a message that says where or what it is.
TEST_F(ImportTest, JsonThatIsNotTheExportsShape) {
  struct Case {
    std::string json;
    std::string message;
  } cases[] = {
      {"[{\"tape\": \"1\"", "line 1, column 14: not JSON text"},
      {"{\"tape\": \"1\"}", "holds one object, not the list of objects that --export json writes"},
      {"[{\"tape\": 7, \"title\": \"A\"}]",
       "movie 1: the value of \"tape\" is a number, not a text in quotes as --export json writes "
       "it"},
      {"[{\"tape\": \"1\"},\n {\"tape\": \"2\", \"year\": \"1979\"}]",
       "movie 2: unknown key \"year\" (the keys are tape, title, rating, run_time, category, "
       "on_loan_to)"},
      {"[{\"tape\": \"1\", \"tape\": \"2\"}]", "movie 1: the key \"tape\" appears twice"},
      {"[\"Jaws\"]", "movie 1: is a text, not an object of fields"},
      {"[{\"title\": [\"A\"]}]", "movie 1: the value of \"title\" is a list"},
      {"[{\"title\": \"\\u0000\"}]", "movie 1: the title holds a control character"},
      {"5", "holds one plain value (a number), not the list of objects that --export json writes"},
      {" null ", "holds one plain value (null), not the list"},
      {"true", "holds one plain value (a truth value), not the list"},
      {"\"Jaws\"", "holds one plain value (a text), not the list"},
  };
  const std::string before = file("MOVIES.TPK");
  for (const auto& c : cases) {
    writeBytes(path("in.json"), c.json);
    EXPECT_EQ(run({"--import", "json", path("in.json")}), kToolRefused) << c.json;
    // Searched for as a part, since several expected texts stop before the message ends.
    EXPECT_NE(err.str().find(path("in.json") + " " + c.message), std::string::npos)
        << c.json << "\n"
        << err.str();
  }
  EXPECT_EQ(file("MOVIES.TPK"), before);
  // Nor does --replace take a document without the list for an empty one.
  for (const char* json : {"5", "null", "{}", "\"\""}) {
    writeBytes(path("in.json"), json);
    EXPECT_EQ(run({"--import", "json", path("in.json"), "--replace"}), kToolRefused) << json;
    // Nothing may be printed either: read as an empty list, these documents would have --replace
    // remove the five movies.
    EXPECT_EQ(out.str(), "") << json;
  }
  EXPECT_EQ(file("MOVIES.TPK"), before);
  // Keys in any order, some left out, escapes as JSON has them.
  givenCollection(100, {});
  writeBytes(path("in.json"), "[{\"title\": \"Am\\u00e9lie \\\"1\\\"\", \"tape\": \"5\"}]");
  ASSERT_EQ(run({"--import", "json", path("in.json")}), kToolDone) << err.str();
  // The escaped é arrives as byte 0x82 and the escaped quotes as plain ones.
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile({recordOf("005", "Am\x82lie \"1\"")}));
}

}  // namespace
}  // namespace marqueon
