/*
 * Runs the export and import tools one after the other on the fixture's drives and compares exit
 * codes, printed text and files. What --export prints for drive A is written to a file, imported
 * into drive B and exported again, and both texts must be equal. The out stream holds only the
 * latest run's text, so the first export is copied before the next run.
 */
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
  // The same import was refused just above while drive C had no capacity; a drive needs one before
  // it takes movies.
  ASSERT_EQ(run({"--capacity", "50", "C"}), kToolDone);
  ASSERT_EQ(run({"--import", "csv", "-", "C"}, "title,tape\nX,1\n"), kToolDone) << err.str();
  // Tape 1 is padded to 001, and the columns left out become empty fields.
  EXPECT_EQ(file("MOVIES.TPK", 'C'), collectionFile({recordOf("001", "X")}));
}

}  // namespace
}  // namespace marqueon
