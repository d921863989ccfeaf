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
    text += std::to_string(position) + " (" +
            cp437ToUtf8(storedField(library.at(position), shown)) + ")";
  }
  return text;
}

// The movies that share a key, found in one pass over the list. The keys are
// the fields in place in the records (a title without its fill and trailing
// blanks, compared and hashed with its case folded), and a key keeps a list
// only once a second movie shares it, so the work per record stays the same
// however long the list is.
class Groups {
 public:
  Groups(bool foldCase, std::size_t records)
      : foldCase_(foldCase), keys_(records, Hash{foldCase}, Equal{foldCase}) {}

  void add(std::string_view key, int position) {
    auto [entry, fresh] = keys_.try_emplace(key, position, std::vector<int>{});
    if (!fresh) entry->second.second.push_back(position);
  }

  // The groups of more than one movie, in the order of their folded keys,
  // each with its positions in order.
  std::vector<std::pair<std::string, std::vector<int>>> duplicates() const {
    std::vector<std::pair<std::string, std::vector<int>>> found;
    for (const auto& [key, group] : keys_) {
      if (group.second.empty()) continue;
      std::vector<int> positions{group.first};
      positions.insert(positions.end(), group.second.begin(), group.second.end());
      found.emplace_back(foldCase_ ? folded(key) : std::string(key), std::move(positions));
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  struct Hash {
    bool foldCase;
    std::size_t operator()(std::string_view key) const {
      std::size_t hash = 14695981039346656037u;  // FNV-1a
      for (char c : key) {
        hash = (hash ^ static_cast<unsigned char>(foldCase ? foldedLetter(c) : c)) * 1099511628211u;
      }
      return hash;
    }
  };
  struct Equal {
    bool foldCase;
    bool operator()(std::string_view a, std::string_view b) const {
      if (!foldCase) return a == b;
      return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                        [](char x, char y) { return foldedLetter(x) == foldedLetter(y); });
    }
  };
  bool foldCase_;
  // The first movie with the key, and the others.
  std::unordered_map<std::string_view, std::pair<int, std::vector<int>>, Hash, Equal> keys_;
};

std::string_view trimmedTitle(const MovieRecord& record) {
  std::string_view title = storedField(record, 1);
  const std::size_t end = title.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : title.substr(0, end + 1);
}

}  // namespace

int runCheck(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  std::vector<std::string> findings;
  const auto records = static_cast<std::size_t>(library.totalCount());
  Groups tapes(false, records);
  Groups titles(true, records);
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    tapes.add(storedField(record, 0), position);
    titles.add(trimmedTitle(record), position);
  }
  for (const auto& [tape, positions] : tapes.duplicates()) {
    if (isBlank(tape)) continue;
    findings.push_back("duplicate tape number " + cp437ToUtf8(tape) + ": movies " +
                       movieNames(positions, library, 1));
  }
  for (const auto& [title, positions] : titles.duplicates()) {
    if (title.empty()) continue;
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
    if (isBlank(storedField(record, 0))) findings.push_back(movie() + "blank tape number");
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
  for (const std::string& line : findings) machine.out << line << '\n';
  return findings.empty() ? kToolDone : kToolRefused;
}

}  // namespace marqueon
