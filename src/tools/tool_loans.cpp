// --loans: the movies on loan, with the borrower and, where the history of
// the saves tells it, since when and for how many days; with --days N only
// the loans of N days or more, and exit code 1 when there are any (a cron
// job's reminder).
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
  bool listed = false;
  for (int position = 1; position <= library.totalCount(); ++position) {
    const auto fields = storedFields(library.at(position));
    if (isBlank(fields[5])) continue;
    if (next >= since.size()) break;  // the same movies as loansSince found on loan
    const LoanSince& loan = since[next++];
    std::string title = fields[1];
    title.resize(static_cast<std::size_t>(kTitleField.width), ' ');
    std::string line = cp437ToUtf8(fields[0] + "  " + title + "  " + fields[5]);
    long days = 0;
    if (loan.since) {
      days = daysBetween(*loan.since, now);
      line += "  since " + historyMinute(historyTime(*loan.since)).substr(0, 10) + " (" +
              dayCount(days) + ")";
    } else if (firstSave) {
      days = daysBetween(*firstSave, now);
      line += "  since before " + historyMinute(history.front().time).substr(0, 10) + " (over " +
              dayCount(days) + ")";
    }
    if (limit && days < *limit) continue;
    machine.out << printableText(line) << '\n';
    listed = true;
  }
  return limit && listed ? kToolRefused : kToolDone;
}

}  // namespace marqueon
