/*
 * Turns the figures of a CollectionStats into either a page of text or one JSON object, both
 * written to the caller's stream. The text page is built from one-line summaries, which return
 * plain strings without a line end so that other pages can place them, and from charts and wrapped
 * lists laid out by the helpers at the top. The JSON takes the raw figures instead of the
 * summaries, but rounds its percentages through the same percentText as the charts. Nothing is
 * kept between calls, and the stats are only read.
 */
#include "tools/stats_report.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace marqueon {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kPageWidth = 80;
// A chart row: two blanks, the name in 12 columns (a category's width), the
// count in 7, the share in 7, two blanks, the bar.
constexpr int kNameWidth = 12;

// Columns on a terminal: every code page 437 glyph takes one.
int columns(std::string_view utf8) {
  // Counts the bytes that start a character: UTF-8 continuation bytes have 10 as their top bits
  // and are skipped. "Café" is five bytes but gives 4.
  int count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Padding goes by columns, not bytes, so accented names still line up. A text already at or past
// the width comes back whole, never cut.
std::string padded(std::string text, int width) {
  const int used = columns(text);
  if (used < width) text.append(static_cast<std::size_t>(width - used), ' ');
  return text;
}

std::string rightAligned(const std::string& text, int width) {
  const int used = columns(text);
  return used < width ? std::string(static_cast<std::size_t>(width - used), ' ') + text : text;
}

// Only a count of exactly 1 takes the singular, so zero reads "0 movies".
std::string plural(long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// A row with a name of at most 12 columns and a full bar takes 2 + 12 + 7 + 7 + 2 + 48 = 78
// columns, so widening a column or kStatsBarWidth soon passes the 80 of the page.
void printChart(const char* heading, const std::vector<GroupCount>& groups, int movies,
                std::ostream& out) {
  out << padded(heading, 2 + kNameWidth) << rightAligned("movies", 7) << rightAligned("share", 7)
      << '\n';
  // The groups must come largest first: the front one sets the scale, and a bigger group after it
  // would get a bar longer than kStatsBarWidth.
  const int largest = groups.empty() ? 0 : groups.front().movies;
  for (const GroupCount& group : groups) {
    out << "  " << padded(groupName(group.name), kNameWidth)
        << rightAligned(std::to_string(group.movies), 7)
        << rightAligned(percentText(group.movies, movies) + "%", 7) << "  "
        << statsBar(group.movies, largest) << '\n';
  }
}

// The items after the lead, separated by ", ", wrapped before an item that
// would pass column 80; the lines after the first indented by `indent`.
void printWrapped(const std::string& lead, const std::vector<std::string>& items, int indent,
                  std::ostream& out) {
  std::string line = lead;
  bool first = true;
  for (const std::string& item : items) {
    const std::string piece = first ? item : ", " + item;
    // The extra 1 keeps room for the comma that ends a wrapped line. With 75 columns used, ", 123"
    // would make 75 + 5 + 1 = 81, so it wraps; with 74 it just fits. The first item stays beside
    // the lead whatever its length.
    if (!first && columns(line) + columns(piece) + 1 > kPageWidth) {
      out << line << ",\n";
      line = std::string(static_cast<std::size_t>(indent), ' ') + item;
    } else {
      line += piece;
    }
    first = false;
  }
  out << line << '\n';
}

// "  tape number 012: movies 3, 17", the positions wrapped.
void printDuplicates(const std::vector<Duplicate>& duplicates, std::string_view before,
                     std::string_view after, std::ostream& out) {
  for (const Duplicate& duplicate : duplicates) {
    printWrapped("  " + std::string(before) + duplicate.key + std::string(after) + ": movies ",
                 duplicateMovies(duplicate), 4, out);
  }
}

Json jsonGroups(const std::vector<GroupCount>& groups, int movies) {
  // Made an array from the start, so that no groups give [] and not null.
  Json list = Json::array();
  for (const GroupCount& group : groups) {
    // The name stays as stored, empty for movies without one, where the chart shows "(none)". The
    // percentage goes through its text and back to a number, so that scripts see the same rounded
    // figure as the page.
    list.push_back({{"name", group.name},
                    {"movies", group.movies},
                    {"percent", std::stod(percentText(group.movies, movies))}});
  }
  return list;
}

// `field` names the value the movies share and `otherField` the one listed for each of them, so
// the same code serves repeated tapes with their titles and repeated titles with their tapes.
Json jsonDuplicates(const char* field, const char* otherField,
                    const std::vector<Duplicate>& duplicates) {
  Json list = Json::array();
  for (const Duplicate& duplicate : duplicates) {
    Json movies = Json::array();
    for (const DuplicateMovie& movie : duplicate.movies) {
      movies.push_back({{"position", movie.position}, {otherField, movie.other}});
    }
    list.push_back({{field, duplicate.key}, {"movies", std::move(movies)}});
  }
  return list;
}

}  // namespace

std::string statsBar(int count, int largest) {
  if (count <= 0 || largest <= 0) return "";
  static constexpr std::string_view kEighths[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  // The bar's length in eighths of a column, rounded to the nearest by adding half the divisor.
  // For 1 movie against a largest of 7: (384 + 3) / 7 = 55, which is six full blocks and seven
  // eighths.
  long eighths = (static_cast<long>(count) * kStatsBarWidth * 8 + largest / 2) / largest;
  // Against a largest of 999, one movie rounds to (384 + 499) / 999 = 0 and would look like an
  // empty group.
  if (eighths == 0) eighths = 1;
  std::string bar;
  for (long i = 0; i < eighths / 8; ++i) bar += "█";
  bar += kEighths[eighths % 8];
  return bar;
}

std::string groupName(const std::string& name) {
  return name.empty() ? "(none)" : name;
}

std::string moviesSummary(const CollectionStats& stats) {
  return plural(stats.movies, "movie", "movies") + ", capacity " + std::to_string(stats.capacity) +
         " (" + percentText(stats.movies, stats.capacity) + "% used)";
}

std::string loansSummary(const CollectionStats& stats) {
  std::string text = plural(stats.moviesOnLoan, "movie", "movies");
  // With nothing on loan the line ends at "0 movies", without a count of people.
  if (stats.moviesOnLoan > 0) text += ", to " + plural(stats.borrowers, "person", "people");
  return text;
}

std::string runTimesSummary(const CollectionStats& stats) {
  std::string text = std::to_string(stats.runTimesRead) + " read";
  if (stats.runTimesRead > 0) {
    text += ": " + hoursText(stats.totalMinutes) + " in all, mean " +
            hoursText(stats.meanMinutes()) + " (hours:minutes)";
  }
  return text;
}

std::string runTimesNotRead(const CollectionStats& stats) {
  return std::to_string(stats.runTimesUnreadable) + " unreadable, " +
         std::to_string(stats.runTimesMissing) + " not given";
}

std::string tapeNumbersSummary(const CollectionStats& stats) {
  std::string text = std::to_string(stats.tapeNumbersUsed) + " used";
  if (stats.tapeNumbersUsed > 0) {
    text += ", highest " + std::to_string(stats.highestTapeNumber) + ", " +
            std::to_string(stats.tapeNumbersFree) + " free below it";
  }
  // Kept apart from the test above, since tapes without a number can exist when no number is used:
  // "0 used, 2 not a number".
  if (stats.tapeNumbersOther > 0) {
    text += ", " + std::to_string(stats.tapeNumbersOther) + " not a number";
  }
  return text;
}

std::vector<std::string> gapTexts(const CollectionStats& stats) {
  std::vector<std::string> texts;
  for (const TapeGap& gap : stats.gaps) {
    // A gap of a single number is written once, "12" and not "12-12".
    texts.push_back(gap.from == gap.to ? std::to_string(gap.from)
                                       : std::to_string(gap.from) + "-" + std::to_string(gap.to));
  }
  return texts;
}

std::vector<std::string> duplicateMovies(const Duplicate& duplicate) {
  std::vector<std::string> texts;
  for (const DuplicateMovie& movie : duplicate.movies) {
    texts.push_back(std::to_string(movie.position) + " (" + movie.other + ")");
  }
  return texts;
}

// Counts the repeated values, not the movies that hold them: one title shared by three movies is
// "1 title".
std::string duplicatesSummary(const CollectionStats& stats) {
  return plural(static_cast<long>(stats.duplicateTapeNumbers.size()), "tape number",
                "tape numbers") +
         ", " + plural(static_cast<long>(stats.duplicateTitles.size()), "title", "titles");
}

void printStatsText(const CollectionStats& stats, char drive, std::ostream& out) {
  out << "drive " << drive << ": " << moviesSummary(stats) << '\n';
  // An empty collection gets its first line only; past this point the shares have a movie count
  // above zero to divide by.
  if (stats.movies == 0) return;

  out << '\n';
  printChart("Categories", stats.categories, stats.movies, out);
  out << '\n';
  printChart("Ratings", stats.ratings, stats.movies, out);
  out << '\n';

  // As wide as the labels below, "On loan" and its blanks, so continued lines start under the
  // figures. The free numbers wrap at 21, which is these 15 columns plus the 6 of "free: ".
  const std::string indent(15, ' ');
  out << "On loan        " << loansSummary(stats) << '\n';
  out << "Run times      " << runTimesSummary(stats) << '\n'
      << indent << runTimesNotRead(stats) << '\n';
  out << "Tape numbers   " << tapeNumbersSummary(stats) << '\n';
  if (!stats.gaps.empty()) printWrapped(indent + "free: ", gapTexts(stats), 21, out);
  out << "Duplicates     " << duplicatesSummary(stats) << '\n';
  printDuplicates(stats.duplicateTapeNumbers, "tape number ", "", out);
  printDuplicates(stats.duplicateTitles, "title \"", "\"", out);
}

void printStatsJson(const CollectionStats& stats, char drive, std::ostream& out) {
  Json gaps = Json::array();
  // Each gap is a pair of both ends, even for a single number: [4, 7] or [12, 12].
  for (const auto& gap : stats.gaps) gaps.push_back({gap.from, gap.to});
  // The ordered Json type keeps the keys in the order written here.
  const Json report = {
      {"drive", std::string(1, drive)},
      {"movies", stats.movies},
      {"capacity", stats.capacity},
      {"categories", jsonGroups(stats.categories, stats.movies)},
      {"ratings", jsonGroups(stats.ratings, stats.movies)},
      {"on_loan", {{"movies", stats.moviesOnLoan}, {"borrowers", stats.borrowers}}},
      {"run_times",
       {{"read", stats.runTimesRead},
        {"unreadable", stats.runTimesUnreadable},
        {"not_given", stats.runTimesMissing},
        {"total_minutes", stats.totalMinutes},
        {"mean_minutes", stats.meanMinutes()}}},
      {"tape_numbers",
       {{"used", stats.tapeNumbersUsed},
        {"highest", stats.highestTapeNumber},
        {"free", stats.tapeNumbersFree},
        {"not_numbers", stats.tapeNumbersOther},
        {"gaps", std::move(gaps)}}},
      {"duplicates",
       {{"tape_numbers", jsonDuplicates("tape", "title", stats.duplicateTapeNumbers)},
        {"titles", jsonDuplicates("title", "tape", stats.duplicateTitles)}}},
  };
  // A text that is no UTF-8 cannot reach here (the fields are decoded from
  // code page 437), but were one to, it is replaced rather than thrown.
  out << report.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace marqueon
