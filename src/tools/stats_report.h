// The figures of computeStats as --stats prints them: a page of text for the
// terminal, no line wider than 80 columns, with bar charts of block
// characters; or one JSON object for scripts, holding the same figures.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "library/collection_stats.h"

namespace marqueon {

// The bars of a chart are at most this many columns wide.
inline constexpr int kStatsBarWidth = 48;

// `count` movies of a chart whose largest group holds `largest`, as a bar of
// full blocks and one eighth-block ("█▏▎▍▌▋▊▉"), the largest kStatsBarWidth
// wide; a group of any movies gets at least "▏".
std::string statsBar(int count, int largest);

// The lines of figures that the text and the catalogue page share.
std::string moviesSummary(const CollectionStats& stats);  // "412 movies, capacity 500 (82.4% used)"
std::string loansSummary(const CollectionStats& stats);   // "14 movies, to 6 people"
std::string runTimesSummary(const CollectionStats& stats);        // "312 read: 523:10 in all, ..."
std::string runTimesNotRead(const CollectionStats& stats);        // "12 unreadable, 88 not given"
std::string tapeNumbersSummary(const CollectionStats& stats);     // "398 used, highest 450, ..."
std::vector<std::string> gapTexts(const CollectionStats& stats);  // "4-7", "12"
// "4 (Jaws)", "5 (Café)": the movies of a duplicate with their other field.
std::vector<std::string> duplicateMovies(const Duplicate& duplicate);
std::string duplicatesSummary(const CollectionStats& stats);  // "2 tape numbers, 1 title"
// "(none)" for the group of movies without a category or rating.
std::string groupName(const std::string& name);

void printStatsText(const CollectionStats& stats, char drive, std::ostream& out);
void printStatsJson(const CollectionStats& stats, char drive, std::ostream& out);

}  // namespace marqueon
