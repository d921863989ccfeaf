// The import of JSON files: the shape the export writes, and no other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/import_fixture.h"
#include "support/library_records.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::fileNames;
using testing::ImportTest;
using testing::readBytes;
using testing::recordOf;
using testing::ToolsTest;
using testing::writeBytes;

// Refused documents come first, then one that is laid out differently from the export and is still
// taken. The message of a case may be just a part of the real one: the check looks for the path, a
// blank and that text, whatever follows.
TEST_F(ImportTest, JsonThatIsNotTheExportsShape) {
  struct Case {
    // The first document is 13 characters long and stops inside its object, so the error is placed
    // at column 14, one past the end.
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
  // One snapshot serves both loops, as no run in them may change the drive.
  const std::string before = file("MOVIES.TPK");
  for (const auto& c : cases) {
    writeBytes(path("in.json"), c.json);
    EXPECT_EQ(run({"--import", "json", path("in.json")}), kToolRefused) << c.json;
    EXPECT_NE(err.str().find(path("in.json") + " " + c.message), std::string::npos)
        << c.json << "\n"
        << err.str();
  }
  EXPECT_EQ(file("MOVIES.TPK"), before);
  // Nor does --replace take a document without the list for an empty one.
  for (const char* json : {"5", "null", "{}", "\"\""}) {
    writeBytes(path("in.json"), json);
    EXPECT_EQ(run({"--import", "json", path("in.json"), "--replace"}), kToolRefused) << json;
    // Empty output shows that no removal was listed before the refusal.
    EXPECT_EQ(out.str(), "") << json;
  }
  EXPECT_EQ(file("MOVIES.TPK"), before);
  // Keys in any order, some left out, escapes as JSON has them.
  givenCollection(100, {});
  writeBytes(path("in.json"), "[{\"title\": \"Am\\u00e9lie \\\"1\\\"\", \"tape\": \"5\"}]");
  ASSERT_EQ(run({"--import", "json", path("in.json")}), kToolDone) << err.str();
  EXPECT_EQ(file("MOVIES.TPK"), collectionFile({recordOf("005", "Am\x82lie \"1\"")}));
}

}  // namespace
}  // namespace marqueon
