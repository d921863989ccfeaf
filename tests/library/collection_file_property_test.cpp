// Any bytes at all in MOVIES.TPK: the load either refuses the file (a damaged
// file or a reading error) or gives a list that a save writes out and that
// loads back to the same records, with a count line that agrees; a second
// save of that list writes the very same bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "platform/runtime_error.h"
#include "support/library_records.h"
#include "support/memory_drives.h"

namespace marqueon {
namespace {

using testing::liveRecordsOf;
using testing::MemoryDrives;
using testing::recordsOf;

// Bytes that the reading rules treat in a special way, and a few plain ones.
constexpr char kAlphabet[] = {'0',  '7',  '9',    ' ',  ',',    '.',    '-', '+',
                              'E',  'D',  '&',    'H',  '^',    'a',    'Z', '"',
                              '\r', '\n', '\x1a', '\t', '\x82', '\xff', '\0'};

class RandomFile {
 public:
  explicit RandomFile(unsigned seed) : random_(seed) {}

  std::string next() {
    std::string bytes = countLine();
    const int lines = pick(0, 8);
    for (int i = 0; i < lines; ++i) {
      bytes += randomText(pick(0, 3) == 0 ? pick(0, 90) : pick(76, 82));
      bytes += lineEnd();
    }
    return bytes;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string countLine() {
    switch (pick(0, 3)) {
      case 0:
        return randomText(pick(0, 8)) + lineEnd();
      case 1:
        return " " + std::to_string(pick(0, 9)) + randomText(pick(0, 2)) + lineEnd();
      default:
        return numberLine(pick(-1, 9));
    }
  }

  std::string lineEnd() {
    switch (pick(0, 5)) {
      case 0:
        return "\r";
      case 1:
        return "\n";
      case 2:
        return "";
      default:
        return "\r\n";
    }
  }

  std::string randomText(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      // Mostly plain characters, so that many files load and the round trip
      // is what gets tested; the special bytes often enough to matter.
      text += pick(0, 4) == 0 ? kAlphabet[pick(0, sizeof kAlphabet - 1)]
                              : static_cast<char>(pick('A', 'z'));
    }
    return text;
  }

  std::mt19937 random_;
};

TEST(CollectionFileProperty, AnyBytesAreRefusedOrSurviveASaveAndReload) {
  RandomFile files(20261222);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = files.next();
    SCOPED_TRACE(::testing::PrintToString(bytes));
    MemoryDrives drives;
    drives.files[{'A', kCollectionFileName}] = bytes;
    const DataFiles data{drives, 'A', nullptr};

    MovieLibrary library;
    library.sizeFor(50);
    try {
      readCollectionFile(library, data);
    } catch (const DamagedFile&) {
      EXPECT_EQ((drives.files[{'A', kCollectionFileName}]), bytes);
      continue;
    } catch (const RuntimeError& error) {
      EXPECT_TRUE(error.number() == 6 || error.number() == 62) << error.number();
      continue;
    }
    ++loaded;
    ASSERT_EQ(library.liveCount(), static_cast<int>(liveRecordsOf(library).size()));
    const std::vector<std::string> kept = liveRecordsOf(library);

    writeCollectionFile(library, data);
    const std::string saved = drives.files[{'A', kCollectionFileName}];
    EXPECT_EQ(recordsOf(library), kept);

    MovieLibrary reloaded;
    reloaded.sizeFor(50);
    ASSERT_NO_THROW(readCollectionFile(reloaded, data));
    EXPECT_EQ(recordsOf(reloaded), kept);
    EXPECT_EQ(reloaded.liveCount(), static_cast<int>(kept.size()));

    writeCollectionFile(reloaded, data);
    EXPECT_EQ((drives.files[{'A', kCollectionFileName}]), saved);
  }
  // The generator must reach the round trip often, or the test proves little.
  EXPECT_GT(loaded, 500);
}

}  // namespace
}  // namespace marqueon
