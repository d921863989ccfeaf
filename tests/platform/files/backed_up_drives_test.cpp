// The watched drives between a save's look at the file and the moment its new
// file takes the name, and across runs of this machine.
#include "platform/files/backed_up_drives.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/collection_backups.h"
#include "platform/files/folder_drives.h"
#include "platform/files/known_versions.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::fileNames;
using testing::readBytes;
using testing::writeBytes;
using namespace std::chrono_literals;

// Folder drives where another version is copied over MOVIES.TPK right after
// the read numbered `arrivalAfterRead` (1 for the first), as a sync tool
// would in the moment between a save's look and its rename.
class ArrivingDrives final : public Drives {
 public:
  ArrivingDrives(FolderDrives& inner, std::filesystem::path file)
      : inner_(inner), file_(std::move(file)) {}
  std::string readFile(char drive, std::string_view name, std::size_t limit) override {
    std::string content = inner_.readFile(drive, name, limit);
    if (++reads_ == arrivalAfterRead) writeBytes(file_, arriving);
    return content;
  }
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override {
    return inner_.openForWriting(drive, name);
  }
  std::optional<FileVersion> fileVersion(char drive, std::string_view name) override {
    return inner_.fileVersion(drive, name);
  }
  int arrivalAfterRead = 0;
  std::string arriving;

 private:
  FolderDrives& inner_;
  std::filesystem::path file_;
  int reads_ = 0;
};

// Folder drives where another version is renamed over MOVIES.TPK at the
// first look at the name's version once armed: a sync tool's copy taking the
// name the moment after a save's new file did.
class ArrivingAfterSaveDrives final : public Drives {
 public:
  ArrivingAfterSaveDrives(FolderDrives& inner, std::filesystem::path file)
      : inner_(inner), file_(std::move(file)) {}
  std::string readFile(char drive, std::string_view name, std::size_t limit) override {
    return inner_.readFile(drive, name, limit);
  }
  VersionedContent readVersioned(char drive, std::string_view name, std::size_t limit) override {
    return inner_.readVersioned(drive, name, limit);
  }
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override {
    return inner_.openForWriting(drive, name);
  }
  std::optional<FileVersion> fileVersion(char drive, std::string_view name) override {
    if (armed) {
      armed = false;
      writeBytes(file_.parent_path() / "arriving", "theirs");
      std::filesystem::rename(file_.parent_path() / "arriving", file_);
    }
    return inner_.fileVersion(drive, name);
  }
  bool armed = false;

 private:
  FolderDrives& inner_;
  std::filesystem::path file_;
};

class Observer final : public ReplacementObserver {
 public:
  void replaced(const Replacement& replacement) noexcept override {
    lines.push_back("replaced " + (replacement.old ? *replacement.old : "(none)") + " by " +
                    std::string(replacement.written));
  }
  bool foundChanged(const FoundChanged& found) noexcept override {
    lines.push_back("found " + (found.before ? *found.before : "(none)") + " -> " +
                    std::string(found.after));
    return found.after != "half";
  }
  std::vector<std::string> lines;
};

class WatchedDrivesTest : public ::testing::Test {
 protected:
  std::filesystem::path movies() const { return temporary.path() / "data" / "A" / "MOVIES.TPK"; }
  std::filesystem::path backupFolder() const {
    return temporary.path() / "state" / "backups" / "A";
  }
  // A save whose merge joins its content and the file found with "+".
  void save(BackedUpDrives& drives, const std::string& content) {
    auto file = drives.openForWriting('A', "MOVIES.TPK");
    file->setMerge([this](std::string_view base, std::string_view found) {
      merges.push_back(std::string(base) + " | " + std::string(found));
      return MergedContent{"ours+" + std::string(found), {}};
    });
    file->write(content);
    file->close();
  }

  testing::TemporaryFolder temporary;
  Settings settings = [this] {
    Settings data;
    data.dataFolder = (temporary.path() / "data").string();
    return data;
  }();
  std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1'800'000'000);
  CollectionBackups backups{(temporary.path() / "state").string(), [this] { return now += 1s; }};
  FolderDrives folders{settings};
  std::vector<std::string> merges;
};

TEST_F(WatchedDrivesTest, AFileArrivingAfterTheSavesLookIsKeptAndMergedNotOverwritten) {
  writeBytes(movies(), "v1");
  ArrivingDrives arriving(folders, movies());
  Observer observer;
  BackedUpDrives drives(arriving, backups, "MOVIES.TPK", &observer);
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 100), "v1");
  // The save's own look (the second read) finds v1; v2 lands just after it.
  arriving.arrivalAfterRead = 2;
  arriving.arriving = "v2";
  save(drives, "ours");

  EXPECT_EQ(readBytes(movies()), "ours+v2");
  EXPECT_EQ(merges, std::vector<std::string>{"v1 | v2"});
  const std::vector<std::string> kept = fileNames(backupFolder());
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(readBytes(backupFolder() / kept[0]), "v1");
  EXPECT_TRUE(kept[1].ends_with("-changed-elsewhere.TPK"));
  EXPECT_EQ(readBytes(backupFolder() / kept[1]), "v2");
  // Nothing is left under a private name in the drive folder.
  EXPECT_EQ(fileNames(movies().parent_path()), std::vector<std::string>{"MOVIES.TPK"});
  EXPECT_EQ(observer.lines.back(), "replaced v2 by ours+v2");
}

TEST_F(WatchedDrivesTest, WithNothingChangedElsewhereTheSaveIsAsAlways) {
  writeBytes(movies(), "v1");
  Observer observer;
  BackedUpDrives drives(folders, backups, "MOVIES.TPK", &observer);
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 100), "v1");
  EXPECT_FALSE(drives.changedSinceSeen('A', "MOVIES.TPK"));
  save(drives, "ours");
  EXPECT_EQ(readBytes(movies()), "ours");
  EXPECT_TRUE(merges.empty());
  EXPECT_TRUE(drives.changedElsewhere().empty());
  EXPECT_FALSE(drives.changedSinceSeen('A', "MOVIES.TPK"));
  // Replaced by another version (a sync tool renames its copy in).
  writeBytes(movies().parent_path() / "copy", "v3");
  std::filesystem::rename(movies().parent_path() / "copy", movies());
  EXPECT_TRUE(drives.changedSinceSeen('A', "MOVIES.TPK"));
}

TEST_F(WatchedDrivesTest, AReadTellsAVersionOtherThanTheOneThisMachineLastKnew) {
  const std::string state = (temporary.path() / "state").string();
  writeBytes(movies(), "v1");
  {
    // The first run on this machine knows no version before.
    KnownVersions known(state);
    Observer observer;
    BackedUpDrives drives(folders, backups, "MOVIES.TPK", &observer, &known);
    drives.readFile('A', "MOVIES.TPK", 100);
    save(drives, "v2");
    EXPECT_EQ(observer.lines,
              (std::vector<std::string>{"found (none) -> v1", "replaced v1 by v2"}));
  }
  struct Case {
    std::string file;
    std::vector<std::string> told;
  };
  const std::vector<Case> runs = {
      {"v2", {}},                      // the file this machine wrote
      {"v3", {"found v2 -> v3"}},      // another machine's
      {"half", {"found v3 -> half"}},  // not decoded: v3 stays the one known
      {"v4", {"found v3 -> v4"}},
  };
  for (const Case& run : runs) {
    writeBytes(movies(), run.file);
    KnownVersions known(state);
    Observer observer;
    BackedUpDrives drives(folders, backups, "MOVIES.TPK", &observer, &known);
    EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 100), run.file);
    EXPECT_EQ(observer.lines, run.told) << run.file;
  }
  // A copy that a crash cut short is no version known.
  const std::filesystem::path copy = temporary.path() / "state" / "known" / "A.TPK";
  std::filesystem::resize_file(copy, std::filesystem::file_size(copy) - 1);
  writeBytes(movies(), "v5");
  KnownVersions known(state);
  Observer observer;
  BackedUpDrives drives(folders, backups, "MOVIES.TPK", &observer, &known);
  drives.readFile('A', "MOVIES.TPK", 100);
  EXPECT_EQ(observer.lines, std::vector<std::string>{"found (none) -> v5"});
}

// The version known is told by the stamp kept with its copy, without the
// copy's bytes; without that stamp (a run that ended between the copy's
// write and its stamp), by the copy's first line.
TEST_F(WatchedDrivesTest, TheVersionKnownIsToldByItsStampAlone) {
  const std::string state = (temporary.path() / "state").string();
  const std::filesystem::path copy = temporary.path() / "state" / "known" / "A.TPK";
  const auto readTells = [&](const std::string& file) {
    writeBytes(movies(), file);
    KnownVersions known(state);
    Observer observer;
    BackedUpDrives drives(folders, backups, "MOVIES.TPK", &observer, &known);
    drives.readFile('A', "MOVIES.TPK", 100);
    return observer.lines;
  };
  EXPECT_EQ(readTells("version 1"), std::vector<std::string>{"found (none) -> version 1"});
  char stamp[64] = {};
  ASSERT_EQ(::getxattr(copy.c_str(), "user.marqueon.stamp", stamp, sizeof stamp), 33);
  EXPECT_EQ(std::string(stamp).substr(0, 17), "0000000000000009-");
  // The copy's bytes after its first line are not what tells it.
  std::string kept = readBytes(copy);
  kept.replace(kept.size() - 9, 9, "version X");
  writeBytes(copy, kept);
  EXPECT_TRUE(readTells("version 1").empty());
  ASSERT_EQ(::removexattr(copy.c_str(), "user.marqueon.stamp"), 0);
  EXPECT_TRUE(readTells("version 1").empty());
  // Another version: the copy is read, and its bytes, which its first line
  // does not describe, are no version known; the new one is kept with its stamp.
  EXPECT_EQ(readTells("version 2"), std::vector<std::string>{"found (none) -> version 2"});
  ASSERT_EQ(::getxattr(copy.c_str(), "user.marqueon.stamp", stamp, sizeof stamp), 33);
  EXPECT_EQ(readBytes(copy).substr(34), "version 2");
  EXPECT_TRUE(readTells("version 2").empty());
}

// A file that stood unchanged when it was read is known by its version (file
// number, size, times) from then on; one written over in place, even with its
// size and modification time as before, has another status-change time and
// is read and told again. A file read just after it changed is known by its
// bytes alone.
TEST_F(WatchedDrivesTest, AFileThatStoodUnchangedIsKnownByItsVersion) {
  const std::string state = (temporary.path() / "state").string();
  const std::filesystem::path copy = temporary.path() / "state" / "known" / "A.TPK";
  std::chrono::system_clock::time_point readAt = std::chrono::system_clock::now();
  const auto readTells = [&](const std::string& file) {
    if (!file.empty()) writeBytes(movies(), file);
    KnownVersions known(state, [&readAt] { return readAt; });
    Observer observer;
    BackedUpDrives drives(folders, backups, "MOVIES.TPK", &observer, &known);
    drives.readFile('A', "MOVIES.TPK", 100);
    return observer.lines;
  };
  const auto attributeLength = [&] {
    char text[160];
    return ::getxattr(copy.c_str(), "user.marqueon.stamp", text, sizeof text);
  };
  EXPECT_EQ(readTells("version 1"), std::vector<std::string>{"found (none) -> version 1"});
  EXPECT_EQ(attributeLength(), 33);  // read as soon as it was written: no version kept
  readAt += 10s;
  EXPECT_TRUE(readTells("").empty());
  EXPECT_GT(attributeLength(), 33);
  EXPECT_TRUE(readTells("").empty());
  // Written over in place a moment later, its modification time set back.
  const auto modified = std::filesystem::last_write_time(movies());
  std::this_thread::sleep_for(30ms);
  {
    std::fstream file(movies(), std::ios::in | std::ios::out | std::ios::binary);
    file << "version 9";
  }
  std::filesystem::last_write_time(movies(), modified);
  EXPECT_EQ(readTells(""), std::vector<std::string>{"found version 1 -> version 9"});
}

// The version a save takes for its own is its new file's, as it took the
// name: a copy that takes the name the moment after is a change since seen,
// which the screens read again.
TEST_F(WatchedDrivesTest, ACopyArrivingTheMomentAfterASaveIsAChangeSinceSeen) {
  writeBytes(movies(), "v1");
  ArrivingAfterSaveDrives arriving(folders, movies());
  BackedUpDrives drives(arriving, backups, "MOVIES.TPK");
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 100), "v1");
  arriving.armed = true;
  save(drives, "ours");
  EXPECT_TRUE(drives.changedSinceSeen('A', "MOVIES.TPK"));
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 100), "theirs");
  EXPECT_FALSE(drives.changedSinceSeen('A', "MOVIES.TPK"));
}

}  // namespace
}  // namespace marqueon
