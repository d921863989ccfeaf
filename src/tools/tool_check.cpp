// --check: duplicate tape numbers and titles, records that the screens
// would show oddly, the tape numbers and run times that --stats cannot
// count as such, and the conflict copies of MOVIES.TPK that a sync tool
// left beside it, not merged yet; exit code 1 when it finds any.
#include <algorithm>
#include <ostream>
#include <vector>

#include "library/collection_stats.h"
#include "library/movie_duplicates.h"
#include "platform/code_page_437.h"
#include "platform/outside_text.h"
#include "tools/collection_tools.h"
#include "tools/conflict_merge.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// Loads the drive's movies and gathers findings in a fixed order: shared tape numbers, shared
// titles, then each movie's own blank tape number and control characters. Nothing is printed until
// the scan ends, and the exit code depends only on whether the list is empty.
bool isBlank(std::string_view text) {
  // An empty text also counts as blank; a tab does not.
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Positions count from 1, and shown is a field index. Callers pass the field that the group does
// not share, so movies 3 and 7 with one tape number read "3 (Jaws), 7 (Alien)".
std::string movieNames(const std::vector<int>& positions, const MovieLibrary& library,
                       std::size_t shown) {
  std::string text;
  for (int position : positions) {
    if (!text.empty()) text += ", ";
    text += std::to_string(position) + " (" +
            cp437ToUtf8(storedField(library.at(position), shown)) + ")";
  }
  return text;
}

}  // namespace

int runCheck(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  std::vector<std::string> findings;
  const DuplicateMovies duplicates = findDuplicates(library);
  for (const std::vector<int>& positions : duplicates.tapeNumbers) {
    findings.push_back("duplicate tape number " +
                       cp437ToUtf8(storedField(library.at(positions[0]), 0)) + ": movies " +
                       movieNames(positions, library, 1));
  }
  for (const std::vector<int>& positions : duplicates.titles) {
    findings.push_back("duplicate title \"" +
                       cp437ToUtf8(storedField(library.at(positions[0]), 1)) + "\": movies " +
                       movieNames(positions, library, 0));
  }
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    // The movie as a finding names it, made only for a finding.
    const auto movie = [&] {
      return "movie " + std::to_string(position) + " (" + cp437ToUtf8(storedField(record, 0)) +
             " " + cp437ToUtf8(storedField(record, 1)) + "): ";
    };
    // The odd records that --stats counts: a tape number that is no number
    // and a run time that does not read.
    const std::string_view tape = storedField(record, 0);
    if (isBlank(tape)) {
      findings.push_back(movie() + "blank tape number");
    } else if (!std::all_of(tape.begin(), tape.end(),
                            [](char c) { return c >= '0' && c <= '9'; })) {
      findings.push_back(movie() + "a tape number that is not all digits");
    }
    const std::string_view runTime = storedField(record, 3);
    if (!isBlank(runTime) && !runTimeMinutes(runTime)) {
      findings.push_back(movie() + "a run time that does not read as hours:minutes or minutes: \"" +
                         cp437ToUtf8(runTime) + "\"");
    }
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      const std::string_view field = record.field(kFieldColumns[i].first, kFieldColumns[i].width);
      const bool odd = std::any_of(field.begin(), field.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      });
      if (odd) {
        findings.push_back(movie() + "a control character in the " + std::string(kFieldLabels[i]));
      }
    }
  }
  for (const std::string& name : conflictCopyNames(machine, request.drive)) {
    findings.push_back("conflict copy not merged: " + printableText(name) +
                       " (tpk320 --conflicts shows it, tpk320 --merge NAME merges it)");
  }
  for (const std::string& line : findings) machine.out << line << '\n';
  return findings.empty() ? kToolDone : kToolRefused;
}

}  // namespace marqueon
