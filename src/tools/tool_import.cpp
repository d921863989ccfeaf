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

// How the file is to be read, as the command line asks; Refusal (a usage
// error) for what the format does not take.
ImportOptions importOptions(const ToolRequest& request, const ImportFormat& format) {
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

}  // namespace

int runImport(const ToolRequest& request, ToolMachine& machine) {
  if (request.has("--replace") && request.has("--update")) {
    throw Refusal{"--replace and --update cannot go together", kUsageError};
  }
  const Mode mode = request.has("--replace")  ? Mode::replace
                    : request.has("--update") ? Mode::update
                                              : Mode::append;
  const ImportFormat& format = *findImportFormat(request.format);
  const ImportOptions options = importOptions(request, format);
  const std::string name = printableText(request.argument);
  const ImportTable table = format.read(
      readInputFile(request.argument, machine.in, format.largest, format.kind, format.tooLarge),
      options);
  if (!table.problems.empty()) refuseRows(name, table.problems, table.problemWord);
  if (!table.hasHeader) throw Refusal{name + " holds no header row; nothing added"};
  const std::vector<std::size_t> columnField = headerFields(name, table.header);

  // Every row read and checked on its own first, so that every bad one is named.
  std::vector<std::string> problems;
  std::vector<std::string> warnings;  // a dry run's rows that the import would refuse
  std::vector<FileMovie> movies;
  for (const ImportRow& importRow : table.rows) {
    const std::vector<std::string>& cells = importRow.cells;
    const std::string row = table.rowWord + " " + std::to_string(importRow.number) + ": ";
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) {
      continue;  // an empty line
    }
    if (cells.size() > columnField.size()) {
      problems.push_back(row + std::to_string(cells.size()) + " fields, more than the header's " +
                         std::to_string(columnField.size()));
      continue;
    }
    MovieFields fields;
    for (std::size_t c = 0; c < cells.size(); ++c) fields[columnField[c]] = cells[c];
    BuiltRecord built = buildRecord(fields, static_cast<int>(movies.size()) + 1);
    if (!built.record) {
      problems.push_back(row + built.refusal);
      continue;
    }
    if (const std::string loss = fillLoss(fields, *built.record); !loss.empty()) {
      if (request.dryRun()) {
        warnings.push_back(name + " " + row + "warning: " + printableText(loss));
      } else {
        problems.push_back(row + printableText(loss));
      }
      continue;
    }
    movies.push_back({importRow.number, fields, std::move(*built.record)});
  }

  if (!request.dryRun()) holdDrive(machine, request.drive);
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  const int held = library.totalCount();

  // The new list, and what each of its movies is to the old one.
  std::vector<Landing> landings;
  if (mode == Mode::append) {
    for (const FileMovie& movie : movies) landings.push_back({&movie, std::nullopt});
  } else {
    landings = matchRows(movies, library);
  }
  MovieLibrary result;
  result.capacity = library.capacity;
  std::vector<bool> kept(static_cast<std::size_t>(held) + 1, false);
  if (mode != Mode::replace) {
    for (int position = 1; position <= held; ++position) result.append(library.at(position));
  }
  std::vector<bool> touched(1, false);  // by the result's position
  if (mode != Mode::replace) touched.assign(static_cast<std::size_t>(held) + 1, false);
  std::vector<std::string> added;
  std::vector<std::string> changed;
  int unchanged = 0;
  bool full = false;
  for (const Landing& landing : landings) {
    const FileMovie& movie = *landing.movie;
    const std::string row = table.rowWord + " " + std::to_string(movie.row) + ": ";
    if (landing.matched) {
      const MovieRecord& old = library.at(*landing.matched);
      kept[static_cast<std::size_t>(*landing.matched)] = true;
      // A blank title is numbered by the movie's position in the new list.
      const int position = mode == Mode::replace ? result.totalCount() + 1 : *landing.matched;
      const MovieRecord fresh = buildRecord(movie.fields, position).record.value();
      const std::vector<std::size_t> fields = changedFields(old, fresh);
      const MovieRecord now = patched(old, fresh, fields);
      if (fields.empty()) {
        ++unchanged;
      } else {
        changed.push_back("changed  " + movieName(old) + "  " + changeText(old, fresh, fields));
      }
      if (mode == Mode::replace) {
        result.append(now);
        touched.push_back(!fields.empty());
      } else {
        result.at(*landing.matched) = now;
        touched[static_cast<std::size_t>(*landing.matched)] = !fields.empty();
      }
      continue;
    }
    const int position = result.totalCount() + 1;
    if (position > kRecordLimit || position > library.capacity) {
      if (!full) {
        full = true;
        if (position > kRecordLimit) {
          problems.push_back(row + "more than " + std::to_string(kRecordLimit) +
                             " movies: the program adds movies only while it holds fewer than " +
                             std::to_string(kRecordLimit) + ", whatever MTOT.MAX says (capacity " +
                             std::to_string(library.capacity) + ", " + std::to_string(held) +
                             " movies held)");
        } else if (mode == Mode::replace) {
          problems.push_back(row + "more movies than the capacity of " + driveName(request.drive) +
                             " (" + std::to_string(library.capacity) + "; tpk320 --capacity N " +
                             request.drive + " raises it)");
        } else {
          problems.push_back(row + "the collection is full (capacity " +
                             std::to_string(library.capacity) + ", " + std::to_string(held) +
                             " movies held)");
        }
      }
      continue;
    }
    const MovieRecord fresh = buildRecord(movie.fields, position).record.value();
    result.append(fresh);
    touched.push_back(true);
    added.push_back(mode == Mode::append ? movieLine(storedFields(fresh))
                                         : "added    " + movieLine(storedFields(fresh)));
  }
  if (!problems.empty()) {
    // In the order of the rows, each problem beginning with its row's number.
    const std::size_t skip = table.rowWord.size() + 1;
    std::stable_sort(problems.begin(), problems.end(),
                     [skip](const std::string& a, const std::string& b) {
                       return std::stoi(a.substr(skip)) < std::stoi(b.substr(skip));
                     });
    refuseRows(name, problems);
  }
  std::vector<std::string> removed;
  if (mode == Mode::replace) {
    for (int position = 1; position <= held; ++position) {
      if (!kept[static_cast<std::size_t>(position)]) {
        removed.push_back("removed  " + movieLine(storedFields(library.at(position))));
      }
    }
  }
  const std::vector<std::string> duplicates = createdDuplicates(library, result, touched);
  const bool changes = !added.empty() || !changed.empty() || !removed.empty();

  // The report: in a dry run each movie the import would add, change or
  // remove; then the duplicates it would make and the totals.
  const std::string drive = driveName(request.drive);
  std::string totals;
  if (mode == Mode::append) {
    totals = movieCount(added.size()) + (request.dryRun() ? " would be added to " : " added to ") +
             drive + " (" + std::to_string(request.dryRun() ? held : result.totalCount()) +
             " held, capacity " + std::to_string(library.capacity) + ")";
  } else {
    totals = std::to_string(added.size()) + " added, " + std::to_string(changed.size()) +
             " changed, " +
             (mode == Mode::replace ? std::to_string(removed.size()) + " removed, " : "") +
             std::to_string(unchanged) + " unchanged; " + drive +
             (request.dryRun() ? " would hold " : " holds ") +
             movieCount(static_cast<std::size_t>(changes ? result.totalCount() : held)) +
             " (capacity " + std::to_string(library.capacity) + ")";
  }
  if (request.dryRun()) {
    for (const std::vector<std::string>* lines :
         std::initializer_list<const std::vector<std::string>*>{&added, &changed, &removed,
                                                                &warnings, &duplicates}) {
      for (const std::string& line : *lines) machine.out << line << '\n';
    }
    machine.out << totals << "; nothing written\n";
    return kToolDone;
  }
  if (changes) {
    saveCollection(machine.drives, request.drive, result);
    machine.written = "the import was written to " + drive;
  }
  if (mode != Mode::append) {
    for (const std::vector<std::string>* lines :
         std::initializer_list<const std::vector<std::string>*>{&added, &changed, &removed}) {
      for (const std::string& line : *lines) machine.out << line << '\n';
    }
  }
  for (const std::string& line : duplicates) machine.out << line << '\n';
  machine.out << totals << '\n';
  return kToolDone;
}

}  // namespace marqueon
