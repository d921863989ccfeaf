#include "library/library_files.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "library/collection_merge.h"
#include "library/number_text.h"
#include "library/text_reader.h"
#include "platform/files/collection_backups.h"
#include "platform/memory_pages.h"

namespace marqueon {

namespace {

// The most movies a collection file can hold: its count is a 16-bit number.
constexpr int kMostRecords = 32767;
// No file the program can load is longer: a count line and kMostRecords
// record lines, each of at most 80 characters and CR LF. Reading stops one
// byte past it, so a file that is longer is known without reading it whole.
constexpr std::size_t kLongestFile =
    (1 + static_cast<std::size_t>(kMostRecords)) * (MovieRecord::kLength + 2);
constexpr std::size_t kReadLimit = kLongestFile + 1;
// A backup is read as far as a collection file is.
static_assert(kReadLimit == kBackupReadLimit);

// A data file's bytes, as far as kReadLimit. Nothing stays open afterwards.
std::string readBytes(const DataFiles& files, const char* name) {
  return runGuarded(files.recovery,
                    [&] { return files.drives.readFile(files.drive, name, kReadLimit); });
}

// A text editor that saved the file as Unicode put a byte-order mark before
// the count, which would then read as 0.
void refuseByteOrderMark(std::string_view bytes, const char* name) {
  for (std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    if (bytes.starts_with(mark)) {
      throw DamagedFile(name, 1, "it begins with a byte-order mark, which a text editor added");
    }
  }
}

// Lines ended by LF alone (a file converted for Unix) read by the CR LF rules
// would run together or vanish into the count. Such a file is known by its
// first line end or its last one being a line feed alone; a line feed inside
// a record line of a file whose lines end with CR LF stays in the text, as
// the reading rules say, and comes back unchanged at the next save.
// TEXT is the file's text, up to its end-of-file byte.
void refuseLoneLineFeeds(std::string_view text, const char* name) {
  const auto refuse = [&](std::size_t lineFeed, const char* which) {
    // Lines end at a carriage return, so the line is one more than those before it.
    const auto line =
        1 + std::count(text.begin(), text.begin() + static_cast<long>(lineFeed), '\r');
    throw DamagedFile(name, static_cast<int>(line),
                      std::string(which) +
                          " with a line feed alone, not CR LF; convert it with unix2dos "
                          "(Debian package dos2unix)");
  };
  const std::size_t firstEnd = text.find_first_of("\r\n");
  if (firstEnd != std::string_view::npos && text[firstEnd] == '\n') {
    refuse(firstEnd, "its lines end");
  }
  if (text.ends_with('\n') && !text.ends_with("\r\n")) {
    refuse(text.size() - 1, "its last line ends");
  }
}

// A file that begins straight with its records has no count line: the number
// rules would take the first record's tape number, or the whole line, for the
// count, and the next save would lose that movie. A first line as long as a
// record with no number before it, or a count whose text holds letters
// ("005Alien", "many", "5OO"), is no count line. Blanks, a sign, a fraction,
// an exponent, an empty first line and a short rest after the number
// (" 2 X") are the number rules' own and stay; so does a comma after the
// number, which ends the count and leaves the rest of the line to the first
// record ("2," and 80 characters). FILETEXT is the file's text, up to its
// end-of-file byte.
void refuseMissingCountLine(std::string_view fileText) {
  const std::size_t firstLineLength = std::min(fileText.find('\r'), fileText.size());
  const auto isLetter = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A-Z, a-z and the accented letters of the code page (80h to A5h).
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 0x80 && byte <= 0xA5);
  };
  // The count's text as the number rules cut it, and the number they read in it.
  const std::string_view line = fileText.substr(0, firstLineLength);
  const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
  const std::string_view text = line.substr(start, line.find_first_of(" ,", start) - start);
  const std::size_t numberLength = scanNumber(text).length;
  const std::size_t after = std::min(line.find_first_not_of(' ', start + text.size()), line.size());
  const bool countThenComma =
      numberLength > 0 && numberLength == text.size() && after < line.size() && line[after] == ',';
  bool noCount =
      firstLineLength >= static_cast<std::size_t>(MovieRecord::kLength) && !countThenComma;
  if (!noCount) {
    noCount = std::any_of(text.begin() + static_cast<long>(numberLength), text.end(), isLetter);
  }
  if (noCount) {
    throw DamagedFile(kCollectionFileName, 1,
                      "it has no count line: its first line is not the number of movies");
  }
}

[[noreturn]] void refuseTooLarge(int lineNumber) {
  throw DamagedFile(kCollectionFileName, lineNumber,
                    "it is larger than any collection (more than " + std::to_string(kMostRecords) +
                        " movies of 80 characters)");
}

int readNumberGuarded(const DataFiles& files, TextReader& reader) {
  return runGuarded(files.recovery, [&] { return reader.readNumber(); });
}

std::unique_ptr<WritableFile> openForWritingGuarded(const DataFiles& files, const char* name) {
  return runGuarded(files.recovery, [&] { return files.drives.openForWriting(files.drive, name); });
}

void writeGuarded(const DataFiles& files, WritableFile& file, std::string_view bytes) {
  runGuarded(files.recovery, [&] { file.write(bytes); });
}

void closeGuarded(const DataFiles& files, WritableFile& file) {
  runGuarded(files.recovery, [&] { file.close(); });
}

// Creates a file holding one number line.
void writeNumberFile(const DataFiles& files, const char* name, int value) {
  std::unique_ptr<WritableFile> file = openForWritingGuarded(files, name);
  writeGuarded(files, *file, numberLine(value));
  closeGuarded(files, *file);
}

// The record lines after the count, each checked, into RECORDS. CUT: the
// file's bytes were cut at kReadLimit.
[[noreturn]] void refuseDeletionMark(int lineNumber) {
  throw DamagedFile(kCollectionFileName, lineNumber,
                    "the movie record carries the deletion mark " + std::string(DELETED_MARK));
}

void gatherRecords(const DataFiles& files, TextReader& reader, bool cut,
                   std::vector<MovieRecord>& records) {
  std::size_t beforeEmptyEnd = 0;  // the records up to the last line that is not empty
  while (!reader.atEnd()) {
    // Full 80-character lines, the usual record, are taken as they come.
    const std::size_t full = reader.readFullLines(
        MovieRecord::kLength, static_cast<std::size_t>(kMostRecords) - records.size(),
        [&](std::string_view line) {
          // The program never writes a marked record, and the save would drop it.
          if (isDeleted(records.emplace_back(line))) refuseDeletionMark(reader.linesRead() + 1);
        });
    if (full > 0) {
      beforeEmptyEnd = records.size();
      if (cut && reader.atEnd()) refuseTooLarge(reader.linesRead());
      if (reader.atEnd()) break;
    }
    const int lineNumber = reader.linesRead() + 1;
    if (records.size() == static_cast<std::size_t>(kMostRecords)) refuseTooLarge(lineNumber);
    const std::string_view line =
        runGuarded(files.recovery, [&] { return reader.readLineView(MovieRecord::kLength); });
    if (cut && reader.atEnd()) refuseTooLarge(lineNumber);
    if (line.size() > static_cast<std::size_t>(MovieRecord::kLength)) {
      throw DamagedFile(
          kCollectionFileName, lineNumber,
          "the movie record is " + std::to_string(line.size()) + " characters long, more than 80");
    }
    const bool empty = line.empty();
    // A short line keeps its characters and takes the record's fill for the rest.
    // Made in its place in the block; a refused line ends the whole load.
    const MovieRecord& record = line.size() == MovieRecord::kLength
                                    ? records.emplace_back(line)
                                    : records.emplace_back(line, '-');
    // The program never writes a marked record, and the save would drop it.
    if (isDeleted(record)) refuseDeletionMark(lineNumber);
    if (!empty) beforeEmptyEnd = records.size();
  }
  if (cut) refuseTooLarge(reader.linesRead() + 1);
  // Empty lines at the very end are no records.
  records.erase(records.begin() + static_cast<long>(beforeEmptyEnd), records.end());
}

}  // namespace

DamagedFile::DamagedFile(std::string fileName, int lineNumber, std::string problem)
    : ProgramError(fileName + " line " + std::to_string(lineNumber) + ": " + problem),
      fileName_(std::move(fileName)),
      lineNumber_(lineNumber),
      problem_(std::move(problem)) {}

std::string numberLine(int value) {
  return numberText(value) + "\r\n";
}

void readCapacityFile(MovieLibrary& library, const DataFiles& files) {
  std::string bytes = readBytes(files, kCapacityFileName);
  refuseByteOrderMark(bytes, kCapacityFileName);
  TextReader reader(std::move(bytes));
  int capacity = readNumberGuarded(files, reader);
  // Closing a file that was read at once needs nothing more.
  if (capacity < 1) {
    throw DamagedFile(kCapacityFileName, 1,
                      "the capacity is " + std::to_string(capacity) + ", less than 1");
  }
  library.sizeFor(capacity);
}

void readCollectionFile(MovieLibrary& library, const DataFiles& files) {
  // Read as the drives keep it: the watched drives keep the file read as the
  // version this run knows, with no copy made.
  std::shared_ptr<const std::string> bytes = runGuarded(files.recovery, [&] {
    return files.drives.readShared(files.drive, kCollectionFileName, kReadLimit);
  });
  refuseByteOrderMark(*bytes, kCollectionFileName);
  TextReader reader(std::move(bytes));
  // The checks look at the file's text, up to its end-of-file byte, found once.
  refuseLoneLineFeeds(reader.text(), kCollectionFileName);
  refuseMissingCountLine(reader.text());
  // Cut at kReadLimit with no end-of-file byte before the cut: more follows
  // than any collection holds.
  const bool cut = reader.text().size() >= kReadLimit;
  // The count is read by the number rules, and whatever they leave on its
  // line goes to the first record; but every record line is loaded, whatever
  // the count says, so the next save loses none of them.
  (void)readNumberGuarded(files, reader);

  // The records are gathered first, so a damaged line leaves the list as it
  // was; they go into one block, which the list then takes over as it is:
  // the room that sizeFor made in an empty list (given back if the load
  // fails), made larger where the file holds more full lines than that.
  std::vector<MovieRecord> records = library.takeRoom();
  const bool roomTaken = records.capacity() > 0;
  const std::size_t lineLength = MovieRecord::kLength + 2;
  records.reserve(std::min((reader.bytesLeft() + lineLength - 1) / lineLength,
                           static_cast<std::size_t>(kMostRecords)));
  prepareToFill(records.data(), records.capacity() * sizeof(MovieRecord));
  try {
    gatherRecords(files, reader, cut, records);
  } catch (...) {
    if (roomTaken) {
      records.clear();
      library.takeRecords(std::move(records));
    }
    throw;
  }

  // More records than the capacity: every one is kept (the list grows), so
  // nothing is lost at the next save; the add command then finds the list full.
  library.takeRecords(std::move(records));
}

void writeCollectionFile(MovieLibrary& library, const DataFiles& files, std::string_view writer) {
  // The whole file is made in memory and written at once: a failure, and the
  // retry after it, concern the whole new file, which reaches the file's name
  // only when it is closed.
  int unmarked = 0;
  for (int position = 1; position <= library.totalCount(); ++position) {
    if (!isDeleted(library.at(position))) ++unmarked;
  }
  // The count line always agrees with the record lines that follow it.
  std::string bytes = numberLine(unmarked);
  bytes.reserve(bytes.size() + static_cast<std::size_t>(unmarked) * (MovieRecord::kLength + 2));
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    if (isDeleted(record)) continue;
    bytes += record.text();
    bytes += "\r\n";
  }
  std::unique_ptr<WritableFile> file = openForWritingGuarded(files, kCollectionFileName);
  file->setWriter(writer);
  // A file changed elsewhere since it was read is merged movie by movie; the
  // merged list becomes the list.
  std::optional<std::vector<MovieRecord>> merged;
  file->setMerge(saveMerge(library, files, merged));
  writeGuarded(files, *file, bytes);
  library.compact();
  closeGuarded(files, *file);
  if (merged) library.takeRecords(std::move(*merged));
}

void writeCapacityFile(int capacity, const DataFiles& files) {
  writeNumberFile(files, kCapacityFileName, capacity);
}

void writeEmptyCollectionFile(const DataFiles& files) {
  writeNumberFile(files, kCollectionFileName, 0);
}

}  // namespace marqueon
