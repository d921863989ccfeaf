// --loans: the movies on loan, with the borrower and, where the history of
// the saves tells it, since when and for how many days; with --days N only
// the loans of N days or more, and exit code 1 when there are any (a cron
// job's reminder).
#include <algorithm>
#include <charconv>
#include <limits>
#include <ostream>

#include "library/collection_history.h"
#include "platform/code_page_437.h"
#include "platform/outside_text.h"
#include "tools/collection_tools.h"
#include "tools/history_text.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

using Clock = std::chrono::system_clock;

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Whole days from one time to the next (none when it is later).
long daysBetween(Clock::time_point from, Clock::time_point to) {
  if (to <= from) return 0;
  return static_cast<long>(std::chrono::floor<std::chrono::days>(to - from).count());
}

std::string dayCount(long days) {
  return std::to_string(days) + (days == 1 ? " day" : " days");
}

std::optional<long> dayLimit(const ToolRequest& request) {
  const auto found = request.flags.find("--days");
  if (found == request.flags.end()) return std::nullopt;
  const std::string& text = found->second;
  long days = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
  if (error == std::errc::result_out_of_range && end == text.data() + text.size() &&
      !text.starts_with('-')) {
    throw Refusal{"--days " + quotedText(text) + " is too large: at most " +
                  std::to_string(std::numeric_limits<long>::max()) + " days"};
  }
  if (error != std::errc() || end != text.data() + text.size() || days < 0) {
    throw Refusal{"--days needs a whole number of days (0 or more), not \"" + quotedText(text) +
                  "\""};
  }
  return days;
}

// The columns of a line: the tape number, the title, the borrower and, where
// the history tells it, since when; the title gives way (shortened with an
// ellipsis) so that every line fits 80 columns.
constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kGap = 2;
constexpr std::size_t kNarrowestTitle = 10;

struct LoanLine {
  std::string tape;      // code page 437
  std::string title;     // code page 437, without its trailing blanks
  std::string borrower;  // code page 437
  std::string since;     // empty where the history says nothing
};

// The title in WIDTH columns: padded, or cut with an ellipsis.
std::string fittedTitle(std::string title, std::size_t width) {
  if (title.size() <= width) {
    title.resize(width, ' ');
    return cp437ToUtf8(title);
  }
  title.resize(width - 1);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  const std::size_t shown = title.size();
  return cp437ToUtf8(title) + "\u2026" + std::string(width - 1 - shown, ' ');
}

void printLoans(const std::vector<LoanLine>& lines, std::ostream& out) {
  const auto borrowerWidth = static_cast<std::size_t>(kOnLoanField.width);
  std::size_t sinceWidth = 0;
  for (const LoanLine& line : lines) sinceWidth = std::max(sinceWidth, line.since.size());
  const std::size_t fixed = static_cast<std::size_t>(kTapeNumberField.width) + 2 * kGap +
                            borrowerWidth + (sinceWidth == 0 ? 0 : kGap + sinceWidth);
  const std::size_t titleWidth =
      std::clamp(kLineWidth > fixed ? kLineWidth - fixed : 0, kNarrowestTitle,
                 static_cast<std::size_t>(kTitleField.width));
  const std::string gap(kGap, ' ');
  for (const LoanLine& line : lines) {
    std::string text = cp437ToUtf8(line.tape) + gap + fittedTitle(line.title, titleWidth) + gap;
    if (line.since.empty()) {
      text += cp437ToUtf8(line.borrower);
    } else {
      std::string borrower = line.borrower;
      borrower.resize(borrowerWidth, ' ');
      text += cp437ToUtf8(borrower) + gap + line.since;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << printableText(text) << '\n';
  }
}

}  // namespace

int runLoans(const ToolRequest& request, ToolMachine& machine) {
  const std::optional<long> limit = dayLimit(request);
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  std::vector<HistoryEntry> history;
  try {
    history = driveHistory(machine, request.drive);
  } catch (const Refusal& unread) {
    machine.err << "tpk320: " << printableText(unread.message)
                << "; the loans are listed without their dates\n";
  }
  std::vector<MovieFields> movies;
  for (int position = 1; position <= library.totalCount(); ++position) {
    movies.push_back(exportedFields(library.at(position)));
  }
  const std::vector<LoanSince> since = loansSince(movies, history);
  const std::optional<Clock::time_point> firstSave =
      history.empty() ? std::nullopt : timeOfHistory(history.front().time);
  const Clock::time_point now = machine.now ? machine.now() : Clock::now();

  std::size_t next = 0;  // the loans are in the order of the movies on loan
  std::vector<LoanLine> lines;
  for (int position = 1; position <= library.totalCount(); ++position) {
    const auto fields = storedFields(library.at(position));
    if (isBlank(fields[5])) continue;
    if (next >= since.size()) break;  // the same movies as loansSince found on loan
    const LoanSince& loan = since[next++];
    LoanLine line{fields[0], fields[1], fields[5], {}};
    while (!line.title.empty() && line.title.back() == ' ') line.title.pop_back();
    long days = 0;
    if (loan.since) {
      days = daysBetween(*loan.since, now);
      line.since = "since " + localTime(machine, *loan.since, false, "").substr(0, 10) + " (" +
                   dayCount(days) + ")";
    } else if (firstSave) {
      days = daysBetween(*firstSave, now);
      line.since = "since before " + localTime(machine, history.front().time).substr(0, 10) +
                   " (over " + dayCount(days) + ")";
    }
    if (limit && days < *limit) continue;
    lines.push_back(std::move(line));
  }
  printLoans(lines, machine.out);
  return limit && !lines.empty() ? kToolRefused : kToolDone;
}

}  // namespace marqueon
