#include "platform/files/folder_drives.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime_error.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

namespace fs = std::filesystem;
using testing::fileNames;
using testing::readBytes;
using testing::writeBytes;

class FolderDrivesTest : public ::testing::Test {
 protected:
  // Drive A: under the data folder, drive B: mapped to a folder of its own.
  FolderDrives drivesWith(bool mapB = true) {
    Settings settings;
    settings.dataFolder = (data.path() / "data").string();
    if (mapB) settings.driveFolders[1] = (data.path() / "floppy").string();
    return FolderDrives(settings);
  }
  fs::path driveA() const { return data.path() / "data" / "A"; }
  fs::path floppy() const { return data.path() / "floppy"; }
  void save(Drives& drives, char drive, const char* name, const std::string& bytes) {
    auto file = drives.openForWriting(drive, name);
    file->write(bytes);
    file->close();
  }

  testing::TemporaryFolder data;
};

// The error number of what the call raised, or 0.
template <class Call>
int errorOf(Call&& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return 0;
}

// Writes the bytes under a file size limit of 100 bytes, as a disk that fills
// up part way; the error number of the write that failed, or 0.
int writeBeyond100Bytes(WritableFile& file, const std::string& bytes) {
  rlimit saved{};
  if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return -1;
  auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = 100;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return -1;
  const int error = errorOf([&] { file.write(bytes); });
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  return error;
}

TEST_F(FolderDrivesTest, NamesMatchWithoutRegardToCaseAndNewFilesAreUpperCase) {
  FolderDrives drives = drivesWith();
  writeBytes(driveA() / "movies.tpk", "old");
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", std::string::npos), "old");

  // Replaced under its own name.
  save(drives, 'A', "MOVIES.TPK", "new");
  EXPECT_EQ(fileNames(driveA()), std::vector<std::string>{"movies.tpk"});
  EXPECT_EQ(readBytes(driveA() / "movies.tpk"), "new");

  save(drives, 'A', "mtot.max", " 50 \r\n");
  EXPECT_EQ(fileNames(driveA()), (std::vector<std::string>{"MTOT.MAX", "movies.tpk"}));
}

TEST_F(FolderDrivesTest, TwoNamesThatDifferOnlyInCaseAreNeitherReadNorWritten) {
  FolderDrives drives = drivesWith();
  struct Case {
    std::vector<std::string> present;  // in byte order
    const char* asked;
  } cases[] = {
      {{"MOVIES.TPK", "movies.tpk"}, "MOVIES.TPK"},
      {{"MOVIES.TPK", "movies.tpk"}, "movies.tpk"},
      {{"Movies.Tpk", "movies.TPK"}, "MOVIES.TPK"},
      {{"MTOT.MAX", "MTOT.max", "mtot.max"}, "MTOT.MAX"},
  };
  for (const Case& c : cases) {
    fs::remove_all(driveA());
    for (const std::string& name : c.present) writeBytes(driveA() / name, name);
    try {
      drives.readFile('A', c.asked, std::string::npos);
      ADD_FAILURE() << c.asked << ": read";
    } catch (const NameClash& clash) {
      EXPECT_EQ(clash.folder(), driveA().string()) << c.asked;
      // The file it would have read and the other, in byte order.
      EXPECT_EQ(clash.first(), c.present.front()) << c.asked;
      EXPECT_EQ(clash.second(), c.present.size() == 3 ? "MTOT.max" : c.present[1]) << c.asked;
      EXPECT_NE(std::string(clash.what()).find("differ only in case"), std::string::npos);
    }
    // A save refuses it as a permission the recovery can retry.
    EXPECT_EQ(errorOf([&] { save(drives, 'A', c.asked, "new"); }), kPermissionDenied) << c.asked;
    EXPECT_EQ(fileNames(driveA()), c.present) << c.asked << ": nothing written, nothing left";
    for (const std::string& name : c.present) EXPECT_EQ(readBytes(driveA() / name), name);
  }
  // Once one of them is gone, the other is the file again.
  fs::remove(driveA() / "MTOT.max");
  fs::remove(driveA() / "mtot.max");
  EXPECT_EQ(drives.readFile('A', "mtot.max", std::string::npos), "MTOT.MAX");
  save(drives, 'A', "mtot.max", "new");
  EXPECT_EQ(fileNames(driveA()), std::vector<std::string>{"MTOT.MAX"});
}

TEST_F(FolderDrivesTest, TheDriveFolderIsCreatedOnTheFirstWrite) {
  FolderDrives drives = drivesWith();
  EXPECT_EQ(drives.folderOf('A'), driveA());
  // Reading from a drive that was never written to: the file is missing.
  EXPECT_EQ(errorOf([&] { drives.readFile('A', "MTOT.MAX", std::string::npos); }), 53);
  EXPECT_FALSE(fs::exists(data.path() / "data"));

  save(drives, 'A', "MTOT.MAX", " 500 \r\n");
  EXPECT_EQ(readBytes(driveA() / "MTOT.MAX"), " 500 \r\n");
  struct stat status {};
  ASSERT_EQ(stat(driveA().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(errorOf([&] { drives.readFile('A', "MOVIES.TPK", std::string::npos); }), 53);
}

TEST_F(FolderDrivesTest, ADriveFolderThatCanNeverBeMadeIsNotReady) {
  FolderDrives drives = drivesWith();
  // The drive's own name taken by a file, or a file where the data folder should be.
  for (const fs::path& blocker : {driveA(), data.path() / "data"}) {
    writeBytes(blocker, "a file, not a folder");
    EXPECT_EQ(errorOf([&] { drives.readFile('A', "MTOT.MAX", std::string::npos); }), 71) << blocker;
    EXPECT_EQ(errorOf([&] { drives.openForWriting('A', "MTOT.MAX"); }), 71) << blocker;
    EXPECT_TRUE(fs::is_regular_file(blocker));
    fs::remove_all(data.path() / "data");
  }
}

TEST_F(FolderDrivesTest, AMappedFolderIsNeverCreatedAndIsNotReadyWhileMissing) {
  FolderDrives drives = drivesWith();
  EXPECT_EQ(drives.folderOf('B'), floppy());
  EXPECT_EQ(errorOf([&] { drives.readFile('B', "MTOT.MAX", std::string::npos); }), 71);
  EXPECT_EQ(errorOf([&] { drives.openForWriting('B', "MTOT.MAX"); }), 71);
  EXPECT_FALSE(fs::exists(floppy()));

  writeBytes(floppy(), "a file, not a folder");
  EXPECT_EQ(errorOf([&] { drives.readFile('B', "MTOT.MAX", std::string::npos); }), 71);
  EXPECT_EQ(errorOf([&] { drives.openForWriting('B', "MTOT.MAX"); }), 71);

  fs::remove(floppy());
  fs::create_directory(floppy());
  EXPECT_EQ(errorOf([&] { drives.readFile('B', "MTOT.MAX", std::string::npos); }), 53);
  save(drives, 'B', "MTOT.MAX", " 60 \r\n");
  EXPECT_EQ(readBytes(floppy() / "MTOT.MAX"), " 60 \r\n");
}

TEST_F(FolderDrivesTest, NothingReachesTheNameBeforeCloseAndAnUnclosedFileLeavesNoTrace) {
  FolderDrives drives = drivesWith();
  writeBytes(driveA() / "MOVIES.TPK", "old");
  {
    auto file = drives.openForWriting('A', "MOVIES.TPK");
    file->write("new part");
    EXPECT_EQ(readBytes(driveA() / "MOVIES.TPK"), "old");
    // Dropped without close, as when the save is abandoned.
  }
  EXPECT_EQ(readBytes(driveA() / "MOVIES.TPK"), "old");
  EXPECT_EQ(fileNames(driveA()), std::vector<std::string>{"MOVIES.TPK"});

  auto file = drives.openForWriting('A', "MOVIES.TPK");
  file->write("new ");
  file->write("file");
  file->close();
  file->close();  // a second close changes nothing
  EXPECT_EQ(readBytes(driveA() / "MOVIES.TPK"), "new file");
  EXPECT_EQ(fileNames(driveA()), std::vector<std::string>{"MOVIES.TPK"});
}

TEST_F(FolderDrivesTest, TheNextSaveRemovesTheNewFileOfASaveCutOffButNotOneUnderWay) {
  FolderDrives drives = drivesWith();
  writeBytes(driveA() / "MOVIES.TPK", "old");
  // What killed saves left (nobody holds them), beside files that only look
  // alike: a user's own backups among them.
  // The save of one data file clears the leftovers of the other too (a
  // killed change of the capacity, a file saved under another case).
  const std::vector<std::string> stale = {
      ".MOVIES.TPK.tpk320-new-0123456789abcdef", ".MOVIES.TPK.tpk320-new-ffffffff00000000",
      ".MTOT.MAX.tpk320-new-0123456789abcdef", ".movies.tpk.tpk320-new-0123456789abcdef"};
  for (const std::string& name : stale) writeBytes(driveA() / name, "old and half of n");
  const std::vector<std::string> others = {".MOVIES.TPK.MYBACKUP.new",
                                           ".MOVIES.TPK.K7Q2ZX0A.new",
                                           ".MOVIES.TPK.new",
                                           ".MOVIES.TPK.tpk320-new-0123456789ABCDEF",
                                           ".MOVIES.TPK.tpk320-new-01234",
                                           "MOVIES.TPK.tpk320-new-0123456789abcdef"};
  for (const std::string& name : others) writeBytes(driveA() / name, "keep");
  // A save under way (another run of the program) keeps its new file.
  auto underWay = drives.openForWriting('A', "MOVIES.TPK");
  underWay->write("from the other run");
  std::vector<std::string> present = fileNames(driveA());
  EXPECT_EQ(present.size(), others.size() + 2) << "the stale files go at the open";
  for (const std::string& name : stale) {
    EXPECT_EQ(std::count(present.begin(), present.end(), name), 0) << name;
  }

  save(drives, 'A', "MOVIES.TPK", "new");
  EXPECT_EQ(readBytes(driveA() / "MOVIES.TPK"), "new");
  EXPECT_EQ(fileNames(driveA()), present) << "the save under way still has its file";
  underWay->write(", saved last");
  underWay->close();
  EXPECT_EQ(readBytes(driveA() / "MOVIES.TPK"), "from the other run, saved last");

  std::vector<std::string> expected = others;
  expected.push_back("MOVIES.TPK");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(fileNames(driveA()), expected);
  for (const std::string& name : others) EXPECT_EQ(readBytes(driveA() / name), "keep") << name;
}

TEST_F(FolderDrivesTest, AFailedWriteCanSimplyBeMadeAgain) {
  FolderDrives drives = drivesWith();
  writeBytes(driveA() / "MOVIES.TPK", "old");
  const std::string first(82, 'a');
  const std::string second(82, 'b');

  // A file size limit makes the second write stop part way, as a full disk would.
  auto file = drives.openForWriting('A', "MOVIES.TPK");
  file->write(first);
  EXPECT_EQ(writeBeyond100Bytes(*file, second), 61);

  file->write(second);
  file->close();
  EXPECT_EQ(readBytes(driveA() / "MOVIES.TPK"), first + second);
}

// A save that failed for room, with the disk then taken out: each retry
// finds the drive not ready (never "file not found"), and the save completes
// once the disk is back, with or without the new file on it.
TEST_F(FolderDrivesTest, ADriveTakenAwayInTheMiddleOfASaveIsNotReadyUntilItReturns) {
  const std::string first(82, 'a');
  const std::string second(82, 'b');
  for (const bool newFileKept : {true, false}) {
    FolderDrives drives = drivesWith();
    fs::create_directory(floppy());
    writeBytes(floppy() / "MOVIES.TPK", "old");
    auto file = drives.openForWriting('B', "MOVIES.TPK");
    file->write(first);
    EXPECT_EQ(writeBeyond100Bytes(*file, second), 61);

    const fs::path away = data.path() / "away";
    fs::rename(floppy(), away);
    file->write(second);
    EXPECT_EQ(errorOf([&] { file->close(); }), 71) << newFileKept;
    EXPECT_EQ(errorOf([&] { file->close(); }), 71) << newFileKept;
    if (newFileKept) {
      fs::rename(away, floppy());
    } else {
      fs::create_directory(floppy());
      writeBytes(floppy() / "MOVIES.TPK", "old");
      fs::remove_all(away);
    }
    EXPECT_EQ(errorOf([&] { file->close(); }), 0) << newFileKept;
    EXPECT_EQ(readBytes(floppy() / "MOVIES.TPK"), first + second) << newFileKept;
    EXPECT_EQ(fileNames(floppy()), std::vector<std::string>{"MOVIES.TPK"}) << newFileKept;
    file.reset();
    fs::remove_all(floppy());
  }
}

TEST_F(FolderDrivesTest, AReplacedFileKeepsItsPermissionsAndALinkStaysALink) {
  FolderDrives drives = drivesWith();
  writeBytes(driveA() / "MTOT.MAX", "old");
  fs::permissions(driveA() / "MTOT.MAX", fs::perms(0640));
  save(drives, 'A', "MTOT.MAX", "new");
  EXPECT_EQ(fs::status(driveA() / "MTOT.MAX").permissions(), fs::perms(0640));

  // A link within the folder is followed and stays a link.
  writeBytes(driveA() / "old" / "COLLECTION.TPK", "old collection");
  fs::create_symlink("old/COLLECTION.TPK", driveA() / "MOVIES.TPK");
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", std::string::npos), "old collection");
  save(drives, 'A', "MOVIES.TPK", "new collection");
  EXPECT_TRUE(fs::is_symlink(driveA() / "MOVIES.TPK"));
  EXPECT_EQ(readBytes(driveA() / "old" / "COLLECTION.TPK"), "new collection");
  EXPECT_EQ(fileNames(driveA() / "old"), std::vector<std::string>{"COLLECTION.TPK"});
}

TEST_F(FolderDrivesTest, ALinkLeadingOutOfTheDriveFolderIsNotFollowed) {
  FolderDrives drives = drivesWith();
  writeBytes(data.path() / "home" / ".bashrc", "the user's own");
  writeBytes(driveA() / "MTOT.MAX", " 50 \r\n");
  struct Case {
    const char* what;
    fs::path link;
  } cases[] = {{"an absolute link", data.path() / "home" / ".bashrc"},
               {"a relative link", "../../home/.bashrc"},
               {"a link through a link inside", "inside"},
               {"a link to the folder itself", "."}};
  fs::create_symlink("../../home/.bashrc", driveA() / "inside");
  for (const Case& c : cases) {
    fs::remove(driveA() / "MOVIES.TPK");
    fs::create_symlink(c.link, driveA() / "MOVIES.TPK");
    const std::vector<std::string> before = fileNames(driveA());
    for (int write = 0; write < 2; ++write) {
      try {
        if (write == 0) {
          drives.readFile('A', "MOVIES.TPK", std::string::npos);
        } else {
          save(drives, 'A', "MOVIES.TPK", "overwritten");
        }
        ADD_FAILURE() << c.what << " was followed";
      } catch (const ForeignLink& refused) {
        EXPECT_EQ(refused.link(), (driveA() / "MOVIES.TPK").string()) << c.what;
        const fs::path expected = std::string(c.what) == "a link to the folder itself"
                                      ? fs::canonical(driveA())
                                      : fs::canonical(data.path() / "home" / ".bashrc");
        EXPECT_EQ(refused.target(), expected.string()) << c.what;
      }
    }
    EXPECT_EQ(readBytes(data.path() / "home" / ".bashrc"), "the user's own") << c.what;
    EXPECT_EQ(fileNames(driveA()), before) << c.what;
  }
}

TEST_F(FolderDrivesTest, ADriveFolderThatIsALinkKeepsWorking) {
  writeBytes(data.path() / "stick" / "MOVIES.TPK", "on the stick");
  fs::create_directories(driveA().parent_path());
  fs::create_symlink(data.path() / "stick", driveA());
  fs::create_symlink(data.path() / "stick", floppy());
  FolderDrives drives = drivesWith();
  for (char drive : {'A', 'B'}) {
    EXPECT_EQ(drives.readFile(drive, "MOVIES.TPK", std::string::npos), "on the stick");
  }
  save(drives, 'A', "MOVIES.TPK", "saved");
  EXPECT_EQ(readBytes(data.path() / "stick" / "MOVIES.TPK"), "saved");
  EXPECT_TRUE(fs::is_symlink(driveA()));
}

TEST_F(FolderDrivesTest, ADanglingLinkIsADriveNotReady) {
  FolderDrives drives = drivesWith();
  // A data file that leads to a stick that is not plugged in.
  fs::create_directories(driveA());
  fs::create_symlink(data.path() / "stick" / "MOVIES.TPK", driveA() / "MOVIES.TPK");
  EXPECT_EQ(errorOf([&] { drives.readFile('A', "MOVIES.TPK", std::string::npos); }), 71);
  EXPECT_EQ(errorOf([&] { drives.openForWriting('A', "MOVIES.TPK"); }), 71);
  EXPECT_EQ(fileNames(driveA()), std::vector<std::string>{"MOVIES.TPK"});
  EXPECT_FALSE(fs::exists(data.path() / "stick"));

  // A drive folder that is such a link, under the data folder or mapped.
  fs::remove_all(driveA());
  fs::create_symlink(data.path() / "stick", driveA());
  fs::create_symlink(data.path() / "stick", floppy());
  for (char drive : {'A', 'B'}) {
    EXPECT_EQ(errorOf([&] { drives.readFile(drive, "MTOT.MAX", std::string::npos); }), 71) << drive;
    EXPECT_EQ(errorOf([&] { drives.openForWriting(drive, "MTOT.MAX"); }), 71) << drive;
  }
  EXPECT_FALSE(fs::exists(data.path() / "stick"));
}

TEST_F(FolderDrivesTest, RootSavingAUsersFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  FolderDrives drives = drivesWith();
  writeBytes(driveA() / "MOVIES.TPK", "the user's");
  fs::permissions(driveA() / "MOVIES.TPK", fs::perms(0640));
  ASSERT_EQ(chown((driveA() / "MOVIES.TPK").c_str(), 4321, 8765), 0);
  save(drives, 'A', "MOVIES.TPK", "saved by root");
  struct stat status {};
  ASSERT_EQ(stat((driveA() / "MOVIES.TPK").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 8765u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(readBytes(driveA() / "MOVIES.TPK"), "saved by root");
}

TEST_F(FolderDrivesTest, AProcessHoldsItsDriveUntilItEndsAndOthersRunBesideIt) {
  writeBytes(driveA() / "MTOT.MAX", " 50 \r\n");
  writeBytes(floppy() / "MTOT.MAX", " 60 \r\n");
  int started[2];
  int release[2];
  ASSERT_EQ(pipe(started), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The first copy: reading its capacity takes drive A:, for as long as it runs.
    FolderDrives drives = drivesWith();
    drives.readFile('A', "MTOT.MAX", std::string::npos);
    char byte = 'x';
    if (write(started[1], &byte, 1) != 1) _exit(1);
    if (read(release[0], &byte, 1) < 0) _exit(1);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(started[0], &byte, 1), 1);

  FolderDrives drives = drivesWith();
  const DriveLock lock = drives.lockDrive('A');
  EXPECT_EQ(lock.state, DriveLock::State::busy);
  EXPECT_EQ(lock.holder, holder);
  for (int write = 0; write < 2; ++write) {
    try {
      if (write == 0) {
        drives.readFile('A', "MTOT.MAX", std::string::npos);
      } else {
        drives.openForWriting('A', "MTOT.MAX");
      }
      ADD_FAILURE() << "a drive held by another process was used";
    } catch (const DriveInUse& inUse) {
      EXPECT_EQ(inUse.drive(), 'A');
      EXPECT_EQ(inUse.holder(), holder);
      EXPECT_NE(std::string(inUse.what()).find(std::to_string(holder)), std::string::npos);
    }
  }
  // The lock adds nothing to the drive; another drive is free.
  EXPECT_EQ(fileNames(driveA()), std::vector<std::string>{"MTOT.MAX"});
  EXPECT_EQ(drives.readFile('B', "MTOT.MAX", std::string::npos), " 60 \r\n");
  EXPECT_EQ(drives.lockDrive('B').state, DriveLock::State::held);

  // However the holder ends (here killed), its lock ends with it.
  kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_EQ(drives.lockDrive('A').state, DriveLock::State::held);
  EXPECT_EQ(drives.readFile('A', "MTOT.MAX", std::string::npos), " 50 \r\n");
  for (int* ends : {started, release}) {
    close(ends[0]);
    close(ends[1]);
  }
}

TEST_F(FolderDrivesTest, ADriveWithoutItsFolderHasNothingToLock) {
  FolderDrives drives = drivesWith();
  EXPECT_EQ(drives.lockDrive('A').state, DriveLock::State::unavailable);
  EXPECT_EQ(drives.lockDrive('B').state, DriveLock::State::unavailable);
  EXPECT_FALSE(fs::exists(driveA()));
  // The first write makes the folder and takes it before the file is written.
  save(drives, 'A', "MTOT.MAX", " 50 \r\n");
  EXPECT_EQ(drives.lockDrive('A').state, DriveLock::State::held);
}

TEST_F(FolderDrivesTest, WhatCannotBeReadOrWrittenIsRefused) {
  FolderDrives drives = drivesWith();
  fs::create_directories(driveA() / "MOVIES.TPK");
  EXPECT_EQ(errorOf([&] { drives.readFile('A', "MOVIES.TPK", std::string::npos); }), 70);
  EXPECT_EQ(errorOf([&] { drives.openForWriting('A', "MOVIES.TPK"); }), 70);

  // Only drives A: to E: exist, and a name names a file in the drive's folder.
  for (char drive : {'F', 'Z', '1', '\0'}) {
    EXPECT_EQ(errorOf([&] { drives.readFile(drive, "MTOT.MAX", std::string::npos); }), 5) << drive;
  }
  for (const char* name : {"", ".", "..", "../MTOT.MAX", "sub/MTOT.MAX"}) {
    EXPECT_EQ(errorOf([&] { drives.readFile('A', name, std::string::npos); }), 5) << name;
    EXPECT_EQ(errorOf([&] { drives.openForWriting('A', name); }), 5) << name;
  }
}

// The number and the few words of the cause that row 25 adds to its text.
template <class Call>
std::pair<int, std::string> causeOf(Call&& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return {error.number(), error.reason()};
  }
  return {0, ""};
}

TEST_F(FolderDrivesTest, AnErrorSaysItsCauseWhereTheNumberAloneWouldMislead) {
  Settings settings;
  settings.dataFolder = (data.path() / "data").string();
  settings.driveFolders[1] = (data.path() / std::string(300, 'n')).string();  // a name too long
  settings.driveFolders[2] = (data.path() / "floppy").string();
  FolderDrives drives(settings);
  fs::create_directories(driveA() / "MOVIES.TPK");
  writeBytes(floppy() / "MOVIES.TPK", "old");
  const std::pair<int, std::string> folder{70, "a folder"};
  EXPECT_EQ(causeOf([&] { drives.readFile('A', "MOVIES.TPK", std::string::npos); }), folder);
  EXPECT_EQ(causeOf([&] { drives.openForWriting('A', "MOVIES.TPK"); }), folder);
  const std::pair<int, std::string> tooLong{64, "name too long"};
  EXPECT_EQ(causeOf([&] { drives.readFile('B', "MTOT.MAX", std::string::npos); }), tooLong);
  EXPECT_EQ(causeOf([&] { drives.openForWriting('B', "MTOT.MAX"); }), tooLong);
  EXPECT_EQ(errorText(64), "Bad file name");
  // A missing file needs no more words than its number's.
  EXPECT_EQ(causeOf([&] { drives.readFile('C', "MTOT.MAX", std::string::npos); }),
            (std::pair<int, std::string>{53, "file missing"}));
}

TEST_F(FolderDrivesTest, AReadOnlyFolderOrFileIsPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  FolderDrives drives = drivesWith();
  writeBytes(driveA() / "MOVIES.TPK", "old");
  writeBytes(floppy() / "MTOT.MAX", "old");

  // A file that may not be written is not replaced.
  fs::permissions(driveA() / "MOVIES.TPK", fs::perms(0444));
  EXPECT_EQ(errorOf([&] { drives.openForWriting('A', "MOVIES.TPK"); }), 70);

  // A folder where no file may be created.
  fs::permissions(floppy(), fs::perms(0555));
  EXPECT_EQ(errorOf([&] { drives.openForWriting('B', "MTOT.MAX"); }), 70);
  EXPECT_EQ(drives.readFile('B', "MTOT.MAX", std::string::npos), "old");

  // A file that may not be read.
  fs::permissions(driveA() / "MOVIES.TPK", fs::perms(0200));
  EXPECT_EQ(errorOf([&] { drives.readFile('A', "MOVIES.TPK", std::string::npos); }), 70);
  fs::permissions(floppy(), fs::perms(0755));
}

}  // namespace
}  // namespace marqueon
