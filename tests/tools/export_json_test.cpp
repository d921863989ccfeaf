/*
 * Runs the tool's JSON export on a prepared collection and compares the whole output text, first
 * for two movies and then for none, so key order, spacing and line ends are fixed too.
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

TEST_F(ToolsOnAFixture, JsonExportIsOneListOfObjects) {
  // The second title holds a backslash and quotes, which JSON has to escape; its fields without a
  // value still come out as keys with "".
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
  // An empty list stays on one line.
  EXPECT_EQ(out.str(), "[]\n");
}

}  // namespace
}  // namespace marqueon
