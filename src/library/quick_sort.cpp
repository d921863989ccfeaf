#include "library/quick_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <stdexcept>
#include <utility>

namespace marqueon {

namespace {

constexpr std::uint32_t kMultiplier = 0xFD43FD;  // 16598013
constexpr std::uint32_t kIncrement = 0xC39EC3;   // 12820163
constexpr std::uint32_t kStateMask = 0xFFFFFF;   // the state keeps 24 bits

// The key of a fixed place and length, compared eight bytes at a time as
// the numbers that keyWord makes of them.
template <std::size_t Offset, std::size_t Length>
class FixedKey {
 public:
  // The pivot record stays where it is in the block while the sort runs, so
  // its own characters are the copy of its key; its first word is held as
  // the number keyWord makes of it, and the others are read on a tie.
  void takePivot(const char* record) {
    pivot_ = record;
    first_ = word(record, 0);
  }
  // The record's key against the pivot's: < 0, 0 or > 0.
  int compareWithPivot(const char* record) const {
    const std::uint64_t w = word(record, 0);
    if (w != first_) return w < first_ ? -1 : 1;
    for (std::size_t k = 1; k < kWords; ++k) {
      const std::uint64_t x = word(record, k);
      const std::uint64_t y = word(pivot_, k);
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
  static int compare(const char* a, const char* b) { return compareKeys<Offset, Length>(a, b); }

 private:
  static constexpr std::size_t kWords = (Length + 7) / 8;

  static std::uint64_t word(const char* record, std::size_t k) {
    // The last word may be a short one; every other holds eight bytes.
    if (k + 1 == kWords) return keyWord<Length - 8 * (kWords - 1)>(record + Offset + 8 * k);
    return keyWord<8>(record + Offset + 8 * k);
  }

  const char* pivot_ = nullptr;
  std::uint64_t first_ = 0;
};

// Any other key within the record, compared with memcmp (unsigned codes).
class AnyKey {
 public:
  explicit AnyKey(SortKey key)
      : offset_(static_cast<std::size_t>(key.start - 1)),
        length_(static_cast<std::size_t>(key.length)) {}

  void takePivot(const char* record) { std::memcpy(pivot_.data(), record + offset_, length_); }
  int compareWithPivot(const char* record) const {
    return std::memcmp(record + offset_, pivot_.data(), length_);
  }
  int compare(const char* a, const char* b) const {
    return std::memcmp(a + offset_, b + offset_, length_);
  }

 private:
  std::size_t offset_;
  std::size_t length_;
  std::array<char, MovieRecord::kLength> pivot_{};
};

// One sort over the list: the records reached directly through the list's
// order table (position p is kept at block_[order_[p - 1]]), the key, the
// generator and what the sort did. The range was checked once beforehand.
template <class Key>
class RangeSorter {
 public:
  RangeSorter(MovieLibrary& library, Key key, std::uint32_t& randomState)
      : order_(library.order()), block_(library.block()), key_(key), randomState_(randomState) {}

  // Sorts lo..hi (1-based). The first part of each partition (the one with
  // fewer records, or the upper one when both hold as many) is sorted by a
  // nested call; the second is taken on by the loop instead of a second
  // nested call. That second call would have been the last thing its caller
  // did, so the ranges are reached, and the pivots drawn, in the same order.
  void sort(int lo, int hi, int depth) {
    run_.deepestNesting = std::max(run_.deepestNesting, depth);
    while (lo < hi) {
      if (hi - lo == 1) {
        sortTwo(lo);
        return;
      }
      if (hi - lo == 2) {
        sortThree(lo, depth);
        return;
      }
      const int i = partition(lo, hi);
      if (i < 0) {
        // Every key of lo..hi equals the pivot's: see finishEqualKeys.
        run_.deepestNesting = std::max(run_.deepestNesting, depth + 1);
        finishEqualKeys(lo, hi - 1);
        return;
      }
      if (i - lo < hi - i) {
        sortPart(lo, i - 1, depth + 1);
        lo = i + 1;
      } else {
        sortPart(i + 1, hi, depth + 1);
        hi = i - 1;
      }
    }
  }

  SortRun run() const { return run_; }

 private:
  // A nested range: one of two records or fewer is finished here, as the
  // nested call would finish it, without the call.
  void sortPart(int lo, int hi, int depth) {
    if (hi - lo >= 2) {
      sort(lo, hi, depth);
      return;
    }
    run_.deepestNesting = std::max(run_.deepestNesting, depth);
    if (hi - lo == 1) sortTwo(lo);
  }

  // A range of three records, partitioned as any other: the two below the
  // pivot are compared with it once each, and what the scans then do follows
  // from the two outcomes alone. The parts are of two records at most.
  void sortThree(int lo, int depth) {
    const int hi = lo + 2;
    exchange(drawIndex(lo, hi), hi);
    key_.takePivot(record(hi));
    const int first = key_.compareWithPivot(record(lo));
    const int second = key_.compareWithPivot(record(lo + 1));
    run_.deepestNesting = std::max(run_.deepestNesting, depth + 1);
    if (first > 0 && second < 0) {
      // Both scans stop; the exchanged pair leaves the pivot's place in the middle.
      exchange(lo, lo + 1);
      exchange(lo + 1, hi);
    } else if (first > 0) {
      // The pivot goes first; the two above it are a range of their own.
      exchange(lo, hi);
      sortTwo(lo + 1);
    } else if (second > 0) {
      exchange(lo + 1, hi);
    } else {
      // The pivot stays last (every key equal to it included: the two
      // below it are then compared and stay as they are).
      sortTwo(lo);
    }
  }

  // The records at lo and lo + 1 trade places when the first key is the
  // greater, without a branch on the outcome.
  void sortTwo(int lo) {
    MovieLibrary::Place& a = order_[static_cast<std::size_t>(lo - 1)];
    MovieLibrary::Place& b = order_[static_cast<std::size_t>(lo)];
    const MovieLibrary::Place first = a;
    const MovieLibrary::Place second = b;
    const bool greater = key_.compare(block_[first].data(), block_[second].data()) > 0;
    a = greater ? second : first;
    b = greater ? first : second;
  }

  // Draws the pivot, moves it to hi, splits lo..hi around its key and puts
  // it at the returned position i: keys before i are <= the pivot's, keys
  // after it >= the pivot's. Returns -1 when every key of the range equals
  // the pivot's; the pivot then stays at hi, where it belongs.
  int partition(int lo, int hi) {
    exchange(drawIndex(lo, hi), hi);
    key_.takePivot(record(hi));

    // Where the first scan from below passes every record, they may all
    // carry the pivot's key.
    int i = lo;
    while (i < hi && key_.compareWithPivot(record(i)) <= 0) ++i;
    if (i == hi && allEqualToPivot(lo, hi)) return -1;

    // Each scan goes on from where it stopped. A scan started again from the
    // end of the range would stop at the same place: the records it passes
    // again are the ones an exchange placed, which pass its test. The record
    // at j is known to pass the scan from above: first the pivot itself,
    // later the one that the last exchange put there.
    int j = hi;
    for (;;) {
      if (j > i) --j;
      while (j > i && key_.compareWithPivot(record(j)) >= 0) --j;
      if (i >= j) break;
      exchange(i, j);
      // The record just put at i is below the pivot, and the one put at j
      // above it, so the scan from below stops at j at the latest.
      ++i;
      while (key_.compareWithPivot(record(i)) <= 0) ++i;
    }
    exchange(i, hi);
    return i;
  }

  // lo..hi all carry the key of the pivot that the partition of lo..hi + 1
  // left at hi + 1. Each range lo..h of them would draw its pivot, move it to
  // h, find every key equal and leave lo..h - 1 for the next; a range of two
  // equal keys stays as it is. The draws and the moves are made without the
  // comparisons that could only find the keys equal again.
  void finishEqualKeys(int lo, int hi) {
    for (int h = hi; h - lo >= 2; --h) exchange(drawIndex(lo, h), h);
  }

  // Whether every key of lo..hi - 1 equals the pivot's.
  bool allEqualToPivot(int lo, int hi) const {
    for (int k = lo; k < hi; ++k) {
      if (key_.compareWithPivot(record(k)) != 0) return false;
    }
    return true;
  }

  int drawIndex(int lo, int hi) {
    ++run_.draws;
    return randomIndex(randomState_, lo, hi);
  }

  const char* record(int position) const {
    return block_[order_[static_cast<std::size_t>(position - 1)]].data();
  }

  void exchange(int a, int b) {
    std::swap(order_[static_cast<std::size_t>(a - 1)], order_[static_cast<std::size_t>(b - 1)]);
  }

  std::span<MovieLibrary::Place> order_;
  const MovieRecord* block_;
  Key key_;
  std::uint32_t& randomState_;
  SortRun run_;
};

template <class Key>
SortRun sortWith(MovieLibrary& library, Key key, std::uint32_t& randomState, int lo, int hi) {
  RangeSorter<Key> sorter(library, key, randomState);
  sorter.sort(lo, hi, 1);
  return sorter.run();
}

void requireKeyInRecord(SortKey key) {
  if (key.start < 1 || key.length < 1 || key.start + key.length - 1 > MovieRecord::kLength) {
    throw std::out_of_range("sort key outside the 80 columns of a record");
  }
}

}  // namespace

std::uint32_t nextRandom(std::uint32_t& state) {
  // Unsigned arithmetic wraps modulo 2^32, and 2^24 divides 2^32, so keeping
  // the low 24 bits of the wrapped result is the exact value mod 2^24.
  state = (state * kMultiplier + kIncrement) & kStateMask;
  return state;
}

int randomIndex(std::uint32_t& state, int lo, int hi) {
  const std::uint64_t x = nextRandom(state);
  const auto count = static_cast<std::uint64_t>(hi - lo + 1);
  return lo + static_cast<int>((x * count) >> 24);
}

SortRun quickSort(MovieLibrary& library, SortKey key, std::uint32_t& randomState, int lo, int hi) {
  requireKeyInRecord(key);
  if (lo >= hi) return SortRun{1, 0};
  if (lo < 1 || hi > library.totalCount()) {
    throw std::out_of_range("sort range outside the list");
  }
  if (key.start == kTitleKey.start && key.length == kTitleKey.length) {
    return sortWith(library, FixedKey<3, 40>{}, randomState, lo, hi);
  }
  if (key.start == kTapeNumberKey.start && key.length == kTapeNumberKey.length) {
    return sortWith(library, FixedKey<0, 3>{}, randomState, lo, hi);
  }
  return sortWith(library, AnyKey(key), randomState, lo, hi);
}

}  // namespace marqueon
