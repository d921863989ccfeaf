// The three-way merge of two collections that both grew from one file: the
// version this run read (the ancestor), the list this run is about to save
// (ours) and the file found on the drive (theirs, changed elsewhere). Movies
// are paired as the history pairs them (tape number and title, then a tape
// number unique on both sides, then a unique title), each side against the
// ancestor; a movie is changed field by field:
// - a change made on one side only is kept, additions and removals alike (a
//   movie removed on one side and untouched on the other stays removed);
// - a field changed on both sides to different values takes ours, and the
//   other value is reported;
// - a movie removed on one side and edited on the other stays, with the edit,
//   and the removal is reported;
// - the same movie added on both sides is one movie.
// The merged order is theirs, then ours additions in our order (as the add
// command appends them).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/collection_changes.h"
#include "library/library_files.h"
#include "library/movie_fields.h"
#include "library/movie_record.h"

namespace marqueon {

// A field changed on both sides to different values: ours is written.
struct FieldConflict {
  MovieFields ancestor;  // the movie as both sides had it
  MovieFields ours;      // the merged movie keeps ours in `field`
  MovieFields theirs;
  std::size_t field = 0;  // 0 to 5, as kFieldNames
  bool operator==(const FieldConflict&) const = default;
};

// A movie removed on one side and edited on the other: it stays, edited.
struct RemovalOverruled {
  MovieFields removed;  // the movie as the removing side last had it
  MovieFields kept;     // the movie as the merge keeps it
  bool removedByUs = false;
  bool operator==(const RemovalOverruled&) const = default;
};

struct MergeReport {
  // What each side changed against the ancestor (as changesBetween says),
  // whether or not the merge keeps all of it.
  std::vector<MovieChange> ours;
  std::vector<MovieChange> theirs;
  std::vector<FieldConflict> conflicts;
  std::vector<RemovalOverruled> removals;
  // The merged list would hold more movies than the capacity (or the 999 of
  // the largest list) allows, and more than either side holds: the merge is
  // not to be written.
  bool tooLarge = false;
};

struct MergeResult {
  std::vector<MovieRecord> records;  // the merged list, none marked deleted
  MergeReport report;
};

// The merge described above; `capacity` is the list's (from MTOT.MAX). The
// records of the result are those of a side exactly wherever the merge takes
// the whole movie from one side, so every fill character stays.
MergeResult mergeCollections(const std::vector<MovieRecord>& ancestor,
                             const std::vector<MovieRecord>& ours,
                             const std::vector<MovieRecord>& theirs, int capacity);

// The conflict and the overruled removal as one line each:
// "011 Alien  on loan to: \"Kim\" written, \"Ann\" from elsewhere kept in the backup",
// "011 Alien  removed here, kept as edited elsewhere".
std::string describeConflict(const FieldConflict& conflict);
std::string describeRemoval(const RemovalOverruled& removal);

// The merge a save of the list gives the file it writes (WritableFile::
// setMerge): the list merged with the file found against the version it grew
// from, as bytes of the file, with one notice for each field written over,
// each removal overruled, and a merge too large to write (this run's list is
// then written) or a file that cannot be merged. The merged records go to
// MERGED each time, the list the next merge starts from; the save makes them
// the list once the file is in place.
ContentMerge saveMerge(const MovieLibrary& library, const DataFiles& files,
                       std::optional<std::vector<MovieRecord>>& merged);

// A collection file holding the records: the count line, then each record.
std::string collectionBytes(const std::vector<MovieRecord>& records);

}  // namespace marqueon
