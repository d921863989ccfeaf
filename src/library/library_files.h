// The two data files on the data drive: MTOT.MAX, one number line holding the
// capacity, and MOVIES.TPK, a number line with the count of movies followed by
// one 80-character record line per movie, each line ended by CR LF.
//
// Every file operation runs guarded (see runtime_error.h): a failure goes to
// the recovery, which repairs what it can, and then that one operation (one
// open, one number read, one line read, one write of a whole file, one close)
// runs again.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "library/movie_library.h"
#include "platform/drives.h"
#include "platform/runtime_error.h"

namespace marqueon {

inline constexpr const char* kCapacityFileName = "MTOT.MAX";
inline constexpr const char* kCollectionFileName = "MOVIES.TPK";

// Where the files are and who recovers their failures.
struct DataFiles {
  Drives& drives;
  char drive;               // 'A' to 'E'
  ErrorRecovery* recovery;  // nullptr: failures reach the caller
};

// A data file that the program did not write and cannot load faithfully, so
// that the next save would lose or change what it holds: a byte-order mark at
// its start, lines ended by LF alone, no count line (the records begin at
// once), a record line longer than 80 bytes or carrying the deletion mark,
// more than 32767 records, a capacity below 1.
// The load stops; the file is never written over.
class DamagedFile : public ProgramError {
 public:
  DamagedFile(std::string fileName, int lineNumber, std::string problem);
  const std::string& fileName() const { return fileName_; }
  int lineNumber() const { return lineNumber_; }  // 1-based
  const std::string& problem() const { return problem_; }

 private:
  std::string fileName_;
  int lineNumber_;
  std::string problem_;
};

// The number line: numberText(value) followed by CR LF.
std::string numberLine(int value);

// Opens MTOT.MAX, reads one number into library.capacity, closes it and sizes
// the list for that many records.
void readCapacityFile(MovieLibrary& library, const DataFiles& files);

// Opens MOVIES.TPK and loads the list: the count line, read by the number
// rules, then every record line up to the end of the file (or a 1Ah byte),
// whatever the count says; empty lines at the very end are no records. Sets
// totalCount and liveCount to the records read. Raises DamagedFile, with the
// list as it was, for a file it cannot load faithfully; reading stops at the
// size of the largest collection, so a huge file is refused without being
// read whole.
void readCollectionFile(MovieLibrary& library, const DataFiles& files);

// Writes MOVIES.TPK from the list (liveCount, then every unmarked record) in
// one write of the whole file, and compacts the list, which then equals the
// file. WRITER names who saves (a command of the screens, a tool) for the
// history of the saves.
void writeCollectionFile(MovieLibrary& library, const DataFiles& files,
                         std::string_view writer = {});

// Creates MTOT.MAX holding the capacity (the first run).
void writeCapacityFile(int capacity, const DataFiles& files);

// Creates MOVIES.TPK holding no movies (the number line for 0).
void writeEmptyCollectionFile(const DataFiles& files);

}  // namespace marqueon
