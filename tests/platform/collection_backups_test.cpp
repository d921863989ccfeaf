/*
 * Checks how earlier contents of the collection file are kept, with a real temporary folder and a
 * clock that moves when a test sets it. The first two tests hand contents straight to the backup
 * store and look at names, order and number. The later two save through drives that wrap the plain
 * folder drives, so a backup comes about when a save's file is closed over an existing one. Both
 * routes end in the fixture's one store, whose list, read and failure calls show the outcome.
 */
#include "platform/collection_backups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/backed_up_drives.h"
#include "platform/folder_drives.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::fileNames;
using testing::readBytes;
using testing::writeBytes;
using namespace std::chrono_literals;

class BackupsTest : public ::testing::Test {
 protected:
  std::filesystem::path state() const { return temporary.path() / "state"; }
  std::filesystem::path folder(char drive = 'A') const {
    return state() / "backups" / std::string(1, drive);
  }
  // Keeps the order that list gives, oldest first; the tests rely on it when they take front, back
  // or an index.
  std::vector<std::string> names(char drive = 'A') const {
    std::vector<std::string> found;
    for (const BackupEntry& entry : backups.list(drive)) found.push_back(entry.name);
    return found;
  }

  testing::TemporaryFolder temporary;
  // 2027-01-15 08:00:00 UTC and a quarter second.
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::from_time_t(1'800'000'000) + 250ms;
  // Declared after temporary and now because its initializer calls state(), which needs the
  // folder's path. The lambda reads now at each call, so a test moves the store's time by changing
  // the member.
  CollectionBackups backups{state().string(), [this] { return now; }};
};

TEST_F(BackupsTest, NamedByTheTimeAndTheNewestTwentyKept) {
  // Contents 0 to 24 are kept one second apart from 08:00:00.250. Twenty remain, so 0 to 4 go and
  // the oldest left is content 5, named 080005.
  for (int i = 0; i < 25; ++i) {
    backups.keep('A', "content " + std::to_string(i));
    now += 1s;
  }
  const std::vector<std::string> kept = names();
  ASSERT_EQ(kept.size(), 20u);
  EXPECT_EQ(kept.front(), "MOVIES-20270115T080005.250Z.TPK");
  EXPECT_EQ(kept.back(), "MOVIES-20270115T080024.250Z.TPK");
  EXPECT_EQ(backups.list('A').back().time, "2027-01-15 08:00:24 UTC");
  EXPECT_EQ(backups.read('A', kept.back()), "content 24");
  EXPECT_EQ(fileNames(folder()), kept) << "nothing else is left in the folder";
  EXPECT_TRUE(names('B').empty());
  EXPECT_FALSE(backups.failure());
}

TEST_F(BackupsTest, TheSameContentTwiceIsKeptOnceAndNamesNeverGoBack) {
  backups.keep('A', "one");
  backups.keep('A', "one");  // a save that changed nothing
  EXPECT_EQ(names().size(), 1u);
  backups.keep('A', "two");  // within the same millisecond
  now -= 1h;                 // the clock set back
  // The clock now says 07:00:00.250, yet the name must sort after "two" at .251, so it becomes
  // .252.
  backups.keep('A', "three");
  EXPECT_EQ(names(), (std::vector<std::string>{"MOVIES-20270115T080000.250Z.TPK",
                                               "MOVIES-20270115T080000.251Z.TPK",
                                               "MOVIES-20270115T080000.252Z.TPK"}));
  EXPECT_EQ(backups.read('A', names().back()), "three");
  // The path leads back to a backup that exists, so the refusal is due to the form of the name and
  // not to a missing file.
  EXPECT_THROW(backups.read('A', "../A/MOVIES-20270115T080000.250Z.TPK"), RuntimeError);
}

TEST_F(BackupsTest, EverySaveOfTheCollectionKeepsTheFileItReplaces) {
  Settings settings;
  settings.dataFolder = (temporary.path() / "data").string();
  FolderDrives folders(settings);
  BackedUpDrives drives(folders, backups, "MOVIES.TPK");
  auto save = [&drives](std::string_view name, std::string_view content) {
    auto file = drives.openForWriting('A', name);
    file->write(content);
    file->close();
    file->close();  // a close tried again keeps no second backup
  };
  save("MOVIES.TPK", " 0 \r\n");  // nothing replaced, nothing kept
  EXPECT_TRUE(names().empty());
  now += 1s;
  save("MOVIES.TPK", " 1 \r\n");
  now += 1s;
  save("MTOT.MAX", " 50 \r\n");  // only the collection is backed up
  // The second save replaces an existing MTOT.MAX; the first alone would have had nothing to back
  // up.
  save("MTOT.MAX", " 60 \r\n");
  now += 1s;
  save("MOVIES.TPK", " 2 \r\n");
  // Three saves of the collection give two backups, since the first replaced nothing; " 2 " is
  // still the current file.
  ASSERT_EQ(names().size(), 2u);
  EXPECT_EQ(backups.read('A', names()[0]), " 0 \r\n");
  EXPECT_EQ(backups.read('A', names()[1]), " 1 \r\n");
  EXPECT_EQ(readBytes(temporary.path() / "data" / "A" / "MOVIES.TPK"), " 2 \r\n");
  EXPECT_FALSE(backups.failure());
}

TEST_F(BackupsTest, ABackupThatCannotBeWrittenNeverStopsTheSave) {
  writeBytes(state(), "a file where the folder should be");
  Settings settings;
  settings.dataFolder = (temporary.path() / "data").string();
  FolderDrives folders(settings);
  BackedUpDrives drives(folders, backups, "MOVIES.TPK");
  std::vector<std::string> noticed;
  backups.onFailure([&noticed](const std::string& line) { noticed.push_back(line); });
  // The first save has no file to replace, so the backup first fails at " 1 " and again at " 2 ",
  // while each close must still put the new content in place.
  for (const char* content : {" 0 \r\n", " 1 \r\n", " 2 \r\n"}) {
    auto file = drives.openForWriting('A', "MOVIES.TPK");
    file->write(content);
    EXPECT_NO_THROW(file->close());
  }
  EXPECT_EQ(readBytes(temporary.path() / "data" / "A" / "MOVIES.TPK"), " 2 \r\n");
  ASSERT_TRUE(backups.failure());
  EXPECT_EQ(*backups.failure(),
            "no backup of MOVIES.TPK kept: " + state().string() + ": not a folder");
  // Told at once, and once, for a run that a signal may end before its end.
  EXPECT_EQ(noticed, std::vector<std::string>{*backups.failure()});

  CollectionBackups nowhere("", [this] { return now; });
  // A store with no folder doesn't throw here either; the reason is read from failure().
  nowhere.keep('A', "x");
  EXPECT_EQ(*nowhere.failure(),
            "no backup of MOVIES.TPK kept: no folder for the backups (XDG_STATE_HOME or HOME)");
}

}  // namespace
}  // namespace marqueon
