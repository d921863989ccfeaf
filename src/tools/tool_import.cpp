// --import FORMAT FILE [--replace|--update] [--dry-run] [--separator C]: the
// rows of the file applied to the collection as the add command would store
// them, or nothing at all. By default the rows are added; --replace makes
// them the whole collection; --update changes the movies they match and adds
// the rest. Every bad row is named, and then nothing is written.
#include <algorithm>
#include <optional>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "library/movie_duplicates.h"
#include "library/movie_library.h"
#include "platform/code_page_437.h"
#include "platform/outside_text.h"
#include "tools/collection_tools.h"
#include "tools/import_formats.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// The bad rows named one by one; past these, only how many more there are.
constexpr std::size_t kProblemsShown = 20;

// The movies named in a line of duplicates; past these, how many more.
constexpr std::size_t kDuplicatesShown = 5;

enum class Mode { append, replace, update };

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Which field each column of the header fills. Blanks around a name are no
// part of it (a spreadsheet user's "tape, title").
std::vector<std::size_t> headerFields(const std::string& name, const ImportRow& header) {
  std::vector<std::size_t> columnField;
  for (const std::string& cell : header.cells) {
    const std::string heading = trimmed(cell);
    const auto found = std::find(kFieldNames.begin(), kFieldNames.end(), folded(heading));
    if (found == kFieldNames.end()) {
      throw Refusal{name + " row " + std::to_string(header.number) + ": unknown column \"" +
                    quotedText(heading) +
                    "\" (the columns are tape, title, rating, run_time, category, on_loan_to); "
                    "nothing added"};
    }
    const auto field = static_cast<std::size_t>(found - kFieldNames.begin());
    if (std::find(columnField.begin(), columnField.end(), field) != columnField.end()) {
      throw Refusal{name + " row " + std::to_string(header.number) + ": the column \"" +
                    printableText(heading) + "\" appears twice; nothing added"};
    }
    columnField.push_back(field);
  }
  return columnField;
}

// A row of the file that holds a movie.
struct FileMovie {
  int row = 0;
  MovieFields fields;
  MovieRecord record;  // built as the add command would, at some position
};

// How one row of the file lands in the collection.
struct Landing {
  const FileMovie* movie = nullptr;
  std::optional<int> matched;  // the collection's position it changes, if any
};

// The tape number and the title as the matching compares them.
std::string tapeKey(const MovieRecord& record) {
  return std::string(record.field(kTapeNumberField.first, kTapeNumberField.width));
}
std::string titleKey(const MovieRecord& record) {
  std::string title = folded(storedFields(record)[1]);
  title.erase(title.find_last_not_of(' ') + 1);
  return title;
}

// Each row of the file paired with a movie of the collection: by its tape
// number where that number is unique in both, else by tape number and title;
// a movie is paired once at most.
std::vector<Landing> matchRows(const std::vector<FileMovie>& movies, const MovieLibrary& library) {
  std::unordered_map<std::string, int> inFile;
  for (const FileMovie& movie : movies) ++inFile[tapeKey(movie.record)];
  std::unordered_map<std::string, std::vector<int>> byTape;
  for (int position = 1; position <= library.totalCount(); ++position) {
    byTape[tapeKey(library.at(position))].push_back(position);
  }
  std::vector<bool> taken(static_cast<std::size_t>(library.totalCount()) + 1, false);
  std::vector<Landing> landings;
  for (const FileMovie& movie : movies) {
    Landing landing{&movie, std::nullopt};
    const std::string tape = tapeKey(movie.record);
    const auto found = byTape.find(tape);
    if (found != byTape.end()) {
      const std::vector<int>& positions = found->second;
      if (positions.size() == 1 && inFile[tape] == 1) {
        landing.matched = positions[0];
      } else {
        const std::string title = titleKey(movie.record);
        for (int position : positions) {
          if (!taken[static_cast<std::size_t>(position)] &&
              titleKey(library.at(position)) == title) {
            landing.matched = position;
            break;
          }
        }
      }
      if (landing.matched && taken[static_cast<std::size_t>(*landing.matched)]) {
        landing.matched.reset();
      }
      if (landing.matched) taken[static_cast<std::size_t>(*landing.matched)] = true;
    }
    landings.push_back(landing);
  }
  return landings;
}

// The fields of `from` that differ from those of `into`, with their texts
// before and after: "rating: "PG" -> "R"".
std::vector<std::size_t> changedFields(const MovieRecord& before, const MovieRecord& after) {
  const MovieFields old = exportedFields(before);
  const MovieFields now = exportedFields(after);
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (old[i] != now[i]) changed.push_back(i);
  }
  return changed;
}

std::string changeText(const MovieRecord& before, const MovieRecord& after,
                       const std::vector<std::size_t>& fields) {
  const MovieFields old = exportedFields(before);
  const MovieFields now = exportedFields(after);
  std::string text;
  for (std::size_t i : fields) {
    if (!text.empty()) text += ", ";
    text += std::string(kFieldLabels[i]) + ": \"" + old[i] + "\" -> \"" + now[i] + "\"";
  }
  return text;
}

// The record of the collection with the changed fields of the file's record
// written over it; the fields that stay keep their bytes.
MovieRecord patched(MovieRecord record, const MovieRecord& from,
                    const std::vector<std::size_t>& fields) {
  for (std::size_t i : fields) {
    const FieldColumns& columns = kFieldColumns[i];
    for (int column = columns.first; column < columns.first + columns.width; ++column) {
      record.setColumn(column, from.column(column));
    }
  }
  return record;
}

// "007  Jaws", the movie as a change line names it.
std::string movieName(const MovieRecord& record) {
  const auto fields = storedFields(record);
  return cp437ToUtf8(fields[0]) + "  " + cp437ToUtf8(fields[1]);
}

// The groups of the new list that hold the same tape number or title, more
// of them than the old list held, and at least one movie the import adds or
// changes: the duplicates the import makes.
std::vector<std::string> createdDuplicates(const MovieLibrary& before, const MovieLibrary& result,
                                           const std::vector<bool>& touched) {
  const DuplicateMovies duplicates = findDuplicates(result);
  std::vector<std::string> lines;
  for (bool byTitle : {false, true}) {
    const auto keyOf = [byTitle](const MovieRecord& record) {
      return byTitle ? titleKey(record) : tapeKey(record);
    };
    const std::vector<std::vector<int>>& groups =
        byTitle ? duplicates.titles : duplicates.tapeNumbers;
    // How many movies of the old list held each key that the new one holds twice.
    std::unordered_map<std::string, std::size_t> held;
    for (const std::vector<int>& positions : groups) held[keyOf(result.at(positions[0]))] = 0;
    for (int position = 1; position <= before.totalCount(); ++position) {
      if (const auto found = held.find(keyOf(before.at(position))); found != held.end()) {
        ++found->second;
      }
    }
    for (const std::vector<int>& positions : groups) {
      const bool anyTouched = std::any_of(positions.begin(), positions.end(), [&](int position) {
        return touched[static_cast<std::size_t>(position)];
      });
      const MovieRecord& first = result.at(positions[0]);
      if (!anyTouched || positions.size() <= held[keyOf(first)]) continue;
      std::string line =
          byTitle ? "duplicate title \"" + cp437ToUtf8(storedField(first, 1)) + "\": movies "
                  : "duplicate tape number " + cp437ToUtf8(tapeKey(first)) + ": movies ";
      for (std::size_t k = 0; k < positions.size(); ++k) {
        if (k == kDuplicatesShown && positions.size() > kDuplicatesShown + 1) {
          line += " and " + std::to_string(positions.size() - k) + " more";
          break;
        }
        if (k > 0) line += ", ";
        line += std::to_string(positions[k]) + " (" +
                cp437ToUtf8(storedField(result.at(positions[k]), byTitle ? 0 : 1)) + ")";
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// The refusal of every bad row: one line when there is one, else each row's
// line (the first 20) and a last one that counts them.
[[noreturn]] void refuseRows(const std::string& name, const std::vector<std::string>& problems,
                             const std::string& counted = "bad rows") {
  if (problems.size() == 1) throw Refusal{name + " " + problems[0] + "; nothing added"};
  std::string text;
  for (std::size_t k = 0; k < problems.size() && k < kProblemsShown; ++k) {
    text += name + " " + problems[k] + "\ntpk320: ";
  }
  if (problems.size() > kProblemsShown) {
    text += "and " + std::to_string(problems.size() - kProblemsShown) + " more\ntpk320: ";
  }
  throw Refusal{text + name + ": " + std::to_string(problems.size()) + " " + counted +
                "; nothing added"};
}

std::optional<char> separatorOf(std::string_view word) {
  if (word == "," || word == "comma") return ',';
  if (word == ";" || word == "semicolon") return ';';
  if (word == "\t" || word == "tab" || word == "\\t") return '\t';
  return std::nullopt;
}

Mode modeOf(const ToolRequest& request) {
  if (request.has("--replace") && request.has("--update")) {
    throw Refusal{"--replace and --update cannot go together", kUsageError};
  }
  return request.has("--replace")  ? Mode::replace
         : request.has("--update") ? Mode::update
                                   : Mode::append;
}

// How the file is to be read, as the command line asks; Refusal (a usage
// error) for what the format does not take.
ImportOptions optionsOf(const ToolRequest& request, const ImportFormat& format) {
  ImportOptions options;
  if (!request.has("--separator")) return options;
  // Only a CSV file has a separator to choose.
  if (format.name != "csv") {
    throw Refusal{"--separator goes with --import csv only: " + std::string(format.kind) +
                      " has no separator",
                  kUsageError};
  }
  const std::string& word = request.flags.find("--separator")->second;
  const std::optional<char> separator = separatorOf(word);
  if (!separator) {
    throw Refusal{"--separator takes \",\", \";\" or tab, not \"" + quotedText(word) + "\"",
                  kUsageError};
  }
  options.separator = *separator;
  return options;
}

// A tape number shorter than its field with blanks at its ends (" 7" from a
// spreadsheet) without them, so that the fill in front makes it "007" as the
// entry form would; one that fills the field (" 7 ", "0 7") stays as it is,
// as every export writes it.
std::string tapeWithoutBlanks(const std::string& cell) {
  const auto characters = std::count_if(cell.begin(), cell.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  });
  if (characters >= kTapeNumberField.width) return cell;
  const std::size_t first = cell.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

// The movies of the file's rows, each read and checked on its own first, so
// that every bad row is named: the movies, and the problems of the others.
struct FileRows {
  std::vector<FileMovie> movies;
  std::vector<std::string> problems;
};

FileRows readRows(const ImportTable& table, const std::vector<std::size_t>& columnField) {
  FileRows read;
  for (const ImportRow& importRow : table.rows) {
    const std::vector<std::string>& cells = importRow.cells;
    const std::string row = table.rowWord + " " + std::to_string(importRow.number) + ": ";
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) {
      continue;  // an empty line
    }
    if (cells.size() > columnField.size()) {
      read.problems.push_back(row + std::to_string(cells.size()) +
                              " fields, more than the header's " +
                              std::to_string(columnField.size()));
      continue;
    }
    MovieFields fields;
    for (std::size_t c = 0; c < cells.size(); ++c) fields[columnField[c]] = cells[c];
    fields[0] = tapeWithoutBlanks(fields[0]);
    BuiltRecord built = buildRecord(fields, static_cast<int>(read.movies.size()) + 1);
    if (!built.record) {
      read.problems.push_back(row + built.refusal);
      continue;
    }
    if (const std::string loss = fillLoss(fields, *built.record); !loss.empty()) {
      read.problems.push_back(row + printableText(loss));
      continue;
    }
    read.movies.push_back({importRow.number, fields, std::move(*built.record)});
  }
  return read;
}

// The new list and what the import does to the old one.
struct Outcome {
  MovieLibrary result;
  std::vector<bool> touched;  // by the result's position: added or changed
  std::vector<bool> kept;     // by the old list's position: matched by a row
  std::vector<std::string> added;
  std::vector<std::string> changed;
  int unchanged = 0;
  std::vector<std::string> problems;  // the first row that does not fit
};

// Why the movie at `position` of the new list does not fit, or "": the
// capacity and the limit of 999 movies, counted over the whole new list in
// its order, so that no order of the rows passes them.
std::string capacityProblem(int position, Mode mode, const MovieLibrary& library, char drive) {
  const int held = library.totalCount();
  if (position > kRecordLimit) {
    return "more than " + std::to_string(kRecordLimit) +
           " movies: the program adds movies only while it holds fewer than " +
           std::to_string(kRecordLimit) + ", whatever MTOT.MAX says (capacity " +
           std::to_string(library.capacity) + ", " + std::to_string(held) + " movies held)";
  }
  if (position <= library.capacity) return {};
  if (mode == Mode::replace) {
    return "more movies than the capacity of " + driveName(drive) + " (" +
           std::to_string(library.capacity) + "; tpk320 --capacity N " + drive + " raises it)";
  }
  return "the collection is full (capacity " + std::to_string(library.capacity) + ", " +
         std::to_string(held) + " movies held)";
}

// A matched row written over its movie: in place, or in the file's order
// under --replace.
void changeMovie(Outcome& outcome, const Landing& landing, const MovieLibrary& library, Mode mode) {
  const MovieRecord& old = library.at(*landing.matched);
  outcome.kept[static_cast<std::size_t>(*landing.matched)] = true;
  // A blank title is numbered by the movie's position in the new list.
  const int position = mode == Mode::replace ? outcome.result.totalCount() + 1 : *landing.matched;
  const MovieRecord fresh = buildRecord(landing.movie->fields, position).record.value();
  const std::vector<std::size_t> fields = changedFields(old, fresh);
  const MovieRecord now = patched(old, fresh, fields);
  if (fields.empty()) {
    ++outcome.unchanged;
  } else {
    outcome.changed.push_back("changed  " + movieName(old) + "  " + changeText(old, fresh, fields));
  }
  if (mode == Mode::replace) {
    outcome.result.append(now);
    outcome.touched.push_back(!fields.empty());
  } else {
    outcome.result.at(*landing.matched) = now;
    outcome.touched[static_cast<std::size_t>(*landing.matched)] = !fields.empty();
  }
}

Outcome applyRows(const std::vector<Landing>& landings, const MovieLibrary& library, Mode mode,
                  const ImportTable& table, char drive) {
  const int held = library.totalCount();
  Outcome outcome;
  outcome.result.capacity = library.capacity;
  outcome.kept.assign(static_cast<std::size_t>(held) + 1, false);
  outcome.touched.assign(1, false);
  if (mode != Mode::replace) {
    for (int position = 1; position <= held; ++position)
      outcome.result.append(library.at(position));
    outcome.touched.assign(static_cast<std::size_t>(held) + 1, false);
  }
  for (const Landing& landing : landings) {
    const FileMovie& movie = *landing.movie;
    if (mode == Mode::replace || !landing.matched) {
      const std::string problem =
          capacityProblem(outcome.result.totalCount() + 1, mode, library, drive);
      if (!problem.empty()) {
        if (outcome.problems.empty()) {
          outcome.problems.push_back(table.rowWord + " " + std::to_string(movie.row) + ": " +
                                     problem);
        }
        continue;
      }
    }
    if (landing.matched) {
      changeMovie(outcome, landing, library, mode);
      continue;
    }
    const MovieRecord fresh =
        buildRecord(movie.fields, outcome.result.totalCount() + 1).record.value();
    outcome.result.append(fresh);
    outcome.touched.push_back(true);
    outcome.added.push_back(mode == Mode::append ? movieLine(storedFields(fresh))
                                                 : "added    " + movieLine(storedFields(fresh)));
  }
  return outcome;
}

// Refuses the import when a row is bad: every problem in the order of the
// rows, each beginning with its row's number.
void refuseBadRows(const std::string& name, const std::string& rowWord,
                   std::vector<std::string> problems) {
  if (problems.empty()) return;
  const std::size_t skip = rowWord.size() + 1;
  std::stable_sort(problems.begin(), problems.end(),
                   [skip](const std::string& a, const std::string& b) {
                     return std::stoi(a.substr(skip)) < std::stoi(b.substr(skip));
                   });
  refuseRows(name, problems);
}

std::vector<std::string> removedMovies(const MovieLibrary& library, const Outcome& outcome) {
  std::vector<std::string> removed;
  for (int position = 1; position <= library.totalCount(); ++position) {
    if (!outcome.kept[static_cast<std::size_t>(position)]) {
      removed.push_back("removed  " + movieLine(storedFields(library.at(position))));
    }
  }
  return removed;
}

// The last line of the report: how many movies the import adds (changes,
// removes) and what the drive holds after it.
std::string totalsLine(Mode mode, bool dryRun, char drive, const MovieLibrary& library,
                       const Outcome& outcome, std::size_t removed, bool changes) {
  const int held = library.totalCount();
  if (mode == Mode::append) {
    return movieCount(outcome.added.size()) + (dryRun ? " would be added to " : " added to ") +
           driveName(drive) + " (" + std::to_string(dryRun ? held : outcome.result.totalCount()) +
           " held, capacity " + std::to_string(library.capacity) + ")";
  }
  return std::to_string(outcome.added.size()) + " added, " +
         std::to_string(outcome.changed.size()) + " changed, " +
         (mode == Mode::replace ? std::to_string(removed) + " removed, " : "") +
         std::to_string(outcome.unchanged) + " unchanged; " + driveName(drive) +
         (dryRun ? " would hold " : " holds ") +
         movieCount(static_cast<std::size_t>(changes ? outcome.result.totalCount() : held)) +
         " (capacity " + std::to_string(library.capacity) + ")";
}

void printLines(std::ostream& out, std::initializer_list<const std::vector<std::string>*> groups) {
  for (const std::vector<std::string>* lines : groups) {
    for (const std::string& line : *lines) out << line << '\n';
  }
}

}  // namespace

int runImport(const ToolRequest& request, ToolMachine& machine) {
  const Mode mode = modeOf(request);
  const ImportFormat& format = *findImportFormat(request.format);
  const ImportOptions options = optionsOf(request, format);
  const std::string name = printableText(request.argument);
  const ImportTable table = format.read(
      readInputFile(request.argument, machine.in, format.largest, format.kind, format.tooLarge),
      options);
  if (!table.problems.empty()) refuseRows(name, table.problems, table.problemWord);
  if (!table.hasHeader) throw Refusal{name + " holds no header row; nothing added"};
  const FileRows rows = readRows(table, headerFields(name, table.header));

  if (!request.dryRun()) holdDrive(machine, request.drive);
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  std::vector<Landing> landings;
  if (mode == Mode::append) {
    for (const FileMovie& movie : rows.movies) landings.push_back({&movie, std::nullopt});
  } else {
    landings = matchRows(rows.movies, library);
  }
  Outcome outcome = applyRows(landings, library, mode, table, request.drive);
  std::vector<std::string> problems = rows.problems;
  problems.insert(problems.end(), outcome.problems.begin(), outcome.problems.end());
  refuseBadRows(name, table.rowWord, std::move(problems));

  const std::vector<std::string> removed =
      mode == Mode::replace ? removedMovies(library, outcome) : std::vector<std::string>{};
  const std::vector<std::string> duplicates =
      createdDuplicates(library, outcome.result, outcome.touched);
  const bool changes = !outcome.added.empty() || !outcome.changed.empty() || !removed.empty();
  // The report: in a dry run each movie the import would add, change or
  // remove; then the duplicates it would make and the totals.
  const std::string totals =
      totalsLine(mode, request.dryRun(), request.drive, library, outcome, removed.size(), changes);
  if (request.dryRun()) {
    printLines(machine.out, {&outcome.added, &outcome.changed, &removed, &duplicates});
    machine.out << totals << "; nothing written\n";
    return kToolDone;
  }
  if (changes) {
    saveCollection(machine.drives, request.drive, outcome.result);
    machine.written = "the import was written to " + driveName(request.drive);
  }
  if (mode != Mode::append) printLines(machine.out, {&outcome.added, &outcome.changed, &removed});
  printLines(machine.out, {&duplicates});
  machine.out << totals << '\n';
  return kToolDone;
}

}  // namespace marqueon
