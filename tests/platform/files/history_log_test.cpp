#include "platform/files/history_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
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

// What a run killed in the middle of a rotation leaves, at each of its steps:
// the older half's new file cut off, the older half in place but the file not
// yet cut down, and that with the new file of the rest cut off. The history
// reads each line once, and the next append cleans up and is kept.
TEST(HistoryLog, ARotationKilledAtAnyStepLeavesTheHistoryWholeAndUndoubled) {
  std::vector<std::string> written;
  std::string content;
  for (int i = 0; i < 20; ++i) {
    written.push_back("line " + std::to_string(i));
    content += written.back() + "\n";
  }
  const std::string older = content.substr(0, content.find('\n', content.size() / 2) + 1);
  struct Case {
    std::string what;
    std::string olderFile;  // "" for none
    std::vector<std::string> leftovers;
  } cases[] = {
      {"killed while the older half was written", "", {".A.1.new"}},
      {"killed between the two renames", older, {}},
      {"killed while the rest was written", older, {".A.new"}},
  };
  for (const Case& c : cases) {
    testing::TemporaryFolder state;
    HistoryLog log(state.path().string(), 1000);
    const std::filesystem::path folder = state.path() / "history";
    writeBytes(folder / "A", content);
    if (!c.olderFile.empty()) writeBytes(folder / "A.1", c.olderFile);
    for (const std::string& name : c.leftovers) writeBytes(folder / name, older);
    EXPECT_EQ(log.lines('A'), written) << c.what;
    log.append('A', "after");
    std::vector<std::string> expected = written;
    expected.push_back("after");
    EXPECT_EQ(log.lines('A'), expected) << c.what;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    const std::vector<std::string> kept =
        c.olderFile.empty() ? std::vector<std::string>{"A"} : std::vector<std::string>{"A", "A.1"};
    EXPECT_EQ(files, kept) << c.what;
    if (!c.olderFile.empty()) {
      EXPECT_EQ(readBytes(folder / "A"), content.substr(older.size()) + "after\n") << c.what;
    }
  }
}

// A run that found the folder clean does not look again while the folder
// stands as it found it; what another run killed in the middle of a rotation
// leaves changes the folder, and is cleaned up at the next append all the same.
TEST(HistoryLog, WhatAKilledRunLeavesAfterThisRunLookedIsCleanedUpToo) {
  testing::TemporaryFolder state;
  HistoryLog log(state.path().string(), 1000);
  const std::filesystem::path folder = state.path() / "history";
  log.append('A', "one");
  // The folder stands unchanged for longer than its clock's step: the next
  // look that finds it clean is trusted.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  log.append('A', "two");
  log.append('A', "three");
  // Another run, killed with the older half in place but the file not yet
  // cut down, and with its new file of the rest cut off.
  writeBytes(folder / "A.1", "one\n");
  writeBytes(folder / ".A.new", "half");
  log.append('A', "four");
  EXPECT_EQ(log.lines('A'), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(testing::fileNames(folder), (std::vector<std::string>{"A", "A.1"}));
  EXPECT_EQ(readBytes(folder / "A"), "two\nthree\nfour\n");
}

// A rotation's new file that another run is writing is its own, not a leftover.
TEST(HistoryLog, ANewFileHeldByAnotherRunStays) {
  testing::TemporaryFolder state;
  HistoryLog log(state.path().string());
  const std::filesystem::path held = state.path() / "history" / ".A.1.new";
  writeBytes(held, "being written");
  const int descriptor = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::flock(descriptor, LOCK_EX), 0);
  log.append('A', "one");
  EXPECT_TRUE(std::filesystem::exists(held));
  ::close(descriptor);
  log.append('A', "two");
  EXPECT_FALSE(std::filesystem::exists(held));
  EXPECT_EQ(log.lines('A'), (std::vector<std::string>{"one", "two"}));
}

// A history file that is no plain file is named as such, once.
TEST(HistoryLog, AFifoAsTheHistoryIsNamedWithoutWaiting) {
  testing::TemporaryFolder state;
  HistoryLog log(state.path().string());
  std::filesystem::create_directories(state.path() / "history");
  ASSERT_EQ(::mkfifo(log.fileOf('A').c_str(), 0600), 0);
  try {
    log.lines('A');
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), log.fileOf('A').string() + ": not a plain file");
  }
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
