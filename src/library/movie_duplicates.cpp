#include "library/movie_duplicates.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "library/movie_fields.h"

namespace marqueon {

namespace {

// The movies that share a key. The keys are the fields in place in the
// records, hashed and compared with their case folded where asked, and a key
// keeps a list only once a second movie shares it.
class Groups {
 public:
  Groups(bool foldCase, std::size_t records)
      : foldCase_(foldCase), keys_(records, Hash{foldCase}, Equal{foldCase}) {}

  void add(std::string_view key, int position) {
    auto [entry, fresh] = keys_.try_emplace(key, position, std::vector<int>{});
    if (!fresh) entry->second.second.push_back(position);
  }

  // The groups of more than one movie, in the order of their keys.
  std::vector<std::vector<int>> duplicates() const {
    std::vector<std::pair<std::string, std::vector<int>>> found;
    for (const auto& [key, group] : keys_) {
      if (group.second.empty()) continue;
      std::vector<int> positions{group.first};
      positions.insert(positions.end(), group.second.begin(), group.second.end());
      found.emplace_back(foldCase_ ? folded(key) : std::string(key), std::move(positions));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::vector<int>> groups;
    groups.reserve(found.size());
    for (auto& [key, positions] : found) groups.push_back(std::move(positions));
    return groups;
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

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view trimmedTitle(const MovieRecord& record) {
  const std::string_view title = storedField(record, 1);
  const std::size_t end = title.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : title.substr(0, end + 1);
}

}  // namespace

DuplicateMovies findDuplicates(const MovieLibrary& library) {
  const auto records = static_cast<std::size_t>(library.totalCount());
  Groups tapes(false, records);
  Groups titles(true, records);
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    if (const std::string_view tape = storedField(record, 0); !isBlank(tape)) {
      tapes.add(tape, position);
    }
    if (const std::string_view title = trimmedTitle(record); !title.empty()) {
      titles.add(title, position);
    }
  }
  return {tapes.duplicates(), titles.duplicates()};
}

}  // namespace marqueon
