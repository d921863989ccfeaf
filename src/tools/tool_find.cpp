// --find TEXT: every movie with the text in any field, in any case and with
// or without accents; as grep, exit code 1 when none has it, so that a
// script can tell.
#include <algorithm>
#include <array>
#include <optional>
#include <ostream>

#include "library/search_folding.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

// The movies are folded a few hundred at a time into one text that stays in
// the processor's cache, each field ended by a NUL byte, which no text from
// the command line holds: a text is found within one field, and the text is
// searched from each movie found on to the next.
constexpr int kMoviesAtOnce = 256;

class FoldedMovies {
 public:
  FoldedMovies() : text_(kMoviesAtOnce * (2 * MovieRecord::kLength + kFieldCount), '\0') {}

  // Folds the movies FIRST to LAST (at most kMoviesAtOnce) and prints those
  // with WANTED; whether there was any.
  bool printFound(const MovieLibrary& library, int first, int last, std::string_view wanted,
                  std::ostream& out) {
    char* next = text_.data();
    for (int position = first; position <= last; ++position) {
      const MovieRecord& record = library.at(position);
      for (std::size_t field = 0; field < kFieldCount; ++field) {
        next = searchFoldInto(storedField(record, field), next);
        *next++ = '\0';
      }
      ends_[static_cast<std::size_t>(position - first)] =
          static_cast<std::size_t>(next - text_.data());
    }
    const std::string_view text(text_.data(), static_cast<std::size_t>(next - text_.data()));
    const auto endsEnd = ends_.begin() + (last - first + 1);
    bool any = false;
    for (std::size_t from = 0;;) {
      const std::size_t found = text.find(wanted, from);
      const auto movie = std::upper_bound(ends_.begin(), endsEnd, found);
      if (found == std::string_view::npos || movie == endsEnd) break;
      const auto position = first + static_cast<int>(movie - ends_.begin());
      out << movieLine(storedFields(library.at(position))) << '\n';
      any = true;
      from = *movie;
    }
    return any;
  }

 private:
  std::string text_;
  std::array<std::size_t, kMoviesAtOnce> ends_{};  // where each movie's fields end
};

}  // namespace

int runFind(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  // A text with a character the code page lacks is in no record.
  const std::optional<std::string> wanted = searchFoldedText(request.argument);
  if (!wanted) return kNothingFound;
  FoldedMovies folded;
  bool any = false;
  for (int first = 1; first <= library.totalCount(); first += kMoviesAtOnce) {
    const int last = std::min(library.totalCount(), first + kMoviesAtOnce - 1);
    any = folded.printFound(library, first, last, *wanted, machine.out) || any;
  }
  return any ? kToolDone : kNothingFound;
}

}  // namespace marqueon
