/*
 * Sets up a whole run of the program on a temporary folder and reads back what it left. The
 * constructor points the settings at the folder and joins drives, terminal, clock, sound and
 * printer in a Platform. Collection files, keys and planned faults must be in place before run
 * builds a Program on it. That Program is kept after the run, because the screen readers look at
 * its console; they need a run first.
 */
#include "support/scenario.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "library/library_files.h"
#include "library/movie_record.h"
#include "platform/code_page_437.h"
#include "support/fault_drives.h"

namespace marqueon::testing {

TemporaryFolder::TemporaryFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("marqueon-test-" + std::to_string(random() % 1000000000000ULL));
    // False means the name is already taken, so the loop draws another number; other failures
    // throw and leave the loop.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // A folder that a test made read-only could not be emptied, so the owner's rights come back
  // first. The error_code forms keep both calls from throwing out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> fileNames(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  if (!std::filesystem::exists(folder)) return found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string recordOf(std::string_view tape, std::string_view title, std::string_view rating,
                     std::string_view runTime, std::string_view category, std::string_view onLoan) {
  MovieRecord record = newMovieRecord();
  writeField(record, 1, 3, padTapeNumber(tape));
  writeField(record, 4, 40, title);
  writeField(record, 44, 4, rating);
  writeField(record, 48, 4, runTime);
  writeField(record, 52, 12, category);
  // The category fills columns 52 to 63 and this field 65 to 78, so columns 64, 79 and 80 keep
  // what newMovieRecord put there.
  writeField(record, 65, 14, onLoan);
  return std::string(record.text());
}

Scenario::Scenario() {
  settings.dataFolder = data.path().string();
  settings.sound = "silent";
  drives = std::make_unique<FolderDrives>(settings);
  platform = std::make_unique<Platform>(Platform{terminal, clock, sound, *drives, printer});
}

std::filesystem::path Scenario::drive(char letter) const {
  return data.path() / std::string(1, letter);
}

void Scenario::givenCollection(int capacity, const std::vector<std::string>& records, char letter) {
  writeBytes(drive(letter) / "MTOT.MAX", numberLine(capacity));
  writeBytes(drive(letter) / "MOVIES.TPK", collectionFile(records));
}

std::string Scenario::file(std::string_view name, char letter) const {
  return readBytes(drive(letter) / std::string(name));
}

FaultDrives& Scenario::injectFaults() {
  auto faults = std::make_unique<FaultDrives>(std::move(drives));
  FaultDrives& result = *faults;
  drives = std::move(faults);
  // The old Platform was built on the drives that the wrapper now owns, so a new one is needed to
  // send file operations through the faults.
  platform = std::make_unique<Platform>(Platform{terminal, clock, sound, *drives, printer});
  return result;
}

std::optional<int> Scenario::run(std::string_view commandTail) {
  program_ = std::make_unique<Program>(*platform);
  try {
    return program_->run(commandTail);
  } catch (const ScriptEnded&) {
    return std::nullopt;
  }
}

const TextScreen& Scenario::screen() const {
  return program_->session.console.screen();
}

std::string Scenario::row(int rowNumber) const {
  return text(rowNumber, 1, 80);
}

std::string Scenario::text(int rowNumber, int column, int length) const {
  std::string bytes;
  for (int c = column; c < column + length; ++c) {
    bytes += static_cast<char>(screen().at(rowNumber, c).character);
  }
  // Columns are counted in code page bytes before the conversion, since one glyph can take several
  // bytes in UTF-8.
  return cp437ToUtf8(bytes);
}

int Scenario::attribute(int rowNumber, int column) const {
  return screen().at(rowNumber, column).attribute;
}

}  // namespace marqueon::testing
