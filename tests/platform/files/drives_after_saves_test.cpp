#include "platform/files/drives_after_saves.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_drives.h"

namespace marqueon {
namespace {

// The step runs once per save, when the program next asks whether the file
// changed, and before the answer; a drive not saved runs none.
TEST(DrivesAfterSaves, TheStepRunsOnceAfterEachSaveBeforeTheNextQuestion) {
  testing::MemoryDrives memory;
  std::string steps;
  DrivesAfterSaves drives(memory, [&](char drive) {
    steps += drive;
    memory.files[{drive, "MOVIES.TPK"}] = "merged";
  });
  drives.changedSinceSeen('A', "MOVIES.TPK");
  EXPECT_EQ(steps, "");
  std::unique_ptr<WritableFile> file = drives.openForWriting('A', "MOVIES.TPK");
  file->write("saved");
  file->close();
  drives.noteSaved('A');
  EXPECT_EQ(steps, "");  // not inside the save
  drives.changedSinceSeen('B', "MOVIES.TPK");
  EXPECT_EQ(steps, "");
  drives.changedSinceSeen('A', "MOVIES.TPK");
  drives.changedSinceSeen('A', "MOVIES.TPK");
  EXPECT_EQ(steps, "A");
  EXPECT_EQ(drives.readFile('A', "MOVIES.TPK", 100), "merged");
  drives.noteSaved('Z');  // no drive: nothing
  drives.noteSaved('A');
  drives.changedSinceSeen('A', "MOVIES.TPK");
  EXPECT_EQ(steps, "AA");
}

}  // namespace
}  // namespace marqueon
