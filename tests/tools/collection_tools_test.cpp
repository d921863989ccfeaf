#include "tools/collection_tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_files.h"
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

// A collection as the screens leave it: edited fields with their blank
// patterns, code page 437 letters, commas and quotes, a number title.
std::vector<std::string> fixtureRecords() {
  std::string edited = recordOf("042", "Alien, the \"Director's Cut\"", "R", "", "SF", "");
  edited.replace(47, 4, "1:--");             // run time edited to "1"
  edited.replace(64, 14, "Ann...........");  // loan edited to "Ann"
  return {
      recordOf("007", "Jaws", "PG", "2:04", "Horror", "Mary"),
      edited,
      recordOf("113", "Am\x82lie", "", "2:02",
               "Com\x82"
               "die",
               ""),
      recordOf("200", " 4NONAME"),
      recordOf("201", "JAWS", "", "", "", "Bob"),
  };
}

class ToolsOnAFixture : public ToolsTest {
 protected:
  void SetUp() override {
    backups =
        CollectionBackups(settings.stateFolder, [this] { return now += std::chrono::seconds(1); });
    givenCollection(100, fixtureRecords());
  }
};

TEST_F(ToolsOnAFixture, ExportImportExportIsARoundTrip) {
  ASSERT_EQ(run({"--export", "csv"}), kToolDone) << err.str();
  const std::string exported = out.str();
  EXPECT_EQ(exported,
            "tape,title,rating,run_time,category,on_loan_to\r\n"
            "007,Jaws,PG,2:04,Horror,Mary\r\n"
            "042,\"Alien, the \"\"Director's Cut\"\"\",R,1,SF,Ann\r\n"
            "113,Amélie,,2:02,Comédie,\r\n"
            "200, 4NONAME,,,,\r\n"
            "201,JAWS,,,,Bob\r\n");

  writeBytes(temporary.path() / "movies.csv", exported);
  ASSERT_EQ(run({"--capacity", "50", "B"}), kToolDone) << err.str();
  ASSERT_EQ(run({"--import", "csv", (temporary.path() / "movies.csv").string(), "B"}), kToolDone)
      << err.str();
  EXPECT_EQ(out.str(),
            "duplicate title \"Jaws\": movies 1 (007), 5 (201)\n"
            "5 movies added to drive B: (5 held, capacity 50)\n");
  ASSERT_EQ(run({"--export", "csv", "B"}), kToolDone);
  EXPECT_EQ(out.str(), exported);

  // Standard input, with the columns in another order and some left out.
  ASSERT_EQ(run({"--import", "csv", "-", "C"}, "title,tape\nX,1\n"), kToolRefused);
  ASSERT_EQ(run({"--capacity", "50", "C"}), kToolDone);
  ASSERT_EQ(run({"--import", "csv", "-", "C"}, "title,tape\nX,1\n"), kToolDone) << err.str();
  EXPECT_EQ(file("MOVIES.TPK", 'C'), collectionFile({recordOf("001", "X")}));
}

TEST_F(ToolsOnAFixture, JsonExportIsOneListOfObjects) {
  givenCollection(100, {recordOf("007", "Jaws", "PG", "2:04", "Horror", "Mary"),
                        recordOf("008", "Back\\slash \"q\"")});
  ASSERT_EQ(run({"--export", "json"}), kToolDone);
  EXPECT_EQ(
      out.str(),
      "[\n"
      "  {\"tape\": \"007\", \"title\": \"Jaws\", \"rating\": \"PG\", \"run_time\": \"2:04\", "
      "\"category\": \"Horror\", \"on_loan_to\": \"Mary\"},\n"
      "  {\"tape\": \"008\", \"title\": \"Back\\\\slash \\\"q\\\"\", \"rating\": \"\", "
      "\"run_time\": \"\", \"category\": \"\", \"on_loan_to\": \"\"}\n"
      "]\n");
  givenCollection(100, {});
  ASSERT_EQ(run({"--export", "json"}), kToolDone);
  EXPECT_EQ(out.str(), "[]\n");
}

TEST_F(ToolsOnAFixture, AnImportThatDoesNotFitIsRefusedWholeWithItsRow) {
  givenCollection(50, std::vector<std::string>(48, recordOf("001", "Filler")));
  const std::string before = file("MOVIES.TPK");
  const std::string header = "tape,title,rating,run_time,category,on_loan_to\r\n";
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
      EXPECT_TRUE(message.ends_with("nothing added\n") || c.error == "holds no header row")
          << message;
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
  EXPECT_EQ(out.str(),
            "001  A\n"
            "002  B                                         PG\n"
            "duplicate tape number 001: movies 1 (Filler), 2 (Filler), 3 (Filler), 4 (Filler), "
            "5 (Filler) and 44 more\n"
            "2 movies would be added to drive A: (48 held, capacity 50); nothing written\n");
  EXPECT_EQ(file("MOVIES.TPK"), before);
  EXPECT_EQ(heldDrives, "") << "a dry run writes nothing, so it holds no drive";
}

TEST_F(ToolsOnAFixture, TheCapacityWithinItsLimits) {
  givenCollection(100, std::vector<std::string>(60, recordOf("001", "Filler")));
  for (const char* refused : {"49", "1000", "0", "x", "75.5"}) {
    EXPECT_EQ(run({"--capacity", refused}), kUsageError) << refused;
  }
  EXPECT_EQ(run({"--capacity", "59"}), kToolRefused);
  EXPECT_EQ(err.str(), "tpk320: drive A: holds 60 movies, more than a capacity of 59\n");
  EXPECT_EQ(file("MTOT.MAX"), numberLine(100));

  EXPECT_EQ(run({"--capacity", "60"}), kToolDone);
  EXPECT_EQ(out.str(), "drive A: capacity 60 (was 100), 60 movies held\n");
  EXPECT_EQ(file("MTOT.MAX"), " 60 \r\n");
  EXPECT_EQ(run({"--capacity", "999"}), kToolDone);
  EXPECT_EQ(file("MTOT.MAX"), " 999 \r\n");

  // A new drive gets its capacity file; the program then starts without asking.
  EXPECT_EQ(run({"--capacity", "50", "E"}), kToolDone);
  EXPECT_EQ(out.str(), "drive E: capacity 50, 0 movies held\n");
  EXPECT_EQ(file("MTOT.MAX", 'E'), " 50 \r\n");
  EXPECT_EQ(heldDrives, "AAAE");

  // A capacity file the program would refuse is simply written anew.
  writeBytes(drive() / "MTOT.MAX", " 0 \r\n");
  EXPECT_EQ(run({"--capacity", "999"}), kToolDone) << err.str();
  EXPECT_EQ(out.str(), "drive A: capacity 999, 60 movies held\n");

  // A collection the program would refuse is not counted on.
  writeBytes(drive() / "MOVIES.TPK", " 1 \r\n" + std::string(81, 'x') + "\r\n");
  EXPECT_EQ(run({"--capacity", "500"}), kToolRefused);
  EXPECT_NE(err.str().find("MOVIES.TPK line 2"), std::string::npos) << err.str();
  EXPECT_EQ(file("MTOT.MAX"), " 999 \r\n");
}

// A letter with or without its accent, in either case, is one letter to the
// tools' searches: what the user types without accents finds the titles.
TEST_F(ToolsTest, FindIsBlindToAccentsAndCase) {
  givenCollection(100, {recordOf("113",
                                 "Am\x82"
                                 "lie"),
                        recordOf("114",
                                 "Se\xA4"
                                 "or \xA5"
                                 "and\xA3"),
                        recordOf("115",
                                 "Die Stra\xE1"
                                 "e",
                                 "", "", "", "J\x9Argen"),
                        recordOf("116", "Amel")});
  struct Case {
    const char* text;
    const char* tapes;  // the movies found, in order
  } cases[] = {
      {"amelie", "113"},  {"AMÉLIE", "113"}, {"senor nandu", "114"}, {"SEÑOR ÑANDÚ", "114"},
      {"strasse", "115"}, {"STRAßE", "115"}, {"jurgen", "115"},      {"amél", "113 116"},
      {"eli", "113"},     {"e STR", "115"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(run({"--find", c.text}), kToolDone) << c.text;
    std::string tapes;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      tapes += (tapes.empty() ? "" : " ") + line.substr(0, 3);
    }
    EXPECT_EQ(tapes, c.tapes) << c.text;
  }
  EXPECT_EQ(run({"--find", "die\x01"}), kNothingFound);
  EXPECT_EQ(run({"--find", "115die"}), kNothingFound);  // within one field, not across two
}

TEST_F(ToolsOnAFixture, FindLoansAndCheck) {
  ASSERT_EQ(run({"--find", "jaws"}), kToolDone);
  EXPECT_EQ(out.str(),
            "007  Jaws                                      PG    2:04  Horror        Mary\n"
            "201  JAWS                                                                Bob\n");
  ASSERT_EQ(run({"--find", "AMÉLIE"}), kToolDone);  // code page 437's capitals fold too
  EXPECT_EQ(out.str(), "113  Amélie                                          2:02  Comédie\n");
  ASSERT_EQ(run({"--find", "ann"}), kToolDone);  // the loan field, its dots left out
  EXPECT_EQ(out.str().substr(0, 3), "042");
  // Nothing found is exit code 1, as grep's: a text the code page cannot
  // hold, or one that no field has.
  ASSERT_EQ(run({"--find", "€"}), kNothingFound);
  EXPECT_EQ(out.str(), "");
  ASSERT_EQ(run({"--find", "no such movie"}), kNothingFound);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");

  ASSERT_EQ(run({"--loans"}), kToolDone);
  EXPECT_EQ(out.str(),
            "007  Jaws                                      Mary\n"
            "042  Alien, the \"Director's Cut\"               Ann\n"
            "201  JAWS                                      Bob\n");

  EXPECT_EQ(run({"--check"}), kToolRefused);
  EXPECT_EQ(out.str(), "duplicate title \"Jaws\": movies 1 (007), 5 (201)\n");

  std::string odd = recordOf("   ", "Bell\x07");
  givenCollection(100, {recordOf("007", "Jaws"), odd, recordOf("007", "Alien")});
  EXPECT_EQ(run({"--check"}), kToolRefused);
  EXPECT_EQ(out.str(),
            "duplicate tape number 007: movies 1 (Jaws), 3 (Alien)\n"
            "movie 2 (    Bell•): blank tape number\n"
            "movie 2 (    Bell•): a control character in the title\n");
  givenCollection(100, {recordOf("007", "Jaws"), recordOf("008", "Alien")});
  EXPECT_EQ(run({"--check"}), kToolDone);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(heldDrives, "") << "reading tools hold no drive";
}

// The tape numbers and run times that --stats counts as "not a number" and
// "unreadable" are the movies --check names.
TEST_F(ToolsTest, CheckNamesTheOddRecordsThatStatsCounts) {
  givenCollection(100, {recordOf("A12", "Alien", "", "2h"), recordOf("0 7", "Jaws", "", "2:04"),
                        recordOf("008", "Heat", "", " 90 "), recordOf("009", "Ran", "", "1:75"),
                        recordOf("010", "Brazil", "", "")});
  EXPECT_EQ(run({"--check"}), kToolRefused);
  EXPECT_EQ(out.str(),
            "movie 1 (A12 Alien): a tape number that is not all digits\n"
            "movie 1 (A12 Alien): a run time that does not read as hours:minutes or minutes: "
            "\"2h\"\n"
            "movie 2 (0 7 Jaws): a tape number that is not all digits\n"
            "movie 4 (009 Ran): a run time that does not read as hours:minutes or minutes: "
            "\"1:75\"\n");
  ASSERT_EQ(run({"--stats"}), kToolDone);
  EXPECT_NE(out.str().find("2 unreadable, 1 not given"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("2 not a number"), std::string::npos) << out.str();
}

TEST_F(ToolsOnAFixture, AnUnreadableCollectionIsRefusedInOneLine) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  } cases[] = {
      {{"--export", "csv", "D"}, "drive D: holds no collection yet: MTOT.MAX is missing"},
      {{"--loans", "D"}, "drive D: holds no collection yet"},
      {{"--import", "csv", "/nonexistent/in.csv"}, "/nonexistent/in.csv: cannot be read"},
      {{"--import", "csv", temporary.path().string()},
       temporary.path().string() + ": a folder, not a CSV file"},
      {{"--import", "csv", (temporary.path() / "big.csv").string()},
       (temporary.path() / "big.csv").string() + " is larger than 1 MiB"},
      {{"--import", "csv", "-"}, "- is larger than 1 MiB"},
  };
  // Far more than a collection's CSV, read no further than its limit.
  std::string big = "tape,title\r\n";
  while (big.size() <= (1u << 20)) big += "1,A\r\n";
  writeBytes(temporary.path() / "big.csv", big);
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.words, big), kToolRefused);
    const std::string message = err.str();
    EXPECT_TRUE(message.starts_with("tpk320: " + c.error)) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }
  // Capacity without movies: MOVIES.TPK is yet to be made, as on a first run.
  writeBytes(drive('D') / "MTOT.MAX", numberLine(50));
  EXPECT_EQ(run({"--export", "csv", "D"}), kToolDone);
  EXPECT_EQ(out.str(), "tape,title,rating,run_time,category,on_loan_to\r\n");
}

TEST_F(ToolsOnAFixture, AToolThatWritesRefusesADriveInUse) {
  driveInUse = "drive A: is in use by tpk320 (process 4242)";
  const std::string before = file("MOVIES.TPK");
  writeBytes(temporary.path() / "in.csv", "tape,title\r\n9,New\r\n");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--import", "csv", (temporary.path() / "in.csv").string()},
        {"--capacity", "500"},
        {"--restore", "MOVIES-20270115T080001.000Z.TPK"}}) {
    EXPECT_EQ(run(words), kToolRefused) << words[0];
    EXPECT_EQ(err.str(), "tpk320: drive A: is in use by tpk320 (process 4242)\n");
  }
  EXPECT_EQ(file("MOVIES.TPK"), before);
  EXPECT_EQ(file("MTOT.MAX"), numberLine(100));
  EXPECT_EQ(run({"--export", "csv"}), kToolDone) << "reading needs no hold";
}

TEST_F(ToolsOnAFixture, BackupsAreKeptListedAndRestored) {
  const std::string original = file("MOVIES.TPK");
  writeBytes(temporary.path() / "one.csv", "tape,title\r\n9,Nine\r\n");
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(run({"--import", "csv", (temporary.path() / "one.csv").string()}), kToolDone);
  }
  ASSERT_EQ(run({"--backups"}), kToolDone);
  EXPECT_EQ(out.str(),
            "MOVIES-20270115T080001.000Z.TPK  2027-01-15 08:00:01 UTC  5 movies\n"
            "MOVIES-20270115T080002.000Z.TPK  2027-01-15 08:00:02 UTC  6 movies\n"
            "MOVIES-20270115T080003.000Z.TPK  2027-01-15 08:00:03 UTC  7 movies\n");
  EXPECT_EQ(readBytes(backupFolder() / "MOVIES-20270115T080001.000Z.TPK"), original);

  const std::string eightMovies = file("MOVIES.TPK");
  ASSERT_EQ(run({"--restore", "MOVIES-20270115T080001.000Z.TPK"}), kToolDone) << err.str();
  EXPECT_EQ(out.str(),
            "drive A: MOVIES.TPK restored from MOVIES-20270115T080001.000Z.TPK (5 movies)\n");
  EXPECT_EQ(file("MOVIES.TPK"), original);
  // The file it replaced became a backup in turn.
  EXPECT_EQ(readBytes(backupFolder() / "MOVIES-20270115T080004.000Z.TPK"), eightMovies);

  EXPECT_EQ(run({"--restore", "MOVIES-20990101T000000.000Z.TPK"}), kToolRefused);
  EXPECT_EQ(err.str(),
            "tpk320: drive A: has no backup MOVIES-20990101T000000.000Z.TPK (tpk320 --backups A "
            "lists them)\n");
  EXPECT_EQ(run({"--restore", "../A/MOVIES.TPK"}), kToolRefused);
  EXPECT_EQ(file("MOVIES.TPK"), original);

  // A damaged backup is listed as such and never restored.
  writeBytes(backupFolder() / "MOVIES-20270115T090000.000Z.TPK", " 1 \n" + std::string(90, 'x'));
  // Made at the time its name says (the listing shows the file's time).
  std::filesystem::last_write_time(
      backupFolder() / "MOVIES-20270115T090000.000Z.TPK",
      std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(1'800'003'600)));
  ASSERT_EQ(run({"--backups"}), kToolDone);
  EXPECT_NE(out.str().find("MOVIES-20270115T090000.000Z.TPK  2027-01-15 09:00:00 UTC  damaged: "),
            std::string::npos)
      << out.str();
  EXPECT_EQ(run({"--restore", "MOVIES-20270115T090000.000Z.TPK"}), kToolRefused);
  EXPECT_NE(err.str().find("is damaged"), std::string::npos) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"), original);

  EXPECT_EQ(run({"--backups", "B"}), kToolDone);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace marqueon
