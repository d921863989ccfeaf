// --find, with --loans and --check on the same collection.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "support/scenario.h"
#include "support/tool_runner.h"
#include "support/tools_on_a_fixture.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::fileNames;
using testing::readBytes;
using testing::recordOf;
using testing::ToolsOnAFixture;
using testing::ToolsTest;
using testing::writeBytes;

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

}  // namespace
}  // namespace marqueon
