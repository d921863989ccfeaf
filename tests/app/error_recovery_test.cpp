// What the program does when a file or the printer fails: the disk message,
// the choice to retry or quit, an error inside the recovery, a damaged file.
#include "app/error_recovery.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/files/folder_drives.h"
#include "platform/key_texts.h"
#include "session/save_library.h"
#include "support/app_harness.h"
#include "support/headless.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

// The text is 61 characters long and is shown from column 10, so it covers columns 10 to 70 of row
// 25.
const std::string kDiskMessage = "Please insert disk or close drive door!  Then press a key....";

// Pads to a full screen row, so a comparison with row() also proves that nothing else is left on
// it. The text may have at most 80 characters: the subtraction is unsigned and would wrap round
// for a longer one.
std::string line(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// A program at the main menu on drive A: holding one movie.
void startAtMainMenu(Scenario& s, const std::string& parameter = "") {
  // A run that uses up its scripted keys returns nullopt instead of an exit code, and the Program
  // can still be used afterwards. The tones of the start are cleared so that a test sees its own.
  // A failed ASSERT here leaves this helper but not the test that called it.
  s.givenCollection(50, {recordOf("7", "Jaws")});
  ASSERT_EQ(s.run(parameter), std::nullopt);
  s.clearTones();
}

TEST(DiskNotReady, AsksForTheDiskOnRow25UntilTheDriveIsThere) {
  for (const std::string parameter : {"", "AC"}) {
    RigScenario s;
    const std::filesystem::path floppy = s.data.path() / "floppy";
    // The folder is named but not created, and that is what makes drive A: not ready.
    s.settings.driveFolders[0] = floppy.string();
    s.rebuild();
    std::vector<std::string> rowsAtKey;
    std::vector<int> attributesAtKey;
    // The hook runs while the program is taking a key, with the message still on the screen. What
    // it changes on disk is therefore in place before the program acts on that key.
    s.hooked.onKey = [&](int key) {
      rowsAtKey.push_back(s.row(25));
      attributesAtKey.push_back(s.attribute(25, 10));
      if (key == 1) {
        EXPECT_EQ(s.text(19, 35, 12), std::string(12, ' ')) << "hidden while the files load";
      }
      // The drive appears during the second key, so the first retry fails and the second one finds
      // both files.
      if (key == 2) {
        writeBytes(floppy / "MTOT.MAX", " 60 \r\n");
        writeBytes(floppy / "MOVIES.TPK", collectionFile({recordOf("7", "Jaws")}));
      }
    };
    s.terminal.press("x");  // the drive is still empty: the message comes again
    s.terminal.press(" ");
    EXPECT_EQ(s.run(parameter), std::nullopt);

    ASSERT_EQ(rowsAtKey.size(), 2u);
    for (std::size_t i = 0; i < rowsAtKey.size(); ++i) {
      EXPECT_EQ(rowsAtKey[i], line(std::string(9, ' ') + kDiskMessage));
      // Without a parameter the message has the plain attribute 7. With "AC" it has foreground 30,
      // which is 14 plus 16 for blinking, on background 4.
      EXPECT_EQ(attributesAtKey[i], parameter.empty() ? 7 : makeAttribute(30, 4));
    }
    // Each showing of the message sounds 500, 1000, 2000. Two showings are followed by the single
    // 3000 of the start that then succeeds.
    EXPECT_EQ(s.tones(), (std::vector<int>{500, 1000, 2000, 500, 1000, 2000, 3000}));
    EXPECT_EQ(s.program().library.capacity, 60);
    EXPECT_EQ(s.program().library.totalCount(), 1);
    EXPECT_EQ(s.text(19, 35, 11), "Select One:");
    EXPECT_EQ(s.text(25, 1, 14), "<S>ound is On ");
    // The disk message reached column 70, so its tail would still stand in columns 49 to 70 if row
    // 25 were not cleared before the status line is written.
    EXPECT_EQ(s.text(25, 49, 32), std::string(32, ' '));
  }
}

// A drive that never comes back: Ctrl+C at the disk message ends the program
// as it does in a line input, and nothing is written.
TEST(DiskNotReady, CtrlCAtTheDiskMessageBreaksOff) {
  RigScenario s;
  const std::filesystem::path stick = s.data.path() / "stick";
  s.settings.driveFolders[0] = stick.string();
  s.rebuild();
  s.terminal.press("x");  // still missing: the message comes again
  s.terminal.press(keys::ctrl('C'));
  s.terminal.press("y");  // typed ahead: dropped
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(s.terminal.keysLeft(), 0u);
  // The message ends in column 70, so "*Break*" follows it directly in columns 71 to 77.
  EXPECT_EQ(s.row(25), line(std::string(9, ' ') + kDiskMessage + "*Break*"));
  // The line end after "*Break*" on row 25 scrolled rows 1-24 once.
  EXPECT_EQ(s.row(24), line(""));
  EXPECT_EQ(s.program().session.console.cursorRow(), 24);
  EXPECT_FALSE(std::filesystem::exists(stick));
  EXPECT_TRUE(fileNames(s.drive()).empty());
}

TEST(DiskNotReady, DuringASaveTheNoticeStaysAndTheSaveGoesOnAfterTheKey) {
  RigScenario s;
  startAtMainMenu(s);
  // Start-up on existing files only reads, so the first write belongs to the save below. Error 71
  // leads to the disk message, where any ordinary key retries, and not to the choice of R or Q.
  s.faulty->failAt(FaultOperation::write, 1, 71);  // the count line
  std::string noticeAtKey;
  std::string row25AtKey;
  // Both texts must be caught at the key, because row 19 shows the menu prompt again by the time
  // the save returns.
  s.hooked.onKey = [&](int) {
    noticeAtKey = s.text(19, 29, 27);
    row25AtKey = s.text(25, 10, 61);
  };
  Program& program = s.program();
  MovieRecord added = newMovieRecord();
  // Record columns count from 1: the tape number takes 1 to 3, the title 4 to 43.
  writeField(added, 4, 40, "Alien");
  program.library.append(added);
  s.terminal.press("k");
  saveLibrary(program.session, program.library, program.dataFiles());
  EXPECT_EQ(noticeAtKey, "Standby... Saving Movie.Lst");
  EXPECT_EQ(row25AtKey, kDiskMessage);
  EXPECT_EQ(s.file("MOVIES.TPK"),
            collectionFile({recordOf("7", "Jaws"), std::string(added.text())}));
  // An undisturbed save sounds 2000, 2000, 2500. The three tones of the disk message fall after
  // the first of them, which shows that the notice came first and was not sounded again.
  EXPECT_EQ(s.tones(), (std::vector<int>{2000, 500, 1000, 2000, 2000, 2500}));
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
}

TEST(OtherErrors, ShowTheErrorOnRow25AndRetryOnRPuttingTheRowBack) {
  Scenario s;
  startAtMainMenu(s, "AC");
  Program& program = s.program();
  // This is a copy, taken before the error, so that the whole screen can be compared after the
  // message has come and gone.
  const TextScreen before = s.screen();
  const int attributeBefore = program.session.console.attribute();
  // An arbitrary place away from the menu prompt, so that a cursor that was not put back would
  // show.
  program.session.console.setCursor(5, 7);
  int attempts = 0;
  s.terminal.press("x");  // only R and Q act
  s.terminal.press(keys::kEnter);
  s.terminal.press("r");
  // R runs the whole action again from its beginning, so code passed to guarded must bear being
  // run more than once. Here the first run throws and the second returns, which makes two
  // attempts.
  program.guarded([&] {
    ++attempts;
    if (attempts == 1) throw RuntimeError(61);
  });
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(s.terminal.keysLeft(), 0u);
  EXPECT_TRUE(s.screen() == before);
  EXPECT_EQ(program.session.console.attribute(), attributeBefore);
  EXPECT_EQ(program.session.console.cursorRow(), 5);
  EXPECT_EQ(program.session.console.cursorColumn(), 7);
  EXPECT_FALSE(program.inRecovery);
  // One set of tones: the ignored x and Enter do not announce the message again.
  EXPECT_EQ(s.tones(), (std::vector<int>{500, 1000, 2000}));
}

TEST(OtherErrors, TheMessageNamesTheErrorInTheDiskMessageColours) {
  struct Case {
    int number;
    std::string reason;
    std::string parameter;
    std::string message;
    int attribute;
  };
  // Number 27 is a printer error, so its wording and the meaning of Q differ. A reason is added in
  // brackets only if the row can hold it: with the 30 letters the last message would need 26 + 33
  // + 24 = 83 columns, so the reason is left out. The system's own words do not appear in any of
  // them.
  const std::vector<Case> cases = {
      {61, "", "", "Error 61: Disk full.  R to retry, Q to quit", 7},
      {70, "", "AC", "Error 70: Permission denied.  R to retry, Q to quit", makeAttribute(30, 4)},
      {27, "", "", "Printer error 27: Out of paper.  R to retry, Q to stop printing", 7},
      {53, "", "", "Error 53: File not found.  R to retry, Q to quit", 7},
      {70, "a folder", "", "Error 70: Permission denied (a folder).  R to retry, Q to quit", 7},
      {72, std::string(30, 'w'), "", "Error 72: Disk-media error.  R to retry, Q to quit", 7},
  };
  for (const Case& c : cases) {
    Scenario s;
    startAtMainMenu(s, c.parameter);
    // The script runs out while the message waits for R or Q.
    EXPECT_THROW(
        s.program().guarded([&] { throw RuntimeError(c.number, "the system's words", c.reason); }),
        ScriptEnded);
    // ScriptEnded leaves the recovery as an exception, and the flag must be cleared on that way
    // out too; otherwise the next error would count as one inside the recovery.
    EXPECT_FALSE(s.program().inRecovery);
    EXPECT_EQ(s.row(25), line(c.message)) << c.number;
    EXPECT_EQ(s.attribute(25, 1), c.attribute) << c.number;
    // Column 80 lies beyond every message here, so this checks that the colour covers the whole
    // row and not just the text.
    EXPECT_EQ(s.attribute(25, 80), c.attribute) << c.number;
  }
}

TEST(OtherErrors, QuitEndsTheProgramAndTheOldCollectionStaysWhole) {
  RigScenario s;
  startAtMainMenu(s);
  const std::string before = s.file("MOVIES.TPK");
  // The close is the step that puts the new file in place of the old one. Failing there means the
  // new contents were already written, yet the old file must survive. The fault lasts beyond one
  // retry, so R meets it again.
  s.faulty->failAt(FaultOperation::close, 1, 61, 5);
  Program& program = s.program();
  MovieRecord added = newMovieRecord();
  writeField(added, 4, 40, "Alien");
  program.library.append(added);
  s.terminal.press("r");  // still full
  s.terminal.press("q");
  // A try block instead of EXPECT_THROW, because the exit code inside the exception is checked as
  // well.
  try {
    saveLibrary(program.session, program.library, program.dataFiles());
    ADD_FAILURE() << "the save went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(s.file("MOVIES.TPK"), before);
  EXPECT_EQ(s.text(25, 1, 43), "Error 61: Disk full.  R to retry, Q to quit");
  EXPECT_FALSE(program.inRecovery);
}

TEST(OtherErrors, QuitAtAPrinterErrorAbandonsTheListingOnly) {
  Scenario s;
  startAtMainMenu(s);
  s.terminal.press("q");
  // Q at a printer error throws ListingAbandoned, not ProgramExit, so a caller can drop the
  // listing and carry on.
  EXPECT_THROW(s.program().guarded([] { throw RuntimeError(24); }), ListingAbandoned);
  EXPECT_FALSE(s.program().inRecovery);
  EXPECT_EQ(s.text(25, 1, 36), "Printer error 24: Device timeout.  R");
}

TEST(OtherErrors, AnEmptyCapacityFileOffersRetryOrQuitAndIsLeftAsItIs) {
  Scenario s;
  // An empty file is not a missing one. A missing MTOT.MAX gives error 53 and leads to the
  // capacity question and a new file; an empty one gives error 62 and must not be overwritten that
  // way.
  writeBytes(s.drive() / "MTOT.MAX", "");
  writeBytes(s.drive() / "MOVIES.TPK", collectionFile({recordOf("7", "Jaws")}));
  s.terminal.press("r");
  s.terminal.press("Q");
  EXPECT_EQ(s.run(), 0);
  // Errors during start-up also name the file, unlike the same kind of message during a save.
  EXPECT_EQ(s.row(25),
            line("Error 62: Input past end of file in A:MTOT.MAX.  R to retry, Q to quit"));
  EXPECT_EQ(s.tones(), (std::vector<int>{500, 1000, 2000, 500, 1000, 2000}));
  EXPECT_EQ(s.file("MTOT.MAX"), "");
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({recordOf("7", "Jaws")}));
}

// Start-up failures whose number alone would name a wrong cause: row 25 adds
// the cause in a few words, within its 80 columns.
TEST(OtherErrors, AStartUpErrorNamesItsCause) {
  struct Case {
    const char* name;
    std::function<void(Scenario&)> given;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"MOVIES.TPK is a folder",
       [](Scenario& s) {
         // MTOT.MAX is read first and must be valid, or the start would stop there before it
         // reached MOVIES.TPK.
         writeBytes(s.drive() / "MTOT.MAX", " 50 \r\n");
         std::filesystem::create_directories(s.drive() / "MOVIES.TPK");
       },
       "Error 70: Permission denied in A:MOVIES.TPK (a folder).  R to retry, Q to quit"},
      {"the drive's path is too long",
       [](Scenario& s) {
         // A single folder name of 300 characters is over the 255 that common file systems allow.
         s.settings.driveFolders[0] = (s.data.path() / std::string(300, 'n')).string();
         s.drives = std::make_unique<FolderDrives>(s.settings);
         // The assignment above destroys the old FolderDrives, so the platform built on it has to
         // be made anew with the new one.
         s.platform = std::make_unique<Platform>(
             Platform{s.terminal, s.clock, s.sound, *s.drives, s.printer});
       },
       "Error 64: Bad file name in A:MTOT.MAX (name too long).  R to retry, Q to quit"},
  };
  for (const Case& c : cases) {
    Scenario s;
    c.given(s);
    s.terminal.press("Q");
    EXPECT_EQ(s.run(), 0) << c.name;
    EXPECT_EQ(s.row(25), line(c.message)) << c.name;
  }
}

TEST(RecoveryFailure, AnErrorInsideTheRecoveryEndsTheProgramNamingIt) {
  RigScenario s;
  // With no files on the drive, the start asks for the capacity and creates MTOT.MAX from within
  // the recovery. Error 71 would normally bring the disk message, but there it ends the program.
  s.faulty->failAt(FaultOperation::openForWriting, 1, 71);  // MTOT.MAX
  s.terminal.typeLine("100");
  EXPECT_EQ(s.run("AC"), 0);
  EXPECT_EQ(s.row(12), line("Error 71 (Disk not ready) while recovering from an error."));
  EXPECT_EQ(s.row(14), line("The program ends."));
  // The run started in colour with "AC", so attribute 7 in every cell shows that the colours were
  // reset before the closing text.
  for (int cell = 0; cell < TextScreen::kCells; ++cell) {
    EXPECT_EQ(s.screen().cell(cell).attribute, 7) << "cell " << cell;
  }
  EXPECT_FALSE(std::filesystem::exists(s.drive() / "MTOT.MAX"));
  EXPECT_FALSE(std::filesystem::exists(s.drive() / "MOVIES.TPK"));
}

TEST(DamagedFile, ADamagedCollectionEndsTheProgramNamingFileAndLine) {
  Scenario s;
  const std::string damaged =
      " 2 \r\n" + std::string(80, 'a') + "\r\n" + std::string(95, 'b') + "\r\n";
  writeBytes(s.drive() / "MTOT.MAX", " 50 \r\n");
  writeBytes(s.drive() / "MOVIES.TPK", damaged);
  EXPECT_EQ(s.run(), 1);  // ended by an error it could not repair
  // The message is 88 characters long: 80 fill row 12, including the blank after "more", and "than
  // 80." runs on into row 13.
  EXPECT_EQ(s.row(12) + s.text(13, 1, 8),
            "A:MOVIES.TPK is damaged at line 3: the movie record is 95 characters long, more "
            "than 80.");
  EXPECT_EQ(s.text(14, 1, 44), "The file was left as it is. The program ends");
  EXPECT_EQ(s.file("MOVIES.TPK"), damaged);
  EXPECT_EQ(s.file("MTOT.MAX"), " 50 \r\n");
}

TEST(DriveInUse, ASecondCopyOnTheDriveNamesItAndItsHolderAndTouchesNothing) {
  Scenario s;
  s.givenCollection(50, {recordOf("7", "Jaws")});
  const std::string capacity = s.file("MTOT.MAX");
  const std::string collection = s.file("MOVIES.TPK");
  // The first copy, in a process of its own, holds drive A: from its start.
  int started[2];
  // The first pipe tells the parent that the child holds the drive. Nothing is written to this
  // one, so the child waits in its read, still holding the drive, until it is killed.
  int release[2];
  ASSERT_EQ(pipe(started), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    FolderDrives drives(s.settings);
    // The drive is used before the byte is sent, so the hold is in place when the parent goes on.
    drives.readFile('A', "MTOT.MAX", 100);
    char byte = 'x';
    // The child leaves through _exit, since returning would let it run on as a second copy of the
    // test program.
    if (write(started[1], &byte, 1) != 1) _exit(1);
    if (read(release[0], &byte, 1) < 0) _exit(1);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(started[0], &byte, 1), 1);

  s.terminal.type("31");  // a sort, which would save
  const std::optional<int> code = s.run("AC");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(s.row(12), line("Drive A: is in use by process " + std::to_string(first) +
                            ", another copy of the program."));
  EXPECT_EQ(s.row(14), line("Nothing was touched. The program ends."));
  EXPECT_EQ(s.file("MTOT.MAX"), capacity);
  EXPECT_EQ(s.file("MOVIES.TPK"), collection);
  EXPECT_EQ(fileNames(s.drive()), (std::vector<std::string>{"MOVIES.TPK", "MTOT.MAX"}));

  // Another drive runs beside it (and takes the sort typed ahead).
  s.givenCollection(50, {recordOf("2", "Beta"), recordOf("1", "Alpha")}, 'B');
  // The refused run took no keys, so "31" is still waiting. It sorts by tape number, and the order
  // 2, 1 becoming 1, 2 proves that drive B: is also written.
  EXPECT_EQ(s.run("B"), std::nullopt);
  EXPECT_EQ(s.text(19, 35, 11), "Select One:");
  EXPECT_EQ(readBytes(s.drive('B') / "MOVIES.TPK"),
            collectionFile({recordOf("1", "Alpha"), recordOf("2", "Beta")}));

  kill(first, SIGKILL);
  int status = 0;
  // Collects the killed child, which would otherwise remain as a zombie until the test program
  // ends.
  waitpid(first, &status, 0);
  for (int* ends : {started, release}) {
    close(ends[0]);
    close(ends[1]);
  }
}

TEST(ForeignLink, ADataFileLinkedOutOfTheDriveFolderIsNamedAndNotFollowed) {
  Scenario s;
  s.givenCollection(50, {recordOf("7", "Jaws")});
  const std::filesystem::path outside = s.data.path() / "home" / ".bashrc";
  writeBytes(outside, "the user's own");
  // The name has to be free first, because create_symlink fails on an existing one.
  std::filesystem::remove(s.drive() / "MOVIES.TPK");
  std::filesystem::create_symlink(outside, s.drive() / "MOVIES.TPK");
  // A sort that would save, and so would write to the linked file if the start were let through.
  s.terminal.type("31");
  EXPECT_EQ(s.run(), 1);
  std::string message = (s.drive() / "MOVIES.TPK").string() + " is a link to " +
                        std::filesystem::canonical(outside).string() +
                        ", outside the drive's folder.";
  // The length depends on the temporary folder's path, so the message is padded to the two rows it
  // is compared with.
  message.resize(160, ' ');
  EXPECT_EQ(s.row(12) + s.row(13), message);
  EXPECT_EQ(s.text(14, 1, 60), "It was not followed, and nothing was touched. The program en");
  EXPECT_EQ(readBytes(outside), "the user's own");
}

TEST(NameClash, TwoDataFilesWhoseNamesDifferOnlyInCaseEndTheStartNamingBoth) {
  for (const char* other : {"movies.tpk", "Mtot.Max"}) {
    Scenario s;
    s.givenCollection(50, {recordOf("7", "Jaws")});
    // This needs a file system that tells upper from lower case; otherwise it would overwrite the
    // existing file instead of adding a second one.
    writeBytes(s.drive() / other, " 0 \r\n");
    const std::vector<std::string> before = fileNames(s.drive());
    s.terminal.type("31");  // would add a movie, were the program to go on
    EXPECT_EQ(s.run(), 1) << other;
    const std::string upper = std::string(other) == "movies.tpk" ? "MOVIES.TPK" : "MTOT.MAX";
    // The upper-case name comes first, whichever of the two files has the clash.
    std::string message = "A:" + upper + " and A:" + other +
                          " are both on the drive, names that differ only in case.";
    message.resize(80, ' ');
    EXPECT_EQ(s.row(12), message) << other;
    EXPECT_EQ(s.text(14, 1, 38), "Neither was touched; keep one of them ") << other;
    EXPECT_EQ(fileNames(s.drive()), before) << other;
    EXPECT_EQ(readBytes(s.drive() / other), " 0 \r\n") << other;
  }
}

}  // namespace
}  // namespace marqueon::testing
