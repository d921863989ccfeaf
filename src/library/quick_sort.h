// The collection's sort: a quicksort over positions of the MovieLibrary whose
// pivots come from the program's own pseudo-random generator, so that the
// order of records with equal keys follows from the draws and every run of the
// program reproduces it. Works on the library alone, without the screen.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/movie_library.h"

namespace marqueon {

// The columns a record is sorted by: the text of `length` characters from
// column `start` (1-based). Tape number {1, 3}, title {4, 40}.
struct SortKey {
  int start = 1;
  int length = 3;
};

inline constexpr SortKey kTapeNumberKey{1, 3};
inline constexpr SortKey kTitleKey{4, 40};

// The generator's state at program start (hexadecimal 50000).
inline constexpr std::uint32_t kRandomStart = 327680;

// Advances the 24-bit state: state = (state * 16598013 + 12820163) mod 2^24,
// and returns the new state. The state / 2^24 is the drawn value in [0, 1).
std::uint32_t nextRandom(std::uint32_t& state);

// Draws one value and turns it into a position from lo to hi:
// lo + floor(value * (hi - lo + 1)), computed exactly in integers.
// Requires lo <= hi.
int randomIndex(std::uint32_t& state, int lo, int hi);

// Up to eight key bytes as one number whose order is the bytes' order as
// unsigned character codes (the first byte the most significant).
template <std::size_t Count>
std::uint64_t keyWord(const char* bytes) {
  static_assert(Count >= 1 && Count <= 8);
  std::uint64_t word = 0;
  if constexpr (Count == 8) {
    std::memcpy(&word, bytes, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  } else {
    // Byte by byte: a short copy into a wider word would stall the load.
    for (std::size_t k = 0; k < Count; ++k) {
      word |= std::uint64_t{static_cast<unsigned char>(bytes[k])} << (56 - 8 * k);
    }
  }
  return word;
}

// The key of `Length` bytes from byte `Offset` of record text a against the
// same of b, eight bytes at a time: < 0, 0 or > 0, as memcmp would give.
template <std::size_t Offset, std::size_t Length>
int compareKeys(const char* a, const char* b) {
  constexpr std::size_t kWords = (Length + 7) / 8;
  constexpr std::size_t kLast = Length - 8 * (kWords - 1);  // the last word may be short
  for (std::size_t k = 0; k + 1 < kWords; ++k) {
    const std::uint64_t x = keyWord<8>(a + Offset + 8 * k);
    const std::uint64_t y = keyWord<8>(b + Offset + 8 * k);
    if (x != y) return x < y ? -1 : 1;
  }
  const std::uint64_t x = keyWord<kLast>(a + Offset + 8 * (kWords - 1));
  const std::uint64_t y = keyWord<kLast>(b + Offset + 8 * (kWords - 1));
  return x == y ? 0 : (x < y ? -1 : 1);
}

// True when the key of record a sorts before the key of record b: byte by
// byte as unsigned character codes, no case folding. Requires the key within
// the 80 columns.
inline bool keyLess(const MovieRecord& a, const MovieRecord& b, SortKey key) {
  if (key.start == kTitleKey.start && key.length == kTitleKey.length) {
    return compareKeys<3, 40>(a.data(), b.data()) < 0;
  }
  if (key.start == kTapeNumberKey.start && key.length == kTapeNumberKey.length) {
    return compareKeys<0, 3>(a.data(), b.data()) < 0;
  }
  const auto offset = static_cast<std::size_t>(key.start - 1);
  return std::memcmp(a.data() + offset, b.data() + offset, static_cast<std::size_t>(key.length)) <
         0;
}

// What one quickSort did: the deepest nesting of ranges reached (1 for the
// outer range) and the number of values drawn from the generator.
struct SortRun {
  int deepestNesting = 0;
  int draws = 0;
};

// Sorts the records at positions lo to hi (1-based) in place by the key.
// A range of two records is compared once and draws nothing; each range of
// three or more draws one pivot position with randomIndex, in the order in
// which the ranges are reached, the smaller part of a partition first. Records
// trade places whole (their places in the list are exchanged, their characters
// never copied). lo >= hi does nothing. A key outside the 80 columns, or a
// range outside positions 1 to library.totalCount, throws std::out_of_range
// before anything moves or is drawn.
//
// The larger part of each partition is taken on in a loop, so the nesting
// stays below log2 of the record count plus two, whatever the keys.
SortRun quickSort(MovieLibrary& library, SortKey key, std::uint32_t& randomState, int lo, int hi);

// The sort's state over a run: the key of the last sort and the generator's
// state, which is never reset, so the draws go on from one sort to the next.
struct SortState {
  SortKey key = kTapeNumberKey;
  std::uint32_t randomState = kRandomStart;
};

}  // namespace marqueon
