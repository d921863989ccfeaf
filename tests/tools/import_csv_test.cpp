// The import of CSV files as people write them.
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

// Seven spellings of one movie have to end as the same bytes on the drive. The comma inside the
// title is the probe: if 1;Alien, the;R were split at commas, the title would break in two and the
// record would differ.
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
    // Emptied for each case, or the movie added by the case before would still be held and the
    // comparison below would see more than one record.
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
  // A separator that is not accepted counts as wrong usage, not as a refused file; the last case's
  // file is still in place, so the word after --separator decides the result.
  EXPECT_EQ(run({"--import", "csv", path("in.csv"), "--separator", "|"}), kUsageError);
  EXPECT_NE(err.str().find("--separator takes"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace marqueon
