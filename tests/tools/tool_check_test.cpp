// --check: the odd records it names are those --stats counts.
#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using testing::recordOf;
using testing::ToolsTest;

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

}  // namespace
}  // namespace marqueon
