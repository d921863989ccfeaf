#include "platform/files/history_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::readBytes;
using testing::writeBytes;

TEST(HistoryLog, LinesAreAppendedWholeAndReadOldestFirst) {
  testing::TemporaryFolder state;
  HistoryLog log(state.path().string());
  EXPECT_TRUE(log.lines('A').empty());
  log.append('A', "one");
  log.append('A', "two");
  log.append('B', "other");
  EXPECT_EQ(log.lines('A'), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(readBytes(state.path() / "history" / "A"), "one\ntwo\n");
  EXPECT_EQ(
      std::filesystem::status(state.path() / "history").permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_all);
  // A last line without its end is a line cut short: not read, and ended
  // before the next line.
  writeBytes(log.fileOf('A'), "one\ntw");
  EXPECT_EQ(log.lines('A'), std::vector<std::string>{"one"});
  log.append('A', "three");
  EXPECT_EQ(log.lines('A'), (std::vector<std::string>{"one", "tw", "three"}));
}

TEST(HistoryLog, PastItsLimitTheOlderHalfMovesToTheSecondFileOnce) {
  testing::TemporaryFolder state;
  HistoryLog log(state.path().string(), 100);
  std::vector<std::string> appended;
  for (int i = 0; i < 60; ++i) {
    appended.push_back("line " + std::to_string(i));
    log.append('A', appended.back());
    // Never more than the limit and a line in the file, nor twice that in both.
    const auto size = std::filesystem::file_size(log.fileOf('A'));
    EXPECT_LE(size, 100u + 9u) << i;
    const std::vector<std::string> lines = log.lines('A');
    // The newest lines, each whole, in their order, with none lost between.
    ASSERT_FALSE(lines.empty());
    const std::vector<std::string> newest(appended.end() - static_cast<long>(lines.size()),
                                          appended.end());
    EXPECT_EQ(lines, newest) << i;
    if (i >= 12) {
      EXPECT_GE(lines.size(), 6u) << i;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(state.path() / "history" / "A.1"));
  EXPECT_FALSE(std::filesystem::exists(state.path() / "history" / "A.2"));
}

TEST(HistoryLog, AnAppendThatCannotBeWrittenThrowsNamingTheFile) {
  testing::TemporaryFolder temporary;
  writeBytes(temporary.path() / "state", "a file where the folder should be");
  HistoryLog onAFile((temporary.path() / "state").string());
  try {
    onAFile.append('A', "x");
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), (temporary.path() / "state").string() + ": not a folder");
  }
  // The history file is a folder: it names the file.
  std::filesystem::create_directories(temporary.path() / "other" / "history" / "A");
  HistoryLog onAFolder((temporary.path() / "other").string());
  EXPECT_THROW(onAFolder.append('A', "x"), std::runtime_error);
  HistoryLog nowhere("");
  EXPECT_THROW(nowhere.append('A', "x"), std::runtime_error);
  EXPECT_TRUE(nowhere.lines('A').empty());
}

}  // namespace
}  // namespace marqueon
