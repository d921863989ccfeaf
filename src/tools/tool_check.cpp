// --check: duplicate tape numbers and titles, and records that the screens
// would show oddly; exit code 1 when it finds any.
#include <algorithm>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "platform/code_page_437.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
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

using Groups = std::unordered_map<std::string, std::vector<int>>;

// The groups of more than one movie, in the order of their keys. A hash map
// keeps the count linear in the records; only the duplicates are sorted.
std::vector<std::pair<std::string, std::vector<int>>> duplicates(Groups& groups) {
  std::vector<std::pair<std::string, std::vector<int>>> found;
  for (auto& [key, positions] : groups) {
    if (positions.size() > 1) found.emplace_back(key, std::move(positions));
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return found;
}

}  // namespace

int runCheck(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  std::vector<std::string> findings;
  Groups tapes;
  Groups titles;
  tapes.reserve(static_cast<std::size_t>(library.totalCount()));
  titles.reserve(static_cast<std::size_t>(library.totalCount()));
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    tapes[std::string(record.field(kTapeNumberField.first, kTapeNumberField.width))].push_back(
        position);
    const auto fields = storedFields(record);
    std::string title = folded(fields[1]);
    title.erase(title.find_last_not_of(' ') + 1);
    titles[title].push_back(position);
  }
  for (const auto& [tape, positions] : duplicates(tapes)) {
    if (isBlank(tape)) continue;
    findings.push_back("duplicate tape number " + cp437ToUtf8(tape) + ": movies " +
                       movieNames(positions, library, 1));
  }
  for (const auto& [title, positions] : duplicates(titles)) {
    if (title.empty()) continue;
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

}  // namespace marqueon
