// --import FORMAT FILE [--dry-run]: the rows of the file added to the
// collection as the add command would store them, or nothing at all.
#include <algorithm>
#include <ostream>
#include <vector>

#include "library/movie_library.h"
#include "platform/outside_text.h"
#include "tools/collection_tools.h"
#include "tools/import_formats.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// Which field each column of the header fills.
std::vector<std::size_t> headerFields(const std::string& name, const ImportRow& header) {
  std::vector<std::size_t> columnField;
  for (const std::string& heading : header.cells) {
    const auto found = std::find(kFieldNames.begin(), kFieldNames.end(), folded(heading));
    if (found == kFieldNames.end()) {
      throw Refusal{name + " row " + std::to_string(header.number) + ": unknown column \"" +
                    printableText(heading) +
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

}  // namespace

int runImport(const ToolRequest& request, ToolMachine& machine) {
  const ImportFormat& format = *findImportFormat(request.format);
  const std::string name = printableText(request.argument);
  const ImportTable table = format.read(
      readInputFile(request.argument, machine.in, format.largest, format.kind, format.tooLarge),
      ImportOptions{});
  if (!table.problems.empty()) {
    std::string lines;
    for (const std::string& problem : table.problems) {
      if (!lines.empty()) lines += "\ntpk320: ";
      lines += name + " " + problem;
    }
    throw Refusal{lines + "; nothing added"};
  }
  if (!table.hasHeader) throw Refusal{name + " holds no header row; nothing added"};
  const std::vector<std::size_t> columnField = headerFields(name, table.header);

  if (!request.dryRun()) holdDrive(machine, request.drive);
  MovieLibrary library = loadCollection(machine.drives, request.drive);
  const int held = library.totalCount();
  std::vector<std::string> added;
  std::vector<std::string> warnings;  // a dry run's rows that the import would refuse
  for (const ImportRow& importRow : table.rows) {
    const std::vector<std::string>& cells = importRow.cells;
    const std::string row = name + " row " + std::to_string(importRow.number) + ": ";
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
    if (position > kRecordLimit) {
      // The add command's own limit, whatever MTOT.MAX allows.
      throw Refusal{row + "more than " + std::to_string(kRecordLimit) +
                    " movies: the program adds movies only while it holds fewer than " +
                    std::to_string(kRecordLimit) + ", whatever MTOT.MAX says (capacity " +
                    std::to_string(library.capacity) + ", " + std::to_string(held) +
                    " movies held); nothing added"};
    }
    if (position > library.capacity) {
      throw Refusal{row + "the collection is full (capacity " + std::to_string(library.capacity) +
                    ", " + std::to_string(held) + " movies held); nothing added"};
    }
    BuiltRecord built = buildRecord(fields, position);
    if (!built.record) throw Refusal{row + built.refusal + "; nothing added"};
    if (const std::string loss = fillLoss(fields, *built.record); !loss.empty()) {
      if (!request.dryRun()) throw Refusal{row + printableText(loss) + "; nothing added"};
      warnings.push_back(row + "warning: " + printableText(loss));
      continue;
    }
    added.push_back(movieLine(storedFields(*built.record)));
    library.append(std::move(*built.record));
  }

  const std::string count = movieCount(added.size());
  if (request.dryRun()) {
    for (const std::string& line : added) machine.out << line << '\n';
    for (const std::string& line : warnings) machine.out << line << '\n';
    machine.out << count << " would be added to " << driveName(request.drive) << " (" << held
                << " held, capacity " << library.capacity << "); nothing written\n";
    return kToolDone;
  }
  if (!added.empty()) {
    saveCollection(machine.drives, request.drive, library);
    machine.written = "the import was written to " + driveName(request.drive);
  }
  machine.out << count << " added to " << driveName(request.drive) << " (" << library.totalCount()
              << " held, capacity " << library.capacity << ")\n";
  return kToolDone;
}

}  // namespace marqueon
