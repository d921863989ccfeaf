#include "library/collection_changes.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "library/library_files.h"
#include "library/movie_library.h"

namespace marqueon {

namespace {

// The fields as the history names them.
constexpr std::array<std::string_view, kFieldCount> kChangeLabels = {
    "tape", "title", "rating", "run time", "category", "on loan to"};

// Indexes into MovieFields, in the order of kChangeLabels.
constexpr std::size_t kTape = 0;
constexpr std::size_t kTitle = 1;

// One file's bytes as the only file of a drive, for the load's own rules.
class OneFile final : public Drives {
 public:
  explicit OneFile(std::string_view bytes) : bytes_(bytes) {}
  // Drive and name are ignored: whatever file the load asks for, it gets these bytes, cut at
  // limit.
  std::string readFile(char, std::string_view, std::size_t limit) override {
    return std::string(bytes_.substr(0, limit));
  }
  std::unique_ptr<WritableFile> openForWriting(char, std::string_view) override {
    throw RuntimeError(kPermissionDenied);
  }

 private:
  // A view, so the bytes must outlive this object; in moviesOfFile they do.
  std::string_view bytes_;
};

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The movies on one side not paired yet, by their index.
struct Side {
  const std::vector<MovieFields>& movies;
  std::vector<bool> paired;
  explicit Side(const std::vector<MovieFields>& list) : movies(list), paired(list.size()) {}
};

// A key of a movie (some of its fields) as views of the movie's own text.
template <std::size_t N>
using FieldViews = std::array<std::string_view, N>;

struct ViewsHash {
  template <std::size_t N>
  std::size_t operator()(const FieldViews<N>& views) const noexcept {
    std::size_t hash = 0;
    for (std::string_view view : views) {
      hash = hash * 1000003u ^ std::hash<std::string_view>{}(view);
    }
    return hash;
  }
};

// Pairs the unpaired movies whose KEY agrees, the k-th of one side with the
// k-th of the other; with `uniqueOnly`, only keys that one movie on each side
// holds. Which pairs are made does not depend on the order the keys are
// visited in, so the keys are looked up by their hash.
template <class Key>
void pairBy(Side& before, Side& after, std::vector<std::pair<std::size_t, std::size_t>>& pairs,
            Key key, bool uniqueOnly) {
  using KeyType = decltype(key(before.movies[0]));
  std::unordered_map<KeyType, std::vector<std::size_t>, ViewsHash> waiting;
  for (std::size_t i = 0; i < before.movies.size(); ++i) {
    if (!before.paired[i]) waiting[key(before.movies[i])].push_back(i);
  }
  if (waiting.empty()) return;
  std::unordered_map<KeyType, std::vector<std::size_t>, ViewsHash> arriving;
  for (std::size_t j = 0; j < after.movies.size(); ++j) {
    if (!after.paired[j]) arriving[key(after.movies[j])].push_back(j);
  }
  for (auto& [value, news] : arriving) {
    auto found = waiting.find(value);
    if (found == waiting.end()) continue;
    std::vector<std::size_t>& olds = found->second;
    if (uniqueOnly && (olds.size() != 1 || news.size() != 1)) continue;
    for (std::size_t k = 0; k < olds.size() && k < news.size(); ++k) {
      before.paired[olds[k]] = true;
      after.paired[news[k]] = true;
      pairs.emplace_back(olds[k], news[k]);
    }
  }
}

// The movies the two sides share at their start, in place, pair with each
// other: each is the first of its equals on both sides, which is what
// pairing equal movies would give them.
void pairCommonStart(Side& before, Side& after,
                     std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
  const std::size_t shorter = std::min(before.movies.size(), after.movies.size());
  for (std::size_t i = 0; i < shorter && before.movies[i] == after.movies[i]; ++i) {
    before.paired[i] = true;
    after.paired[i] = true;
    pairs.emplace_back(i, i);
  }
}

// The movies the two sides share at their end, in place, pair with each
// other too when that is what pairing equal movies would give them: when
// each movie between the shared start and end that equals one of the end
// has as many equals between them on the one side as on the other. Looked
// at only when few movies lie between (one edit, an addition, a deletion).
void pairCommonEnd(Side& before, Side& after,
                   std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
  constexpr std::size_t kMostBetween = 16;
  const std::vector<MovieFields>& old = before.movies;
  const std::vector<MovieFields>& now = after.movies;
  std::size_t start = 0;
  while (start < old.size() && start < now.size() && before.paired[start] && after.paired[start]) {
    ++start;
  }
  std::size_t shared = 0;
  while (start + shared < old.size() && start + shared < now.size() &&
         old[old.size() - 1 - shared] == now[now.size() - 1 - shared]) {
    ++shared;
  }
  if (shared == 0) return;
  const std::size_t oldEnd = old.size() - shared;
  const std::size_t nowEnd = now.size() - shared;
  if ((oldEnd - start) + (nowEnd - start) > kMostBetween) return;
  auto countBetween = [start](const std::vector<MovieFields>& movies, std::size_t end,
                              const MovieFields& movie) {
    return std::count(movies.begin() + static_cast<long>(start),
                      movies.begin() + static_cast<long>(end), movie);
  };
  auto balanced = [&](const MovieFields& movie) {
    if (countBetween(old, oldEnd, movie) == countBetween(now, nowEnd, movie)) return true;
    return std::find(old.begin() + static_cast<long>(oldEnd), old.end(), movie) == old.end();
  };
  for (std::size_t i = start; i < oldEnd; ++i) {
    if (!balanced(old[i])) return;
  }
  for (std::size_t j = start; j < nowEnd; ++j) {
    if (!balanced(now[j])) return;
  }
  for (std::size_t k = 0; k < shared; ++k) {
    before.paired[oldEnd + k] = true;
    after.paired[nowEnd + k] = true;
    pairs.emplace_back(oldEnd + k, nowEnd + k);
  }
}

void appendFields(std::string& line, const MovieFields& fields) {
  std::string separator = "  ";
  // Starts behind the title, since describeChange has already written tape number and title.
  for (std::size_t i = kTitle + 1; i < fields.size(); ++i) {
    if (fields[i].empty()) continue;
    line += separator;
    line += std::string(kChangeLabels[i]) + ": " + quoted(fields[i]);
    separator = ", ";
  }
}

}  // namespace

std::string_view kindName(MovieChange::Kind kind) {
  switch (kind) {
    case MovieChange::Kind::added:
      return "added";
    case MovieChange::Kind::removed:
      return "removed";
    case MovieChange::Kind::changed:
      break;
  }
  return "changed";
}

std::vector<MovieRecord> recordsOfFile(std::string_view bytes) {
  std::vector<MovieRecord> records;
  if (bytes.empty()) return records;
  OneFile file(bytes);
  MovieLibrary library;
  try {
    readCollectionFile(library, DataFiles{file, 'A', nullptr});
  } catch (const RuntimeError& error) {
    // A file with no count line has no movies either.
    if (error.number() != kInputPastEnd) throw;
    return records;
  }
  records.reserve(static_cast<std::size_t>(library.totalCount()));
  for (int position = 1; position <= library.totalCount(); ++position) {
    records.push_back(library.at(position));
  }
  return records;
}

std::vector<MovieFields> moviesOfFile(std::string_view bytes) {
  std::vector<MovieFields> movies;
  const std::vector<MovieRecord> records = recordsOfFile(bytes);
  movies.reserve(records.size());
  for (const MovieRecord& record : records) movies.push_back(exportedFields(record));
  return movies;
}

std::vector<std::optional<std::size_t>> pairMovies(const std::vector<MovieFields>& before,
                                                   const std::vector<MovieFields>& after) {
  Side old(before);
  Side now(after);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  pairCommonStart(old, now, pairs);
  pairCommonEnd(old, now, pairs);
  pairBy(
      old, now, pairs,
      [](const MovieFields& m) {
        FieldViews<kFieldCount> views;
        for (std::size_t i = 0; i < views.size(); ++i) views[i] = m[i];
        return views;
      },
      false);
  pairBy(
      old, now, pairs,
      [](const MovieFields& m) {
        return FieldViews<2>{m[kTape], m[kTitle]};
      },
      false);
  pairBy(
      old, now, pairs, [](const MovieFields& m) { return FieldViews<1>{m[kTape]}; }, true);
  pairBy(
      old, now, pairs, [](const MovieFields& m) { return FieldViews<1>{m[kTitle]}; }, true);
  std::vector<std::optional<std::size_t>> pairedWith(after.size());
  for (const auto& [i, j] : pairs) pairedWith[j] = i;
  return pairedWith;
}

std::vector<MovieChange> changesBetween(const std::vector<MovieFields>& before,
                                        const std::vector<MovieFields>& after) {
  const std::vector<std::optional<std::size_t>> pairedWith = pairMovies(before, after);
  std::vector<bool> kept(before.size());
  std::vector<MovieChange> changes;
  for (std::size_t j = 0; j < after.size(); ++j) {
    if (!pairedWith[j]) {
      changes.push_back({MovieChange::Kind::added, {}, after[j]});
      continue;
    }
    kept[*pairedWith[j]] = true;
    // Equal movies are no change.
    if (before[*pairedWith[j]] != after[j]) {
      changes.push_back({MovieChange::Kind::changed, before[*pairedWith[j]], after[j]});
    }
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!kept[i]) changes.push_back({MovieChange::Kind::removed, before[i], {}});
  }
  return changes;
}

std::string describeChange(const MovieChange& change) {
  const std::string_view kind = kindName(change.kind);
  std::string line(kind);
  // Pads the kind to 9 columns, so tape numbers line up: two blanks after "changed", four after
  // "added". The longest kind has 7 letters, so the count stays positive.
  line.append(9 - kind.size(), ' ');
  // A changed movie is named by its old tape number and title; new ones show up among the changed
  // fields below.
  const MovieFields& movie = change.kind == MovieChange::Kind::added ? change.after : change.before;
  line += movie[kTape] + " " + movie[kTitle];
  if (change.kind != MovieChange::Kind::changed) {
    appendFields(line, movie);
    return line;
  }
  std::string separator = "  ";
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (change.before[i] == change.after[i]) continue;
    line += separator;
    line += std::string(kChangeLabels[i]) + ": " + quoted(change.before[i]) + " -> " +
            quoted(change.after[i]);
    separator = ", ";
  }
  return line;
}

}  // namespace marqueon
