// The tools' refusals where a value, a limit or a capacity would otherwise be
// lost or told falsely.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/library_records.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::readBytes;
using testing::recordOf;
using testing::ToolsTest;
using testing::writeBytes;

TEST_F(ToolsTest, AValueEndingInItsFillIsRefusedNotCut) {
  // A new record keeps "-" as the fill of every field after the tape number:
  // a value ending in it would come back shorter.
  struct Case {
    // The message quotes the whole run of dashes at the end and nothing before it: "Sci-Fi--"
    // would lose "--" but keep its inner dash, and "----" would lose everything.
    std::string row;
    std::string message;
  } cases[] = {
      {"1,----", "the title \"----\" would lose its last \"----\""},
      {"1,Mission -", "the title \"Mission -\" would lose its last \"-\""},
      {"1,Up,PG-", "the rating \"PG-\" would lose its last \"-\""},
      {"1,Up,,,Sci-Fi--", "the category \"Sci-Fi--\" would lose its last \"--\""},
      {"1,Up,,,,Kim-", "the on-loan name \"Kim-\" would lose its last \"-\""},
  };
  // The header is row 1 and a good movie is row 2, so the bad value is in row 3. The good row must
  // not be added either: an import goes in whole or not at all.
  for (const auto& c : cases) {
    givenCollection(100, {recordOf("007", "Jaws")});
    const std::string before = file("MOVIES.TPK");
    writeBytes(temporary.path() / "in.csv",
               "tape,title,rating,run_time,category,on_loan_to\r\n9,Fine\r\n" + c.row + "\r\n");
    const std::string name = (temporary.path() / "in.csv").string();
    EXPECT_EQ(run({"--import", "csv", name}), kToolRefused) << c.row;
    EXPECT_EQ(err.str(), "tpk320: " + name + " row 3: " + c.message +
                             ": a record keeps that as the fill of the field's unused "
                             "places; nothing added\n");
    EXPECT_EQ(file("MOVIES.TPK"), before) << c.row;

    // A dry run warns and goes on.
    EXPECT_EQ(run({"--import", "csv", name, "--dry-run"}), kToolDone) << c.row;
    EXPECT_NE(out.str().find(name + " row 3: warning: " + c.message), std::string::npos)
        << out.str();
    // The file has two movies, but the count is 1: the row that drew the warning is left out of
    // it.
    EXPECT_NE(out.str().find("1 movie would be added"), std::string::npos) << out.str();
  }
  // Dashes inside a value, and a value the fill leaves whole, are kept.
  givenCollection(100, {});
  writeBytes(temporary.path() / "ok.csv", "tape,title,rating\r\n1,X-Men,PG-1\r\n2,-Up,\r\n");
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "ok.csv").string()}), kToolDone)
      << err.str();
  // Exporting reads the values back out of the stored records, which shows that nothing was lost
  // on the way. The tape numbers return padded to three digits, 1 as 001.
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
  // With the header as row 1, the thousandth movie stands in row 1001, the first one past the
  // limit of 999. The repeated tape number 1 is no obstacle, so the limit is what stops the
  // import.
  for (int i = 1; i <= 1000; ++i) csv += "1,M" + std::to_string(i) + "\r\n";
  writeBytes(temporary.path() / "big.csv", csv);
  const std::string name = (temporary.path() / "big.csv").string();
  EXPECT_EQ(run({"--import", "csv", name}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: " + name +
                           " row 1001: more than 999 movies: the program adds movies only while "
                           "it holds fewer than 999, whatever MTOT.MAX says (capacity 32767, 0 "
                           "movies held); nothing added\n");
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile({}));

  // One byte more than 1 << 20, that is 1048577 bytes. The refusal speaks of the size and not of
  // the absent header, so the size has to be judged before the columns are.
  writeBytes(temporary.path() / "huge.csv", std::string((1 << 20) + 1, 'x'));
  EXPECT_EQ(run({"--import", "csv", (temporary.path() / "huge.csv").string()}), kToolRefused);
  EXPECT_NE(err.str().find("more than the CSV of any 999 movies; nothing added"), std::string::npos)
      << err.str();
}

TEST_F(ToolsTest, ARestoreMustFitTheCapacity) {
  backups =
      CollectionBackups(settings.stateFolder, [] { return std::chrono::system_clock::now(); });
  givenCollection(50, {recordOf("001", "One")});
  std::vector<std::string> sixty;
  // Sixty movies with tape numbers 101 to 160, ten more than the drive's capacity of 50.
  for (int i = 1; i <= 60; ++i) sixty.push_back(recordOf(std::to_string(100 + i), "M"));
  const std::string name = "MOVIES-20270115T080001.000Z.TPK";
  // The backup is put in the folder by hand: --restore finds it by its name there, without an
  // import having made it.
  writeBytes(backupFolder() / name, collectionFile(sixty));
  const std::string before = file("MOVIES.TPK");

  EXPECT_EQ(run({"--restore", name}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: the backup " + name +
                           " holds 60 movies, more than the capacity of drive A: (50); "
                           "tpk320 --capacity 60 A raises it first; nothing restored\n");
  EXPECT_EQ(file("MOVIES.TPK"), before);

  // A capacity equal to the number of movies is enough: 60 fit into 60.
  ASSERT_EQ(run({"--capacity", "60"}), kToolDone);
  EXPECT_EQ(run({"--restore", name}), kToolDone) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile(sixty));
  // A CSV with a header and no rows adds nothing and still succeeds, so this run serves as a check
  // that the restored collection and its capacity can be read together.
  ASSERT_EQ(run({"--import", "csv", "-"}, "tape,title\r\n"), kToolDone) << "the drive still loads";

  // A drive without a capacity file holds no collection to restore into.
  writeBytes(backupFolder('B') / name, collectionFile(sixty));
  // The backup exists on B, so the refusal comes from the drive's lack of MTOT.MAX and not from an
  // unknown name.
  EXPECT_EQ(run({"--restore", name, "B"}), kToolRefused);
  EXPECT_NE(err.str().find("MTOT.MAX is missing"), std::string::npos) << err.str();
}

// This needs a file system that tells upper from lower case. On one that does not, the second
// write would replace the first file and there would be no pair to refuse.
TEST_F(ToolsTest, TwoFilesOfOneNameInTwoCasesAreRefusedNamingBoth) {
  givenCollection(50, {recordOf("001", "One")});
  writeBytes(drive() / "movies.tpk", collectionFile({recordOf("002", "Two")}));
  // Export, search and check each have to stop before any output: picking one of the two files
  // would show a collection that may be the wrong one.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--export", "csv"}, {"--find", "One"}, {"--check"}}) {
    EXPECT_EQ(run(words), kToolRefused) << words[0];
    EXPECT_EQ(err.str(), "tpk320: drive A: " + drive().string() + "/MOVIES.TPK and " +
                             drive().string() +
                             "/movies.tpk are both on the drive, names that differ only in "
                             "case; keep one of them; neither file is read\n")
        << words[0];
    EXPECT_EQ(out.str(), "") << words[0];
  }
}

}  // namespace
}  // namespace marqueon

namespace marqueon {
namespace {

// A FIFO that no one writes to would hold a tool for ever: every tool that
// reads a file refuses it at once, as it refuses a folder, and reads nothing.
TEST_F(ToolsTest, AFifoOrAFolderGivenToReadIsRefusedAtOnce) {
  givenCollection(100, {recordOf("007", "Jaws")});
  const std::string before = file("MOVIES.TPK");
  const std::string fifo = (temporary.path() / "pipe").string();
  // The rest makes sense only with the FIFO in place, so a failure here ends the test at once.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = temporary.path().string();
  // The words lack their last operand, the name, which the inner loop appends. The kind carries
  // its own article, since the message puts it straight after "not".
  struct Case {
    std::vector<std::string> words;
    std::string kind;
  } cases[] = {
      {{"--diff"}, "a MOVIES.TPK file"},     {{"--import", "csv"}, "a CSV file"},
      {{"--import", "json"}, "a JSON file"}, {{"--import", "xlsx"}, "an XLSX file"},
      {{"--import", "ods"}, "an ODS file"},
  };
  for (const Case& c : cases) {
    for (const std::string& name : {fifo, folder}) {
      std::vector<std::string> words = c.words;
      words.push_back(name);
      EXPECT_EQ(run(words), kToolRefused) << c.kind << " " << name;
      EXPECT_EQ(out.str(), "");
      // The two refusals differ in their advice: whoever gave a pipe probably has data to send, so
      // that message points to "-" for standard input, while the one for a folder ends after
      // naming the kind.
      EXPECT_EQ(err.str(), "tpk320: " + name +
                               (name == fifo ? ": a pipe or a device, not " + c.kind +
                                                   "; give - to read standard input\n"
                                             : ": a folder, not " + c.kind + "\n"))
          << c.kind;
      EXPECT_EQ(file("MOVIES.TPK"), before);
    }
  }
}

// A refusal quotes what came from outside cut to one line's worth, names a
// number too large as such, and takes --separator only where a file has one.
TEST_F(ToolsTest, RefusalsNameTheirCauseInOneShortLine) {
  givenCollection(100, {recordOf("007", "Jaws", "", "", "", "Kim")});
  const std::string before = file("MOVIES.TPK");
  // Long enough to flood a terminal, yet under the 1048577 bytes that the CSV import refuses for
  // size, so the unknown name is what gets reported.
  const std::string key(900'000, 'k');
  writeBytes(temporary.path() / "in.json", "[{\"" + key + "\": \"x\"}]");
  const std::string json = (temporary.path() / "in.json").string();
  writeBytes(temporary.path() / "in.csv", "tape," + key + "\r\n1,x\r\n");
  const std::string csv = (temporary.path() / "in.csv").string();
  // The quoted text is cut to its first 60 characters and three dots, in JSON keys and CSV columns
  // alike.
  const std::string cut = std::string(60, 'k') + "...";
  // The largest number of days is 2^63 - 1, which twenty nines exceed, so that is called too
  // large. With a minus sign the same digits are not a number of days at all, and the message says
  // so instead of speaking of size.
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string said;
  } cases[] = {
      {{"--import", "json", json},
       kToolRefused,
       json + " movie 1: unknown key \"" + cut +
           "\" (the keys are tape, title, rating, run_time, category, on_loan_to); nothing "
           "added"},
      {{"--import", "csv", csv},
       kToolRefused,
       csv + " row 1: unknown column \"" + cut +
           "\" (the columns are tape, title, rating, run_time, category, on_loan_to); nothing "
           "added"},
      {{"--loans", "--days", "99999999999999999999"},
       kToolRefused,
       "--days 99999999999999999999 is too large: at most 9223372036854775807 days"},
      {{"--loans", "--days", "-99999999999999999999"},
       kToolRefused,
       "--days needs a whole number of days (0 or more), not \"-99999999999999999999\""},
      {{"--import", "json", json, "--separator", ";"},
       kUsageError,
       "--separator goes with --import csv only: a JSON file has no separator"},
      {{"--import", "xlsx", json, "--separator", "tab"},
       kUsageError,
       "--separator goes with --import csv only: an XLSX file has no separator"},
  };
  // The --separator cases name a file with an unknown key, or one that is no workbook, yet the
  // error is about the option: the command line is judged before the file's contents. In each case
  // the whole message is one line on err, with nothing on out and the collection unchanged.
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.words), c.code) << c.said.substr(0, 80);
    EXPECT_EQ(err.str(), "tpk320: " + c.said + "\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(file("MOVIES.TPK"), before);
  }
}

}  // namespace
}  // namespace marqueon
