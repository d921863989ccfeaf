// The collection's sort: a quicksort over positions of the MovieLibrary whose
// pivots come from the program's own pseudo-random generator, so that the
// order of records with equal keys follows from the draws and every run of the
// program reproduces it. Works on the library alone, without the screen.
#pragma once

#include <cstdint>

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

// True when the key of record a sorts before the key of record b: byte by
// byte as unsigned character codes, no case folding. Requires the key within
// the 80 columns.
bool keyLess(const MovieRecord& a, const MovieRecord& b, SortKey key);

// Sorts the records at positions lo to hi (1-based) in place by the key.
// A range of two records is compared once and draws nothing; each range of
// three or more draws one pivot position with randomIndex, in the order in
// which the ranges are reached, the smaller part of a partition first. Records
// trade places whole (their texts are swapped, never copied). lo >= hi does
// nothing. The ranges lie within positions 1 to library.totalCount; a key
// outside the 80 columns throws std::out_of_range before anything moves.
//
// Returns the deepest nesting of ranges reached (1 for the outer range): the
// larger part of each partition is taken on in a loop, so the nesting stays
// below log2 of the record count plus two, whatever the keys.
int quickSort(MovieLibrary& library, SortKey key, std::uint32_t& randomState, int lo, int hi);

}  // namespace marqueon
