#include "library/quick_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace marqueon {

namespace {

constexpr std::uint32_t kMultiplier = 0xFD43FD;  // 16598013
constexpr std::uint32_t kIncrement = 0xC39EC3;   // 12820163
constexpr std::uint32_t kStateMask = 0xFFFFFF;   // the state keeps 24 bits

// One sort over the library: the key's place in the record, the generator and
// the deepest nesting reached so far.
class RangeSorter {
 public:
  RangeSorter(MovieLibrary& library, SortKey key, std::uint32_t& randomState)
      : library_(library),
        offset_(static_cast<std::size_t>(key.start - 1)),
        length_(static_cast<std::size_t>(key.length)),
        randomState_(randomState) {}

  // Sorts lo..hi. The first part of each partition (the one with fewer
  // records, or the upper one when both hold as many) is sorted by a nested
  // call; the second is taken on by the loop instead of a second nested call.
  // That second call would have been the last thing its caller did, so the
  // ranges are reached, and the pivots drawn, in exactly the same order.
  void sort(int lo, int hi, int depth) {
    deepest_ = std::max(deepest_, depth);
    while (lo < hi) {
      if (hi - lo == 1) {
        if (compare(keyAt(lo), keyAt(hi)) > 0) exchange(lo, hi);
        return;
      }
      const int i = partition(lo, hi);
      if (i - lo < hi - i) {
        sort(lo, i - 1, depth + 1);
        lo = i + 1;
      } else {
        sort(i + 1, hi, depth + 1);
        hi = i - 1;
      }
    }
  }

  int deepest() const { return deepest_; }

 private:
  // Draws the pivot, moves it to hi, splits lo..hi around its key and puts it
  // at the returned position i: keys before i are <= the pivot's, keys after
  // it >= the pivot's.
  int partition(int lo, int hi) {
    const int drawn = randomIndex(randomState_, lo, hi);
    exchange(drawn, hi);
    std::array<char, MovieRecord::kLength> pivot;
    std::memcpy(pivot.data(), keyAt(hi), length_);

    int i = lo;
    int j = hi;
    for (;;) {
      // Both scans start again from the ends of the range on every pass. The
      // records placed by earlier passes pass the tests, so each pass stops
      // where a scan that went on from the last stop would have stopped.
      i = lo;
      j = hi;
      while (i < j && compare(keyAt(i), pivot.data()) <= 0) ++i;
      while (j > i && compare(keyAt(j), pivot.data()) >= 0) --j;
      if (i >= j) break;
      exchange(i, j);
    }
    exchange(i, hi);
    return i;
  }

  const char* keyAt(int position) const { return library_.at(position).text().data() + offset_; }

  // memcmp compares as unsigned character codes.
  int compare(const char* a, const char* b) const { return std::memcmp(a, b, length_); }

  void exchange(int a, int b) {
    if (a == b) return;
    using std::swap;
    swap(library_.at(a), library_.at(b));
  }

  MovieLibrary& library_;
  std::size_t offset_;
  std::size_t length_;
  std::uint32_t& randomState_;
  int deepest_ = 0;
};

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

bool keyLess(const MovieRecord& a, const MovieRecord& b, SortKey key) {
  const auto offset = static_cast<std::size_t>(key.start - 1);
  const auto length = static_cast<std::size_t>(key.length);
  return std::memcmp(a.text().data() + offset, b.text().data() + offset, length) < 0;
}

int quickSort(MovieLibrary& library, SortKey key, std::uint32_t& randomState, int lo, int hi) {
  requireKeyInRecord(key);
  RangeSorter sorter(library, key, randomState);
  sorter.sort(lo, hi, 1);
  return sorter.deepest();
}

}  // namespace marqueon
