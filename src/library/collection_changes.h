// The movies that one collection file adds, removes and changes against
// another. The records are paired by their tape number and title, then by the
// tape number where it is unique on both sides, then by the title where it is
// unique: a sort changes nothing, an edit is one change, and a record equal
// in every field to one on the other side is never a change.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/movie_fields.h"

namespace marqueon {

struct MovieChange {
  enum class Kind { added, removed, changed };
  Kind kind = Kind::changed;
  MovieFields before;  // removed and changed
  MovieFields after;   // added and changed
  bool operator==(const MovieChange&) const = default;
};

// "added", "removed", "changed".
std::string_view kindName(MovieChange::Kind kind);

// The movies of a collection file's bytes, in its order, read by the rules of
// the load; raises DamagedFile where the load refuses the file. An empty file
// holds none.
std::vector<MovieFields> moviesOfFile(std::string_view bytes);
// The same movies as the records that hold them.
std::vector<MovieRecord> recordsOfFile(std::string_view bytes);

// For each movie of AFTER, the index of the movie of BEFORE paired with it by
// the rules above (equal movies first), or nullopt for one that BEFORE lacks.
std::vector<std::optional<std::size_t>> pairMovies(const std::vector<MovieFields>& before,
                                                   const std::vector<MovieFields>& after);

// What turns BEFORE into AFTER: the changes and additions in the order of
// AFTER, then the removals in the order of BEFORE.
std::vector<MovieChange> changesBetween(const std::vector<MovieFields>& before,
                                        const std::vector<MovieFields>& after);

// The change as one line of text, without its time:
// "changed  011 Alien  on loan to: \"\" -> \"Kim\"",
// "added    012 Heat  rating: \"R\", run time: \"2:50\"".
std::string describeChange(const MovieChange& change);

}  // namespace marqueon
