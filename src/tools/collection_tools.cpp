#include "tools/collection_tools.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "library/library_files.h"
#include "library/movie_library.h"
#include "platform/code_page_437.h"
#include "platform/runtime_error.h"
#include "tools/csv_table.h"
#include "tools/movie_fields.h"

namespace marqueon {

namespace {

// The list never holds more than 999 records, whatever MTOT.MAX says.
constexpr int kRecordLimit = 999;

// A tool that cannot do its work: the one line for standard error.
struct Refusal {
  std::string message;
};

std::string driveName(char drive) {
  return std::string("drive ") + drive + ":";
}

std::string describe(const RuntimeError& error) {
  std::string text(error.what());
  if (!error.detail().empty()) text += " (" + error.detail() + ")";
  return text;
}

// The capacity and the collection of the drive, read as the program reads
// them at start-up. A drive without MOVIES.TPK holds no movies yet (the
// program creates the file empty); without MTOT.MAX it holds no collection.
// With `forNewCapacity` the capacity file is about to be written anew, so
// one that is missing or cannot be read leaves the capacity 0.
MovieLibrary loadCollection(Drives& drives, char drive, bool forNewCapacity = false) {
  MovieLibrary library;
  const DataFiles files{drives, drive, nullptr};
  try {
    try {
      readCapacityFile(library, files);
    } catch (const RuntimeError& error) {
      if (!forNewCapacity && error.number() == kFileNotFound) {
        throw Refusal{driveName(drive) + " holds no collection yet: " + kCapacityFileName +
                      " is missing (tpk320 --capacity N " + drive +
                      " creates it, or a first run of tpk320)"};
      }
      if (!forNewCapacity) throw;
    } catch (const DamagedFile&) {
      if (!forNewCapacity) throw;
    }
    try {
      readCollectionFile(library, files);
    } catch (const RuntimeError& error) {
      if (error.number() != kFileNotFound) throw;
    }
  } catch (const DamagedFile& damaged) {
    throw Refusal{driveName(drive) + " " + damaged.what() + "; the file is left as it is"};
  } catch (const RuntimeError& error) {
    throw Refusal{driveName(drive) + " " + describe(error)};
  }
  return library;
}

// MOVIES.TPK rewritten from the list through the crash-safe save.
void saveCollection(Drives& drives, char drive, MovieLibrary& library) {
  try {
    writeCollectionFile(library, DataFiles{drives, drive, nullptr});
  } catch (const RuntimeError& error) {
    throw Refusal{driveName(drive) + " " + kCollectionFileName +
                  " not written: " + describe(error)};
  }
}

void holdDrive(ToolMachine& machine, char drive) {
  if (!machine.holdDrive) return;
  if (std::optional<std::string> holder = machine.holdDrive(drive)) throw Refusal{*holder};
}

// One movie on one line: the fields in their record widths, two blanks
// between them, trailing blanks left out.
std::string movieLine(const std::array<std::string, kFieldCount>& stored) {
  std::string line;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i > 0) line += "  ";
    line += stored[i];
    if (stored[i].size() < static_cast<std::size_t>(kFieldColumns[i].width)) {
      line.append(static_cast<std::size_t>(kFieldColumns[i].width) - stored[i].size(), ' ');
    }
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return cp437ToUtf8(line);
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

int exportCollection(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  std::string text;
  if (request.tool == Tool::exportCsv) {
    text = csvRow(std::vector<std::string>(kFieldNames.begin(), kFieldNames.end()));
    for (int position = 1; position <= library.totalCount(); ++position) {
      const MovieFields fields = exportedFields(library.at(position));
      text += csvRow(std::vector<std::string>(fields.begin(), fields.end()));
    }
  } else {
    text = "[";
    for (int position = 1; position <= library.totalCount(); ++position) {
      const MovieFields fields = exportedFields(library.at(position));
      text += position == 1 ? "\n  {" : ",\n  {";
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ", ";
        text += jsonString(kFieldNames[i]) + ": " + jsonString(fields[i]);
      }
      text += "}";
    }
    text += library.totalCount() > 0 ? "\n]\n" : "]\n";
  }
  machine.out << text;
  return kToolDone;
}

// The CSV of the largest collection, 999 movies with every field full and
// quoted, is under half of this; reading stops one byte past it, so a wrong
// file (a disk image, /dev/zero) is refused without filling the memory.
constexpr std::size_t kLargestCsv = std::size_t{1} << 20;

std::string readLimited(const std::string& name, std::istream& in) {
  std::string text(kLargestCsv + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw Refusal{name + ": cannot be read"};
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kLargestCsv) {
    throw Refusal{name + " is larger than 1 MiB, more than the CSV of any collection; nothing added"};
  }
  return text;
}

std::string readInputFile(const std::string& name, std::istream& in) {
  if (name == "-") return readLimited(name, in);
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) {
    throw Refusal{name + ": a folder, not a CSV file"};
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) throw Refusal{name + ": cannot be read"};
  return readLimited(name, file);
}

char foldCase(char c) {
  // ASCII, and the pairs of capital and small letters of code page 437.
  static constexpr std::pair<unsigned char, unsigned char> kPairs[] = {
      {0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
      {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  for (auto [capital, small] : kPairs) {
    if (static_cast<unsigned char>(c) == capital) return static_cast<char>(small);
  }
  return c;
}

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = foldCase(c);
  return out;
}

int importCollection(const ToolRequest& request, ToolMachine& machine) {
  const std::string& name = request.argument;
  const CsvTable table = readCsv(readInputFile(name, machine.in));
  if (!table.error.empty()) throw Refusal{name + " " + table.error + "; nothing added"};
  if (table.rows.empty()) throw Refusal{name + " holds no header row; nothing added"};

  // Which field each column fills.
  std::vector<std::size_t> columnField;
  for (const std::string& heading : table.rows[0].fields) {
    const auto found = std::find(kFieldNames.begin(), kFieldNames.end(), folded(heading));
    if (found == kFieldNames.end()) {
      throw Refusal{name + " row 1: unknown column \"" + heading +
                    "\" (the columns are tape, title, rating, run_time, category, on_loan_to); "
                    "nothing added"};
    }
    const auto field = static_cast<std::size_t>(found - kFieldNames.begin());
    if (std::find(columnField.begin(), columnField.end(), field) != columnField.end()) {
      throw Refusal{name + " row 1: the column \"" + heading + "\" appears twice; nothing added"};
    }
    columnField.push_back(field);
  }

  if (!request.dryRun) holdDrive(machine, request.drive);
  MovieLibrary library = loadCollection(machine.drives, request.drive);
  const int held = library.totalCount();
  std::vector<std::string> added;
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const std::vector<std::string>& cells = table.rows[r].fields;
    const std::string row = name + " row " + std::to_string(r + 1) + ": ";
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) {
      continue;  // an empty line
    }
    if (cells.size() > columnField.size()) {
      throw Refusal{row + std::to_string(cells.size()) + " fields, more than the header's " +
                    std::to_string(columnField.size()) + "; nothing added"};
    }
    MovieFields fields;
    for (std::size_t c = 0; c < cells.size(); ++c) fields[columnField[c]] = cells[c];
    const int position = library.totalCount() + 1;
    if (position > library.capacity || position > kRecordLimit) {
      throw Refusal{row + "the collection is full (capacity " + std::to_string(library.capacity) +
                    ", " + std::to_string(held) + " movies held); nothing added"};
    }
    BuiltRecord built = buildRecord(fields, position);
    if (!built.record) throw Refusal{row + built.refusal + "; nothing added"};
    added.push_back(movieLine(storedFields(*built.record)));
    library.append(std::move(*built.record));
  }

  const std::string count =
      std::to_string(added.size()) + (added.size() == 1 ? " movie" : " movies");
  if (request.dryRun) {
    for (const std::string& line : added) machine.out << line << '\n';
    machine.out << count << " would be added to " << driveName(request.drive) << " (" << held
                << " held, capacity " << library.capacity << "); nothing written\n";
    return kToolDone;
  }
  if (!added.empty()) saveCollection(machine.drives, request.drive, library);
  machine.out << count << " added to " << driveName(request.drive) << " (" << library.totalCount()
              << " held, capacity " << library.capacity << ")\n";
  return kToolDone;
}

int changeCapacity(const ToolRequest& request, ToolMachine& machine) {
  holdDrive(machine, request.drive);
  const MovieLibrary library = loadCollection(machine.drives, request.drive, true);
  if (request.capacity < library.totalCount()) {
    throw Refusal{driveName(request.drive) + " holds " + std::to_string(library.totalCount()) +
                  " movies, more than a capacity of " + std::to_string(request.capacity)};
  }
  try {
    writeCapacityFile(request.capacity, DataFiles{machine.drives, request.drive, nullptr});
  } catch (const RuntimeError& error) {
    throw Refusal{driveName(request.drive) + " " + kCapacityFileName +
                  " not written: " + describe(error)};
  }
  machine.out << driveName(request.drive) << " capacity " << request.capacity;
  if (library.capacity > 0) machine.out << " (was " << library.capacity << ")";
  machine.out << ", " << library.totalCount() << " movies held\n";
  return kToolDone;
}

int findMovies(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  // A text with a character the code page lacks is in no record.
  const std::optional<std::string> text = utf8ToCp437Exactly(request.argument);
  if (!text) return kToolDone;
  const std::string wanted = folded(*text);
  for (int position = 1; position <= library.totalCount(); ++position) {
    const auto fields = storedFields(library.at(position));
    const bool found = std::any_of(fields.begin(), fields.end(), [&](const std::string& field) {
      return folded(field).find(wanted) != std::string::npos;
    });
    if (found) machine.out << movieLine(fields) << '\n';
  }
  return kToolDone;
}

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

int listLoans(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  for (int position = 1; position <= library.totalCount(); ++position) {
    const auto fields = storedFields(library.at(position));
    if (isBlank(fields[5])) continue;
    std::string title = fields[1];
    title.resize(static_cast<std::size_t>(kTitleField.width), ' ');
    machine.out << cp437ToUtf8(fields[0] + "  " + title + "  " + fields[5]) << '\n';
  }
  return kToolDone;
}

std::string movieNames(const std::vector<int>& positions, const MovieLibrary& library,
                       std::size_t shown) {
  std::string text;
  for (int position : positions) {
    if (!text.empty()) text += ", ";
    const auto fields = storedFields(library.at(position));
    text += std::to_string(position) + " (" + cp437ToUtf8(fields[shown]) + ")";
  }
  return text;
}

int checkCollection(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  std::vector<std::string> findings;
  std::map<std::string, std::vector<int>> tapes;
  std::map<std::string, std::vector<int>> titles;
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    const auto fields = storedFields(record);
    tapes[fields[0]].push_back(position);
    std::string title = folded(fields[1]);
    title.erase(title.find_last_not_of(' ') + 1);
    titles[title].push_back(position);
  }
  for (const auto& [tape, positions] : tapes) {
    if (positions.size() < 2 || isBlank(tape)) continue;
    findings.push_back("duplicate tape number " + cp437ToUtf8(tape) + ": movies " +
                       movieNames(positions, library, 1));
  }
  for (const auto& [title, positions] : titles) {
    if (positions.size() < 2 || title.empty()) continue;
    findings.push_back("duplicate title \"" +
                       cp437ToUtf8(storedFields(library.at(positions[0]))[1]) + "\": movies " +
                       movieNames(positions, library, 0));
  }
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    const auto fields = storedFields(record);
    const std::string movie = "movie " + std::to_string(position) + " (" + cp437ToUtf8(fields[0]) +
                              " " + cp437ToUtf8(fields[1]) + "): ";
    if (isBlank(fields[0])) findings.push_back(movie + "blank tape number");
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      const std::string_view field = record.field(kFieldColumns[i].first, kFieldColumns[i].width);
      const bool odd = std::any_of(field.begin(), field.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      });
      if (odd) {
        findings.push_back(movie + "a control character in the " + std::string(kFieldLabels[i]));
      }
    }
  }
  for (const std::string& line : findings) machine.out << line << '\n';
  return findings.empty() ? kToolDone : kToolRefused;
}

// A drive holding one file, MOVIES.TPK with the given bytes: a backup read
// through the program's own reading rules. Nothing can be written to it.
class OneFileDrives final : public Drives {
 public:
  explicit OneFileDrives(std::string content) : content_(std::move(content)) {}
  std::string readFile(char, std::string_view name, std::size_t limit) override {
    if (name != kCollectionFileName) throw RuntimeError(kFileNotFound);
    return content_.substr(0, limit);
  }
  std::unique_ptr<WritableFile> openForWriting(char, std::string_view) override {
    throw RuntimeError(kPermissionDenied);
  }

 private:
  std::string content_;
};

// The movies of a backup, or DamagedFile.
MovieLibrary loadBackup(std::string content) {
  OneFileDrives drives(std::move(content));
  MovieLibrary library;
  readCollectionFile(library, DataFiles{drives, 'A', nullptr});
  return library;
}

int listBackups(const ToolRequest& request, ToolMachine& machine) {
  std::vector<BackupEntry> entries;
  try {
    entries = machine.backups.list(request.drive);
  } catch (const RuntimeError& error) {
    throw Refusal{"the backups of " + driveName(request.drive) + ": " + describe(error)};
  }
  for (const BackupEntry& entry : entries) {
    machine.out << entry.name << "  " << entry.time << "  ";
    try {
      const MovieLibrary library = loadBackup(machine.backups.read(request.drive, entry.name));
      machine.out << library.totalCount() << (library.totalCount() == 1 ? " movie" : " movies");
    } catch (const DamagedFile& damaged) {
      machine.out << "damaged: " << damaged.what();
    } catch (const RuntimeError& error) {
      machine.out << "unreadable: " << describe(error);
    }
    machine.out << '\n';
  }
  return kToolDone;
}

int restoreBackup(const ToolRequest& request, ToolMachine& machine) {
  holdDrive(machine, request.drive);
  MovieLibrary library;
  try {
    library = loadBackup(machine.backups.read(request.drive, request.argument));
  } catch (const DamagedFile& damaged) {
    throw Refusal{"the backup " + request.argument + " is damaged: " + damaged.what() +
                  "; nothing restored"};
  } catch (const RuntimeError& error) {
    if (error.number() == kFileNotFound) {
      throw Refusal{driveName(request.drive) + " has no backup " + request.argument +
                    " (tpk320 --backups " + request.drive + " lists them)"};
    }
    throw Refusal{"the backup " + request.argument + ": " + describe(error)};
  }
  saveCollection(machine.drives, request.drive, library);
  machine.out << driveName(request.drive) << " " << kCollectionFileName << " restored from "
              << request.argument << " (" << library.totalCount()
              << (library.totalCount() == 1 ? " movie)" : " movies)") << '\n';
  return kToolDone;
}

}  // namespace

int runTool(const ToolRequest& request, ToolMachine& machine) {
  try {
    switch (request.tool) {
      case Tool::exportCsv:
      case Tool::exportJson:
        return exportCollection(request, machine);
      case Tool::importCsv:
        return importCollection(request, machine);
      case Tool::capacity:
        return changeCapacity(request, machine);
      case Tool::find:
        return findMovies(request, machine);
      case Tool::loans:
        return listLoans(request, machine);
      case Tool::check:
        return checkCollection(request, machine);
      case Tool::backups:
        return listBackups(request, machine);
      case Tool::restore:
        return restoreBackup(request, machine);
    }
  } catch (const Refusal& refusal) {
    machine.err << "tpk320: " << refusal.message << '\n';
  }
  return kToolRefused;
}

}  // namespace marqueon
