// The whole collection in memory: records at positions 1 to totalCount, in
// the order of the file (or of the last sort), with two counters. liveCount
// counts the records not marked deleted; between commands no record is
// marked and totalCount equals liveCount.
#pragma once

#include <vector>

#include "library/movie_record.h"

namespace marqueon {

class MovieLibrary {
 public:
  // The number of records the list can hold (from MTOT.MAX).
  int capacity = 0;
  // The records held, marked ones included.
  int totalCount = 0;
  // The records held that are not marked deleted.
  int liveCount = 0;

  // Makes room for positions 1 to `newCapacity` and sets capacity. The list
  // never shrinks below the records it holds.
  void sizeFor(int newCapacity);

  // The record at a position from 1 to the room made (at least totalCount).
  MovieRecord& at(int position);
  const MovieRecord& at(int position) const;

  // Puts the record at position totalCount + 1 and counts it in both
  // counters (a record that already carries the deletion mark only in
  // totalCount, so liveCount stays the number of unmarked records); grows
  // the room when needed.
  void append(MovieRecord record);

  // Writes "^^^" over columns 1-3 and "^" over column 4 of the record at the
  // position (1 to totalCount) and lowers liveCount (once: marking a marked
  // record again changes no counter).
  void markDeleted(int position);

  // Drops the marked records; the others keep their order at positions 1 to
  // liveCount, and totalCount becomes liveCount.
  void compact();

  // Room for records (positions 1 to slots()).
  int slots() const { return static_cast<int>(records_.size()); }

 private:
  std::vector<MovieRecord> records_;
};

}  // namespace marqueon
