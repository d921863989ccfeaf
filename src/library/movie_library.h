// The whole collection in memory: records at positions 1 to totalCount, in
// the order of the file (or of the last sort), with two counters. liveCount
// counts the records not marked deleted; between commands no record is
// marked and totalCount equals liveCount.
//
// The records are kept in one block; the list order is a table of places in
// that block, so records trade places by exchanging two entries of the table,
// never by copying their characters.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "library/movie_record.h"

namespace marqueon {

// The most movies a list holds, whatever MTOT.MAX says: the add command takes
// no movie past it and the first run accepts no larger capacity.
inline constexpr int kRecordLimit = 999;

class MovieLibrary {
 public:
  // Where a record is kept: its index in the block.
  using Place = std::uint32_t;

  // The number of records the list can hold (from MTOT.MAX).
  int capacity = 0;
  // The records held, marked ones included. The two counters change only
  // through the methods below.
  int totalCount() const { return totalCount_; }
  // The records held that are not marked deleted.
  int liveCount() const { return liveCount_; }

  // Sets capacity and makes room for that many records in the block; no
  // record is made until one is appended. The list never shrinks below the
  // records it holds.
  void sizeFor(int newCapacity);

  // The record at a position from 1 to totalCount (or to the last position
  // ever filled, which a compaction leaves behind as spare room).
  MovieRecord& at(int position);
  const MovieRecord& at(int position) const;

  // Puts the record at position totalCount + 1 and counts it in both
  // counters (a record that already carries the deletion mark only in
  // totalCount, so liveCount stays the number of unmarked records); grows
  // the room when needed.
  void append(const MovieRecord& record);

  // Takes back the record at position totalCount (the one appended last):
  // both counters drop by it, and its place stays as spare room for the next
  // append. Requires a record.
  void dropLast();

  // Holds no record any more; the places stay as spare room.
  void clear();

  // Takes the records as the whole list, in their order, and counts them. Their
  // block becomes the list's own, unless the list has made more room already.
  void takeRecords(std::vector<MovieRecord> records);
  // For a load that gathers the records before the list takes them: the
  // list's block with the room sizeFor made and no record in it, when the
  // list holds none (otherwise an empty vector). The list keeps no room
  // until takeRecords gives a block back.
  std::vector<MovieRecord> takeRoom();

  // The records at the two positions (1 to totalCount) trade places.
  void exchange(int a, int b);

  // Writes "^^^" over columns 1-3 and "^" over column 4 of the record at the
  // position (1 to totalCount) and lowers liveCount (once: marking a marked
  // record again changes no counter).
  void markDeleted(int position);

  // Drops the marked records; the others keep their order at positions 1 to
  // liveCount, and totalCount becomes liveCount.
  void compact();

  // Room for records: the capacity, or the records held when there are more.
  int slots() const;

  // For the sort, which reorders the list without a check per step: entry k
  // is the place in block() of the record at position k + 1, for positions 1
  // to totalCount. Permuting the entries reorders the records.
  std::span<Place> order() { return {order_.data(), static_cast<std::size_t>(totalCount_)}; }
  const MovieRecord* block() const { return block_.data(); }

 private:
  MovieRecord& recordAt(int position) {
    return block_[order_[static_cast<std::size_t>(position - 1)]];
  }
  const MovieRecord& recordAt(int position) const {
    return block_[order_[static_cast<std::size_t>(position - 1)]];
  }
  void requirePosition(int position, int last) const;

  int totalCount_ = 0;
  int liveCount_ = 0;
  std::vector<MovieRecord> block_;
  // Position p is block_[order_[p - 1]]; the entries after totalCount are
  // spare places that a compaction freed, taken again by the next appends.
  std::vector<Place> order_;
};

}  // namespace marqueon
