/*
 * Checks how the capacity file MTOT.MAX and the collection file MOVIES.TPK are read and written. A
 * test puts raw bytes into a drive folder, loads or saves a MovieLibrary, and looks at the list,
 * the bytes on disk or the error raised. The calls go through FaultDrives to a real folder, so
 * that a read, an open, a write or a close can be made to fail and the calls can be listed. A
 * library is given its size, by sizeFor or by readCapacityFile, before records go into it.
 */
#include "library/library_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "library/movie_record.h"
#include "platform/files/folder_drives.h"
#include "support/fault_drives.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::FaultDrives;
using testing::FaultOperation;

// Returns at every error, so the failed operation runs again; or gives up
// (throws) once it has seen `patience` errors.
class RecordingRecovery final : public ErrorRecovery {
 public:
  // Derived from nothing, so a catch for the program's own errors lets it pass through to the
  // test.
  struct GaveUp {};
  // The high default ends a retry that would otherwise go on for good: it stops the test with
  // GaveUp instead of hanging it.
  explicit RecordingRecovery(int patience = 1000) : patience_(patience) {}
  void recover(const RuntimeError& error) override {
    // Noted before the limit is checked, so the error that ends the patience is in the list too: a
    // patience of 2 gives three numbers.
    errors.push_back(error.number());
    if (static_cast<int>(errors.size()) > patience_) throw GaveUp{};
  }
  std::vector<int> errors;

 private:
  int patience_;
};

// Gives a full record of 80 bytes with the tape number brought to three digits: "7" and "Jaws"
// begin with "007Jaws", and "-" fills the rest.
std::string record(const std::string& tape, const std::string& title) {
  return testing::recordOf(tape, title);
}

Settings settingsFor(const testing::TemporaryFolder& folder) {
  Settings settings;
  settings.dataFolder = folder.path().string();
  return settings;
}

// Each test gets a fixture of its own with a fresh folder, so neither files nor planned faults
// pass from one test to the next. Within a test both stay until they are replaced or cleared.
class LibraryFiles : public ::testing::Test {
 protected:
  std::filesystem::path drive() const { return data.path() / "A"; }
  // Writes straight to the disk, past `faults`, so preparing a file cannot fail by a planned fault
  // and does not appear in the log.
  void given(const std::string& name, const std::string& bytes) {
    testing::writeBytes(drive() / name, bytes);
  }
  std::string file(const std::string& name) const { return testing::readBytes(drive() / name); }
  // The names in the drive folder (to see that no temporary file stays behind).
  std::vector<std::string> names() const { return testing::fileNames(drive()); }
  // Without a recovery the first error goes to the caller; with one, the recovery decides whether
  // the failed operation runs again.
  DataFiles files(ErrorRecovery* recovery = nullptr) { return DataFiles{faults, 'A', recovery}; }

  // Makes the list in memory without touching the drive, so the operations counted by `faults`
  // belong to the load or save under test.
  MovieLibrary libraryOf(const std::vector<std::string>& records, int capacity = 50) {
    MovieLibrary library;
    library.sizeFor(capacity);
    for (const auto& text : records) library.append(MovieRecord(text));
    return library;
  }

  // The order of these three matters: the drives are made from the folder and the faults from the
  // drives, and they are destroyed in the reverse order.
  testing::TemporaryFolder data;
  FolderDrives folders{settingsFor(data)};
  FaultDrives faults{folders};
};

TEST_F(LibraryFiles, FirstRunFilesAreTheNumberLinesFor500And0) {
  writeCapacityFile(500, files());
  writeEmptyCollectionFile(files());
  // Written as bytes with an explicit length: a blank, the digits, a blank, CR and LF, and no 1Ah
  // after them.
  EXPECT_EQ(file("MTOT.MAX"), std::string("\x20\x35\x30\x30\x20\x0D\x0A", 7));
  EXPECT_EQ(file("MOVIES.TPK"), std::string("\x20\x30\x20\x0D\x0A", 5));

  MovieLibrary library;
  readCapacityFile(library, files());
  readCollectionFile(library, files());
  EXPECT_EQ(library.capacity, 500);
  // The capacity sets the slots at once, while both counts stay 0 until records are loaded.
  EXPECT_EQ(library.slots(), 500);
  EXPECT_EQ(library.totalCount(), 0);
  EXPECT_EQ(library.liveCount(), 0);
}

// Blanks and the line end are optional, a 1Ah after the line does no harm, and a fraction is
// rounded, not cut off: 49.5 gives 50.
TEST_F(LibraryFiles, CapacityFileReadingRules) {
  struct Case {
    std::string bytes;
    int capacity;
  } cases[] = {{"500", 500},   {"500\r\n", 500}, {" 999 \r\n", 999},
               {"  50  ", 50}, {"49.5", 50},     {" 120 \r\n\x1A", 120}};
  for (const auto& c : cases) {
    given("MTOT.MAX", c.bytes);
    MovieLibrary library;
    readCapacityFile(library, files());
    EXPECT_EQ(library.capacity, c.capacity) << c.bytes;
    EXPECT_EQ(library.slots(), c.capacity) << c.bytes;
  }
}

TEST_F(LibraryFiles, CapacityFileErrors) {
  MovieLibrary library;
  // A missing file is an error with a number, not damage, so it must arrive as a RuntimeError.
  try {
    readCapacityFile(library, files());
    FAIL() << "a missing MTOT.MAX was read";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), 53);
  }

  struct Case {
    std::string bytes;
    int errorNumber;
  } errors[] = {{"", 62}, {"\x1A", 62}, {"70000", 6}};
  // A 1Ah as the first byte ends the text there, so such a file gives the same error as an empty
  // one. 70000 is a well-formed number but too large, which has a number of its own.
  for (const auto& c : errors) {
    given("MTOT.MAX", c.bytes);
    try {
      readCapacityFile(library, files());
      FAIL() << "read " << c.bytes;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), c.errorNumber) << c.bytes;
    }
  }

  // Text that can be read but gives no capacity of at least 1 is damage, reported with the name of
  // the file and the line.
  for (std::string damaged : {"0", " 0 \r\n", "-5", "abc"}) {
    given("MTOT.MAX", damaged);
    try {
      readCapacityFile(library, files());
      FAIL() << "read " << damaged;
    } catch (const DamagedFile& error) {
      EXPECT_EQ(error.fileName(), "MTOT.MAX");
      EXPECT_EQ(error.lineNumber(), 1);
    }
    // Refusing the file must not put a default in its place: its bytes stay as they were.
    EXPECT_EQ(file("MTOT.MAX"), damaged);
  }
}

// A loaded record is always 80 bytes long, a shorter line being filled up with "-". So "007Ja"
// takes 75 of them, "ws" takes 78, and the line "A", LF, "B" takes 77, as the line feed counts as
// a byte of the text.
TEST_F(LibraryFiles, CollectionFileLoadingRules) {
  const std::string jaws = record("7", "Jaws");
  const std::string alien = record("8", "Alien");
  const std::string crlf = "\r\n";
  // `loaded` holds the exact text expected from position 1 on. Its size is also the expected
  // count, as a fresh load has no marked records.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> loaded;
  } cases[] = {
      {"as written", " 2 \r\n" + jaws + crlf + alien + crlf, {jaws, alien}},
      {"last line without its line end", " 2 \r\n" + jaws + crlf + alien, {jaws, alien}},
      // Every record line is loaded, whatever the count line says.
      {"a count of 0 with lines after it", " 0 \r\n" + jaws + crlf, {jaws}},
      {"more lines than the count", " 1 \r\n" + jaws + crlf + alien + crlf, {jaws, alien}},
      {"fewer lines than the count", " 3 \r\n" + jaws + crlf, {jaws}},
      {"a negative count", " -2 \r\n" + jaws + crlf, {jaws}},
      {"a count with a fraction, a sign and an exponent", "+0.5E1\r\n" + jaws + crlf, {jaws}},
      {"five NUL bytes as the count", std::string(5, '\0') + crlf + jaws + crlf, {jaws}},
      {"a blank first line", crlf + jaws + crlf + alien + crlf, {jaws, alien}},
      {"a CR inside a record splits it",
       " 2 \r\n007Ja\rws\r\n" + alien + crlf,
       {"007Ja" + std::string(75, '-'), "ws" + std::string(78, '-'), alien}},
      // What the number rules leave on the count's line is the first record.
      {"the rest of the count's line",
       " 2 X\r\n" + jaws + crlf,
       {"X" + std::string(79, '-'), jaws}},
      {"1Ah at the start of the third record line, count 3",
       " 3 \r\n" + jaws + crlf + alien + crlf + "\x1A" + jaws + crlf,
       {jaws, alien}},
      {"1Ah after the records, count 2",
       " 2 \r\n" + jaws + crlf + alien + crlf + "\x1A",
       {jaws, alien}},
      {"a 1Ah byte keeps a lone LF after it out of the file",
       " 1 \r\n" + jaws + crlf + "\x1A\n",
       {jaws}},
      {"a short line takes the fill", " 1 \r\n007Jaws\r\n", {jaws}},
      {"an empty line between records is all fill",
       " 2 \r\n\r\n" + jaws + crlf,
       {std::string(80, '-'), jaws}},
      {"empty lines at the end are no records", " 1 \r\n" + jaws + crlf + crlf + crlf, {jaws}},
      {"an empty line alone is no record", " 1 \r\n\r\n", {}},
      {"a bare count of 0", "0", {}},
      {"lines ended by CR alone", "2\r" + jaws + "\r" + alien + "\r", {jaws, alien}},
      // A line feed inside a record line of a CR LF file stays in the text.
      {"a lone LF inside a record",
       " 2 \r\nA\nB\r\n" + jaws + crlf,
       {"A\nB" + std::string(77, '-'), jaws}},
      {"a lone LF ending a record that is not the last",
       " 2 \r\n007Jaws\n\r\n" + alien + crlf,
       {"007Jaws\n" + std::string(72, '-'), alien}},
  };
  for (const auto& c : cases) {
    given("MOVIES.TPK", c.bytes);
    MovieLibrary library;
    library.sizeFor(50);
    readCollectionFile(library, files());
    int count = static_cast<int>(c.loaded.size());
    EXPECT_EQ(library.totalCount(), count) << c.what;
    EXPECT_EQ(library.liveCount(), count) << c.what;
    // A wrong count does not stop the test, so the loop keeps to the shorter of the two lengths
    // and never asks for a position the list lacks.
    for (int position = 1; position <= std::min(count, library.totalCount()); ++position) {
      EXPECT_EQ(library.at(position).text(), c.loaded[static_cast<std::size_t>(position - 1)])
          << c.what << ", position " << position;
    }
  }
}

TEST_F(LibraryFiles, DamagedCollectionFilesStopTheLoadAndAreNotWrittenOver) {
  const std::string jaws = record("7", "Jaws");
  struct Case {
    const char* what;
    std::string bytes;
    int line;
  } cases[] = {
      {"a record line of 81 bytes", " 3 \r\n" + jaws + "\r\n" + jaws + "X\r\n" + jaws + "\r\n", 3},
      {"a line counted after lines ended by CR alone", "2\r" + jaws + "\r" + jaws + "+\r", 3},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF 1 \r\n" + jaws + "\r\n", 1},
      {"a UTF-16 byte-order mark", "\xFF\xFE 1 \r\n" + jaws + "\r\n", 1},
      {"a record that carries the deletion mark", " 2 \r\n" + jaws + "\r\n^^^^Gone\r\n", 3},
      {"a full record that carries the deletion mark",
       " 3 \r\n" + jaws + "\r\n^^^" + std::string(77, 'x') + "\r\n" + jaws + "\r\n", 3},
      // Lines ended by LF alone, as a file converted for Unix: however short
      // the records, whether the count has its blanks or not.
      {"LF alone, count with blanks", " 2 \n005Alien\n006Brazil\n", 1},
      {"LF alone, bare count", "2\n" + std::string(80, 'a') + "\n" + std::string(80, 'b') + "\n",
       1},
      {"LF alone, full records", " 2 \n" + jaws + "\n" + jaws + "\n", 1},
      {"LF alone, an empty collection", "0\n", 1},
      {"LF alone after a count line ended by CR LF", " 2 \r\n005Alien\n006Brazil\n", 2},
      {"CR LF lines after a count line ended by LF alone", " 1 \n" + jaws + "\r\n", 1},
      // No count line: the file begins straight with its records.
      {"a first record with a blank", jaws + "\r\n" + jaws + "\r\n", 1},
      {"a first record with no blank", std::string(80, 'a') + "\r\n", 1},
      {"a first record of 80 digits", std::string(80, '7') + "\r\n", 1},
      {"a short first record", "005Alien Resurrection\r\n", 1},
      {"a short first record ended by 1Ah", "007Jaws\x1A", 1},
      {"a count of words", "many\r\n" + jaws + "\r\n", 1},
      {"a count with letter O for zeros", " 5OO \r\n" + jaws + "\r\n", 1},
      {"a count with an accented letter", "5\x82\r\n" + jaws + "\r\n", 1},
      {"a count line of 80 blanks", std::string(80, ' ') + "\r\n" + jaws + "\r\n", 1},
      {"LF alone after CR LF lines", " 3 \r\n" + jaws + "\r\n" + jaws + "\n" + jaws + "\n", 3},
  };
  for (const auto& c : cases) {
    given("MOVIES.TPK", c.bytes);
    // The list already holds a movie, so a load that cleared it or added to it before finding the
    // damage would show.
    MovieLibrary library = libraryOf({record("1", "Kept")});
    try {
      readCollectionFile(library, files());
      FAIL() << c.what << ": loaded";
    } catch (const DamagedFile& error) {
      EXPECT_EQ(error.fileName(), "MOVIES.TPK") << c.what;
      EXPECT_EQ(error.lineNumber(), c.line) << c.what;
      EXPECT_FALSE(error.problem().empty()) << c.what;
    }
    // The list was not half loaded, and the file is as it was.
    EXPECT_EQ(library.totalCount(), 1) << c.what;
    EXPECT_EQ(library.at(1).text(), record("1", "Kept")) << c.what;
    EXPECT_EQ(file("MOVIES.TPK"), c.bytes) << c.what;
    // Opening a file for writing may empty it before a byte is written, so not even the open may
    // happen.
    EXPECT_EQ(faults.succeeded(FaultOperation::openForWriting), 0) << c.what;
  }
}

// The load gathers the records in the room that sizeFor made in an empty
// list, so the list takes them without a second block; a load that fails
// gives that room back, and one with more records than the room grows it.
TEST_F(LibraryFiles, ALoadFillsTheRoomOfAnEmptyListAndAFailedOneGivesItBack) {
  const std::vector<std::string> three = {record("1", "Jaws"), record("2", "Alien"),
                                          record("3", "Heat")};
  given("MOVIES.TPK", testing::collectionFile(three));
  MovieLibrary library;
  library.sizeFor(50);
  // The address of the list's memory. If it is the same after the load, the records went into the
  // room already made and no second block was taken.
  const MovieRecord* room = library.block();
  readCollectionFile(library, files());
  EXPECT_EQ(testing::recordsOf(library), three);
  EXPECT_EQ(library.block(), room);

  // One byte more than a record can hold, so the load fails after it has begun to gather records.
  given("MOVIES.TPK", " 1 \r\n" + std::string(81, 'x') + "\r\n");
  MovieLibrary damaged;
  damaged.sizeFor(50);
  room = damaged.block();
  EXPECT_THROW(readCollectionFile(damaged, files()), DamagedFile);
  EXPECT_EQ(damaged.totalCount(), 0);
  EXPECT_EQ(damaged.block(), room);
  // The room must come back usable and not just at the same address: an append goes into it
  // without a new block.
  damaged.append(MovieRecord(three[0]));
  EXPECT_EQ(damaged.block(), room);

  given("MOVIES.TPK", testing::collectionFile(three));
  MovieLibrary small;
  // Room for two records and a file with three: the list has to grow, and the first two must
  // survive the move.
  small.sizeFor(2);
  readCollectionFile(small, files());
  EXPECT_EQ(testing::recordsOf(small), three);
}

TEST_F(LibraryFiles, AFileWithLinesEndedByLineFeedAloneNamesTheCure) {
  given("MOVIES.TPK", " 2 \n005Alien\n006Brazil\n");
  MovieLibrary library;
  library.sizeFor(50);
  try {
    readCollectionFile(library, files());
    FAIL() << "loaded";
  } catch (const DamagedFile& error) {
    // Only parts of the message are matched, so its wording may change, but it must say what is
    // wrong and name both tools.
    EXPECT_NE(error.problem().find("line feed alone"), std::string::npos) << error.problem();
    EXPECT_NE(error.problem().find("unix2dos"), std::string::npos) << error.problem();
    EXPECT_NE(error.problem().find("dos2unix"), std::string::npos) << error.problem();
  }
}

TEST_F(LibraryFiles, AFileLargerThanAnyCollectionIsRefusedWithoutReadingItWhole) {
  const std::string line = record("1", "Movie") + "\r\n";
  // The largest file that loads: 9 bytes of count line and 32767 lines of 82 bytes, 2686903 bytes
  // in all.
  std::string most = " 32767 \r\n";
  for (int i = 0; i < 32767; ++i) most += line;
  given("MOVIES.TPK", most);
  MovieLibrary library;
  // The capacity is far below the number of records, which does not hold the load back; only the
  // limit of 32767 does.
  library.sizeFor(999);
  readCollectionFile(library, files());
  EXPECT_EQ(library.totalCount(), 32767);

  struct Case {
    const char* what;
    std::string bytes;
    int line;
  } cases[] = {
      {"32768 records", most + line, 32769},
      {"32768 records behind a count of 1", " 1 \r\n" + most.substr(9) + line, 32769},
  };
  for (const auto& c : cases) {
    given("MOVIES.TPK", c.bytes);
    try {
      readCollectionFile(library, files());
      FAIL() << c.what << ": loaded";
    } catch (const DamagedFile& error) {
      EXPECT_EQ(error.lineNumber(), c.line) << c.what;
    }
    // The list still holds the first load, as a refused file leaves it alone.
    EXPECT_EQ(library.totalCount(), 32767) << c.what;
  }

  // A gigabyte with no line end (a disk image, a film) stops the reading at
  // the size of the largest collection.
  {
    // Cut to nothing first, so no old record stays at the start. Growing the file then fills it
    // with zero bytes, without the test having to build a gigabyte in memory.
    std::filesystem::resize_file(drive() / "MOVIES.TPK", 0);
    std::filesystem::resize_file(drive() / "MOVIES.TPK", std::uintmax_t{1} << 30);
    // The third argument limits how much is read: of 1073741824 bytes exactly 1000 come back.
    const std::string bytes = folders.readFile('A', "MOVIES.TPK", 1000);
    EXPECT_EQ(bytes.size(), 1000u);
  }
  for (const std::string& head : {std::string(" 1 \r\n"), std::string(" 1 \r\n") + line}) {
    testing::writeBytes(drive() / "MOVIES.TPK", head);
    std::filesystem::resize_file(drive() / "MOVIES.TPK", std::uintmax_t{1} << 30);
    try {
      readCollectionFile(library, files());
      FAIL() << "a gigabyte loaded";
    } catch (const DamagedFile& error) {
      EXPECT_EQ(error.lineNumber(), head.size() == 5 ? 2 : 3);
      EXPECT_NE(error.problem().find("larger than any collection"), std::string::npos);
    }
    EXPECT_EQ(std::filesystem::file_size(drive() / "MOVIES.TPK"), std::uintmax_t{1} << 30);
  }
}

TEST_F(LibraryFiles, ACountAboveTheCapacityKeepsEveryRecordThroughTheNextSave) {
  std::vector<std::string> records;
  for (int i = 1; i <= 5; ++i) records.push_back(record(std::to_string(i), "Movie"));
  given("MOVIES.TPK", testing::collectionFile(records));
  MovieLibrary library;
  // Room for three while the file has five. The capacity stays 3 and the list grows past it.
  library.sizeFor(3);
  readCollectionFile(library, files());
  EXPECT_EQ(library.capacity, 3);
  EXPECT_EQ(library.totalCount(), 5);
  EXPECT_EQ(library.liveCount(), 5);
  EXPECT_EQ(library.at(5).text(), records[4]);

  // The save goes by the records in the list and not by the capacity; cut to three, it would lose
  // the last two movies for good.
  writeCollectionFile(library, files());
  EXPECT_EQ(file("MOVIES.TPK"), testing::collectionFile(records));
}

// The number rules end the count at a comma and take the comma with it, so
// a record may follow on the count's own line; the next save writes the
// count on its own line again.
TEST_F(LibraryFiles, ARecordRightAfterTheCountAndItsCommaIsAMovie) {
  const std::string jaws = record("7", "Jaws");
  const std::string alien = record("8", "Alien");
  // The blanks, the sign and the fraction belong to the number, so each of the three reads as 2
  // and the record starts right after the comma.
  for (const char* count : {"2,", " 2 ,", "+2.0,"}) {
    given("MOVIES.TPK", count + jaws + "\r\n" + alien + "\r\n");
    MovieLibrary library;
    library.sizeFor(50);
    readCollectionFile(library, files());
    EXPECT_EQ(testing::recordsOf(library), (std::vector<std::string>{jaws, alien})) << count;
    writeCollectionFile(library, files());
    EXPECT_EQ(file("MOVIES.TPK"), testing::collectionFile({jaws, alien})) << count;
  }
  // A first line of a record's length with no count before its comma is still no count line.
  for (const std::string& first : std::vector<std::string>{"," + jaws, "2X," + jaws, jaws + ",2"}) {
    given("MOVIES.TPK", first + "\r\n" + alien + "\r\n");
    MovieLibrary library;
    library.sizeFor(50);
    EXPECT_THROW(readCollectionFile(library, files()), DamagedFile) << first;
  }
}

TEST_F(LibraryFiles, TwoLiveRecordsMakeA169ByteFile) {
  MovieLibrary library = libraryOf({record("1", "Jaws"), record("2", "Alien")});
  writeCollectionFile(library, files());
  std::string bytes = file("MOVIES.TPK");
  // Stops the test if the size is wrong, as the pieces below are cut at fixed places: 5 bytes of
  // count line, then records of 80 bytes with CR LF at 5 and at 87.
  ASSERT_EQ(bytes.size(), 169u);
  EXPECT_EQ(bytes.substr(0, 5), std::string("\x20\x32\x20\x0D\x0A", 5));
  EXPECT_EQ(bytes.substr(5, 82), record("1", "Jaws") + "\r\n");
  EXPECT_EQ(bytes.substr(87, 82), record("2", "Alien") + "\r\n");
}

TEST_F(LibraryFiles, SavingLeavesOutMarkedRecordsAndCompactsTheList) {
  MovieLibrary library =
      libraryOf({record("1", "First"), record("2", "Second"), record("3", "Third")});
  // Only marks the record; it keeps its position until the save drops it.
  library.markDeleted(2);
  writeCollectionFile(library, files());

  EXPECT_EQ(file("MOVIES.TPK"),
            " 2 \r\n" + record("1", "First") + "\r\n" + record("3", "Third") + "\r\n");
  // After the save, list and file agree: the third record has moved up to position 2 and no marked
  // one is left.
  EXPECT_EQ(library.totalCount(), 2);
  EXPECT_EQ(library.liveCount(), 2);
  EXPECT_EQ(library.at(1).text(), record("1", "First"));
  EXPECT_EQ(library.at(2).text(), record("3", "Third"));
  // Goes in right behind the records kept, so the total becomes 3 and not 4.
  library.append(MovieRecord(record("4", "Fourth")));
  EXPECT_EQ(library.totalCount(), 3);

  // What was saved loads back as the list that was saved.
  MovieLibrary loaded;
  loaded.sizeFor(50);
  readCollectionFile(loaded, files());
  EXPECT_EQ(loaded.totalCount(), 2);
  EXPECT_EQ(loaded.at(2).text(), record("3", "Third"));
}

// The program asks for the names in capitals, but a file in small letters counts as the same one,
// as on a DOS drive.
TEST_F(LibraryFiles, AnExistingFileIsReadAndReplacedUnderItsOwnName) {
  given("movies.tpk", testing::collectionFile({record("1", "Jaws")}));
  given("mtot.max", " 50 \r\n");
  MovieLibrary library;
  readCapacityFile(library, files());
  readCollectionFile(library, files());
  ASSERT_EQ(library.totalCount(), 1);
  library.append(MovieRecord(record("2", "Alien")));
  writeCollectionFile(library, files());
  // A save under the name in capitals would leave two collections side by side, with the old one
  // still there.
  EXPECT_EQ(names(), (std::vector<std::string>{"movies.tpk", "mtot.max"}));
  EXPECT_EQ(file("movies.tpk"),
            testing::collectionFile({record("1", "Jaws"), record("2", "Alien")}));
}

// The save of three records (one marked) over an older file runs: open, the
// count line, two record lines, close. Each step fails in turn.
struct SaveStep {
  FaultOperation operation;
  // Which call of that operation within one save is meant, counted from 1.
  int occurrence;
};
// Every step of a save: the open, the one write of the whole file, the close.
const SaveStep kSaveSteps[] = {
    {FaultOperation::openForWriting, 1}, {FaultOperation::write, 1}, {FaultOperation::close, 1}};
// Each step is tried with each of these, as what a failed save leaves behind must not depend on
// the error number.
const int kErrorNumbers[] = {71, 61, 70, 72};

TEST_F(LibraryFiles, ASaveThatFailsAtAnyStepLeavesTheOldFileWhole) {
  const std::string old = testing::collectionFile({record("9", "Old")});
  for (const SaveStep& step : kSaveSteps) {
    for (int errorNumber : kErrorNumbers) {
      // Twelve rounds share one folder, so each starts by putting the old file back.
      given("MOVIES.TPK", old);
      faults.clearFaults();
      // Fails at every try, so retrying cannot get past the step and the save has to be given up.
      faults.failAlways(step.operation, errorNumber);
      MovieLibrary library = libraryOf({record("1", "A"), record("2", "B"), record("3", "C")});
      library.markDeleted(2);
      RecordingRecovery recovery(2);  // retries twice, then gives up
      EXPECT_THROW(writeCollectionFile(library, files(&recovery)), RecordingRecovery::GaveUp);
      // The first try and two retries, all at the same step.
      EXPECT_EQ(recovery.errors, std::vector<int>(3, errorNumber));
      // Even a failed close leaves the old bytes, so the new file may take the old one's place
      // only after its close has succeeded.
      EXPECT_EQ(file("MOVIES.TPK"), old)
          << testing::nameOf(step.operation) << " " << step.occurrence << ", error " << errorNumber;
      EXPECT_EQ(names(), std::vector<std::string>{"MOVIES.TPK"})
          << testing::nameOf(step.operation) << " " << step.occurrence;
    }
  }
}

TEST_F(LibraryFiles, ASaveRetriedAfterAFailureAtAnyStepWritesTheExactFile) {
  const std::string expected = " 2 \r\n" + record("1", "A") + "\r\n" + record("3", "C") + "\r\n";
  for (const SaveStep& step : kSaveSteps) {
    for (int errorNumber : kErrorNumbers) {
      given("MOVIES.TPK", testing::collectionFile({record("9", "Old")}));
      faults.clearFaults();
      // The calls are counted over all rounds, so the fault is placed relative to those that have
      // already succeeded: with 3 writes done, the next one is number 4.
      int before = faults.succeeded(step.operation);
      // The last argument makes the step fail twice, so the third try succeeds and two errors are
      // noted.
      faults.failAt(step.operation, before + step.occurrence, errorNumber, 2);
      MovieLibrary library = libraryOf({record("1", "A"), record("2", "B"), record("3", "C")});
      library.markDeleted(2);
      RecordingRecovery recovery;
      writeCollectionFile(library, files(&recovery));
      EXPECT_EQ(recovery.errors, std::vector<int>(2, errorNumber));
      EXPECT_EQ(file("MOVIES.TPK"), expected)
          << testing::nameOf(step.operation) << " " << step.occurrence << ", error " << errorNumber;
      EXPECT_EQ(names(), std::vector<std::string>{"MOVIES.TPK"});
      // Retries must not drop records twice: one of three was marked, so two remain.
      EXPECT_EQ(library.totalCount(), 2);
    }
  }
}

TEST_F(LibraryFiles, OnlyTheFailedOperationRunsAgain) {
  given("MOVIES.TPK", testing::collectionFile({record("9", "Old")}));
  faults.failAt(FaultOperation::write, 1, 71);
  MovieLibrary library = libraryOf({record("1", "A"), record("2", "B")});
  RecordingRecovery recovery;
  writeCollectionFile(library, files(&recovery));
  // The count line and the two record lines, 5 + 2 x 82 bytes, in one write.
  EXPECT_EQ(faults.log(), (std::vector<std::string>{"open MOVIES.TPK", "write 169 failed",
                                                    "write 169", "close"}));

  // The reads too: the open is made again, and nothing else.
  faults.failAt(FaultOperation::readFile, faults.succeeded(FaultOperation::readFile) + 1, 71);
  MovieLibrary loaded;
  loaded.sizeFor(50);
  readCollectionFile(loaded, files(&recovery));
  // The same recovery served both calls: one error comes from the save and one from the load.
  EXPECT_EQ(recovery.errors, (std::vector<int>{71, 71}));
  EXPECT_EQ(loaded.totalCount(), 2);
}

TEST_F(LibraryFiles, WithoutARecoveryTheErrorReachesTheCaller) {
  faults.failAt(FaultOperation::close, 1, 61);
  MovieLibrary library = libraryOf({record("1", "A")});
  try {
    writeCollectionFile(library, files());
    FAIL() << "the save succeeded";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), 61);
  }
  // There was no file before, and a save that failed at its close must not leave one that looks
  // complete.
  EXPECT_FALSE(std::filesystem::exists(drive() / "MOVIES.TPK"));
}

// A caller without the screens (a command-line tool) loads with no recovery
// and catches every way the load cannot go on as one ProgramError; the ends
// a user chooses are not among them.
TEST_F(LibraryFiles, EveryLoadThatCannotGoOnIsOneProgramErrorForACallerWithoutTheScreens) {
  // Checked when the test is compiled: if either type became a ProgramError, the catch below would
  // take a user's choice to leave for a failed load.
  static_assert(!std::is_base_of_v<ProgramError, ProgramExit>);
  static_assert(!std::is_base_of_v<ProgramError, ListingAbandoned>);
  struct Case {
    const char* what;
    std::string capacity;
    // No value means that no collection file is written at all, which is not the same as an empty
    // one.
    std::optional<std::string> collection;
    bool diskFails;
  } cases[] = {
      {"no collection file", " 50 \r\n", std::nullopt, false},
      {"a damaged collection", " 50 \r\n", " 1 \r\n" + std::string(81, 'x') + "\r\n", false},
      {"a capacity below 1", " 0 \r\n", " 0 \r\n", false},
      {"a drive that fails", " 50 \r\n", " 0 \r\n", true},
  };
  for (const Case& c : cases) {
    // Takes away the files of the case before, or its MOVIES.TPK could stand in for one that
    // should be missing.
    std::filesystem::remove_all(drive());
    given("MTOT.MAX", c.capacity);
    if (c.collection) given("MOVIES.TPK", *c.collection);
    // The fault is not cleared inside the loop, so it would also hit any case placed after this
    // one.
    if (c.diskFails) faults.failAlways(FaultOperation::readFile, 71);
    MovieLibrary library;
    std::string reason;
    try {
      // Both reads share one try, as a caller would have them: a capacity of 0 and the failing
      // drive already end at this first read, the other two cases at the second.
      readCapacityFile(library, files());
      readCollectionFile(library, files());
    } catch (const ProgramError& error) {
      reason = error.what();
    }
    // The reason stays empty if nothing was thrown, so this also catches a load that wrongly
    // succeeded.
    EXPECT_FALSE(reason.empty()) << c.what << ": the load went on";
  }
}

}  // namespace
}  // namespace marqueon
