// --stats and --export html as the command line runs them, and their
// duplicates against those of --check.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/known_collection.h"
#include "support/tool_runner.h"

namespace marqueon {
namespace {

using testing::knownCollection;
using testing::recordOf;

// "tape 4 5" or "title 1 4" for every duplicate line of --check or --stats.
std::vector<std::string> duplicateGroups(const std::string& text) {
  std::vector<std::string> groups;
  // The second group takes the rest of the line plus any following lines indented by four spaces,
  // so a movie list that wraps is still read as one duplicate.
  static const std::regex line(R"((tape number|title) [^\n]*?: movies ([^\n]*(\n    [^\n]*)*))");
  // A movie's position is the number right before an opening parenthesis; the wording around it is
  // dropped, so the two reports may differ in layout and still compare equal.
  static const std::regex position(R"((\d+) \()");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    std::string group = (*it)[1].str() == "title" ? "title" : "tape";
    const std::string movies = (*it)[2].str();
    for (auto p = std::sregex_iterator(movies.begin(), movies.end(), position);
         p != std::sregex_iterator(); ++p) {
      group += " " + (*p)[1].str();
    }
    groups.push_back(group);
  }
  return groups;
}

class StatsTool : public testing::ToolsTest {};

TEST_F(StatsTool, TheDuplicatesAreThoseOfCheck) {
  // In the second collection, records one and five share tape 7, and records one and three share a
  // title once case (0x8E and 0x84 are capital and small a-umlaut) and trailing blanks are
  // ignored. The blank tapes and empty titles must not form groups, which leaves two.
  const std::vector<std::vector<std::string>> collections = {
      knownCollection(),
      // Code page 437 capitals, trailing blanks, blank tape numbers, no title.
      {recordOf("7",
                "\x8E"
                "rger"),
       recordOf("   ", "x"),
       recordOf("8",
                "\x84"
                "rger  "),
       recordOf("   ", "y"), recordOf("7", ""), recordOf("9", "")},
      {recordOf("1", "Solo")},
  };
  for (const auto& records : collections) {
    givenCollection(100, records);
    run({"--check"});
    // Taken before the next run, which replaces the contents of out.
    const std::vector<std::string> checked = duplicateGroups(out.str());
    // Pins the expected count, since two empty lists would also compare equal below.
    EXPECT_EQ(checked.size(), records.size() > 1 ? 2u : 0u) << out.str();
    ASSERT_EQ(run({"--stats"}), kToolDone) << err.str();
    EXPECT_EQ(duplicateGroups(out.str()), checked) << out.str();
  }
  EXPECT_EQ(heldDrives, "") << "--stats holds no drive";
}

TEST_F(StatsTool, TextJsonAndPageOfADrive) {
  givenCollection(100, knownCollection(), 'B');
  ASSERT_EQ(run({"--stats", "B"}), kToolDone) << err.str();
  // 7 movies of 100 give the 7.0%.
  EXPECT_TRUE(out.str().starts_with("drive B: 7 movies, capacity 100 (7.0% used)\n")) << out.str();
  ASSERT_EQ(run({"--stats", "--json", "B"}), kToolDone) << err.str();
  EXPECT_TRUE(out.str().starts_with("{\n  \"drive\": \"B\",\n  \"movies\": 7,\n")) << out.str();
  ASSERT_EQ(run({"--export", "html", "B"}), kToolDone) << err.str();
  EXPECT_TRUE(out.str().starts_with("<!DOCTYPE html>")) << out.str();

  // Only drive B was given a collection, so C is refused.
  EXPECT_EQ(run({"--stats", "C"}), kToolRefused);
  EXPECT_TRUE(err.str().starts_with("tpk320: drive C: holds no collection yet")) << err.str();
  EXPECT_EQ(run({"--stats", "--dry-run"}), kUsageError);
}

}  // namespace
}  // namespace marqueon
