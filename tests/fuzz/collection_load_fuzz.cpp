// Any bytes as the data files, loaded as at start-up (MTOT.MAX, then
// MOVIES.TPK) from drives in memory. The input is MOVIES.TPK beside an
// MTOT.MAX of 50; an input holding kFileBreak is split there, the bytes
// before it MTOT.MAX and those after it MOVIES.TPK.
//
// The load either refuses the files (a damaged file, or error 6 or 62 of a
// number read) and leaves them as they were, or gives a list whose records
// are the file's lines in order and whose counts agree with it. That list is
// then saved: the file written is the count line and one 82-byte line per
// record, it loads back to the same records and counts, and saving again
// writes the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "platform/runtime_error.h"
#include "support/library_records.h"
#include "support/memory_drives.h"

namespace marqueon::fuzz {
namespace {

using marqueon::testing::liveRecordsOf;
using marqueon::testing::MemoryDrives;
using marqueon::testing::recordsOf;

constexpr std::string_view kFileBreak = "@@MOVIES.TPK@@";

// Loads both files; false when the load refuses them.
bool load(MovieLibrary& library, MemoryDrives& drives, std::string_view input) {
  const DataFiles files{drives, 'A', nullptr};
  try {
    readCapacityFile(library, files);
    readCollectionFile(library, files);
  } catch (const DamagedFile&) {
    return false;
  } catch (const RuntimeError& error) {
    check(error.number() == 6 || error.number() == 62,
          "a load fails only with a damaged file or error 6 or 62", input);
    return false;
  }
  return true;
}

// The records loaded are the file's lines in the file's order: each, without
// the fill that completes a short line, is found after the one before it.
void checkRecordsComeFromTheFile(const MovieLibrary& library, std::string_view collection,
                                 std::string_view input) {
  std::size_t from = 0;
  for (int position = 1; position <= library.totalCount(); ++position) {
    std::string_view text = library.at(position).text();
    text = text.substr(0, text.find_last_not_of('-') + 1);
    const std::size_t found = collection.find(text, from);
    check(found != std::string_view::npos, "every record is a line of the file, in order", input);
    from = found + text.size();
  }
}

}  // namespace
}  // namespace marqueon::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marqueon;
  using namespace marqueon::fuzz;
  const std::string_view input = inputText(data, size);
  std::string capacityFile = numberLine(50);
  std::string_view collectionFile = input;
  if (const std::size_t at = input.find(kFileBreak); at != std::string_view::npos) {
    capacityFile = std::string(input.substr(0, at));
    collectionFile = input.substr(at + kFileBreak.size());
  }
  MemoryDrives drives;
  drives.files[{'A', kCapacityFileName}] = capacityFile;
  drives.files[{'A', kCollectionFileName}] = std::string(collectionFile);
  const auto unchanged = drives.files;

  MovieLibrary library;
  if (!load(library, drives, input)) {
    check(drives.files == unchanged, "a refused load leaves the files as they were", input);
    return 0;
  }
  check(library.capacity >= 1, "a capacity below 1 is refused", input);
  check(library.slots() >= std::max(library.capacity, library.totalCount()),
        "the list has room for the capacity and for every record", input);
  const std::vector<std::string> kept = liveRecordsOf(library);
  check(library.liveCount() == static_cast<int>(kept.size()),
        "liveCount counts the unmarked records", input);
  const auto lineEnds = std::count(collectionFile.begin(), collectionFile.end(), '\r');
  check(library.totalCount() <= lineEnds + 1, "no more records than lines", input);
  checkRecordsComeFromTheFile(library, collectionFile, input);

  const DataFiles files{drives, 'A', nullptr};
  writeCollectionFile(library, files);
  const std::string saved = drives.files[{'A', kCollectionFileName}];
  check(saved == marqueon::testing::collectionFile(kept),
        "a save writes the count line and the unmarked records", input);
  check(recordsOf(library) == kept, "after a save the list equals the file", input);
  check(library.totalCount() == library.liveCount(), "after a save no record is marked", input);

  MovieLibrary reloaded;
  check(load(reloaded, drives, input), "a saved collection loads", input);
  check(recordsOf(reloaded) == kept, "a saved collection loads back to the same records", input);
  check(reloaded.totalCount() == static_cast<int>(kept.size()) &&
            reloaded.liveCount() == static_cast<int>(kept.size()),
        "a saved collection loads back to the same counts", input);
  writeCollectionFile(reloaded, files);
  check(drives.files[{'A', kCollectionFileName}] == saved, "a second save writes the same bytes",
        input);
  return 0;
}
