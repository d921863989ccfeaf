#include "library/library_files.h"

#include <memory>
#include <utility>

#include "library/number_text.h"
#include "library/text_reader.h"

namespace marqueon {

namespace {

// Opens a data file for reading. The whole content comes back at once, so
// there is nothing to close afterwards.
TextReader openForReading(const DataFiles& files, const char* name) {
  std::string bytes =
      runGuarded(files.recovery, [&] { return files.drives.readFile(files.drive, name); });
  return TextReader(std::move(bytes));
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

bool holdsLinesAfterLineFeed(std::string_view numberText) {
  std::size_t lineFeed = numberText.find('\n');
  return lineFeed != std::string_view::npos &&
         numberText.find_first_not_of('\n', lineFeed) != std::string_view::npos;
}

}  // namespace

DamagedFile::DamagedFile(std::string fileName, int lineNumber, std::string problem)
    : std::runtime_error(fileName + " line " + std::to_string(lineNumber) + ": " + problem),
      fileName_(std::move(fileName)),
      lineNumber_(lineNumber),
      problem_(std::move(problem)) {}

std::string numberLine(int value) {
  return numberText(value) + "\r\n";
}

void readCapacityFile(MovieLibrary& library, const DataFiles& files) {
  TextReader reader = openForReading(files, kCapacityFileName);
  int capacity = readNumberGuarded(files, reader);
  // Closing a file that was read at once needs nothing more.
  if (capacity < 1) {
    throw DamagedFile(kCapacityFileName, 1,
                      "the capacity is " + std::to_string(capacity) + ", less than 1");
  }
  library.sizeFor(capacity);
}

void readCollectionFile(MovieLibrary& library, const DataFiles& files) {
  TextReader reader = openForReading(files, kCollectionFileName);
  int countLine = reader.linesRead() + 1;
  int count = readNumberGuarded(files, reader);
  // A line feed inside the count's text with more after it means the lines
  // end with LF alone: read by the CR LF rules the records would vanish into
  // the count or run together, and the next save would lose them.
  if (count > 0 && holdsLinesAfterLineFeed(reader.lastNumberText())) {
    throw DamagedFile(kCollectionFileName, countLine,
                      "the lines end with a line feed alone, not with CR LF");
  }
  if (count < 0) {
    throw DamagedFile(kCollectionFileName, countLine,
                      "the number of movies is " + std::to_string(count) + ", less than 0");
  }

  // The records are gathered first, so a damaged line leaves the list as it was.
  std::vector<MovieRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int position = 1; position <= count; ++position) {
    if (reader.atEnd()) break;  // fewer lines than announced: the counts follow the lines read
    int lineNumber = reader.linesRead() + 1;
    std::string line = runGuarded(files.recovery, [&] { return reader.readLine(); });
    if (line.size() > static_cast<std::size_t>(MovieRecord::kLength)) {
      throw DamagedFile(
          kCollectionFileName, lineNumber,
          "the movie record is " + std::to_string(line.size()) + " characters long, more than 80");
    }
    // A short line keeps its characters and takes the record's fill for the rest.
    line.resize(static_cast<std::size_t>(MovieRecord::kLength), '-');
    records.emplace_back(std::move(line));
  }

  library.totalCount = 0;
  library.liveCount = 0;
  // More records than the capacity: every one is kept (the list grows), so
  // nothing is lost at the next save; the add command then finds the list full.
  for (MovieRecord& record : records) library.append(std::move(record));
}

void writeCollectionFile(MovieLibrary& library, const DataFiles& files) {
  std::unique_ptr<WritableFile> file = openForWritingGuarded(files, kCollectionFileName);
  // The count line always agrees with the record lines that follow it.
  int unmarked = 0;
  for (int position = 1; position <= library.totalCount; ++position) {
    if (!isDeleted(library.at(position))) ++unmarked;
  }
  writeGuarded(files, *file, numberLine(unmarked));
  std::string line;
  for (int position = 1; position <= library.totalCount; ++position) {
    const MovieRecord& record = library.at(position);
    if (isDeleted(record)) continue;
    line.assign(record.text());
    line += "\r\n";
    writeGuarded(files, *file, line);
  }
  library.compact();
  closeGuarded(files, *file);
}

void writeCapacityFile(int capacity, const DataFiles& files) {
  writeNumberFile(files, kCapacityFileName, capacity);
}

void writeEmptyCollectionFile(const DataFiles& files) {
  writeNumberFile(files, kCollectionFileName, 0);
}

}  // namespace marqueon
