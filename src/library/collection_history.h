// The history of the saves of a drive's collection: one JSON line per save
// that changed a movie, with the time in UTC, who wrote, and each movie
// added, removed or changed with its fields before and after:
//   {"time":"2026-12-25T16:37:12.345Z","drive":"A","writer":"find/edit/delete",
//    "changes":[{"change":"changed","before":{"tape":"011",...},"after":{...}}]}
// A save that found the file changed elsewhere also names the backup that
// keeps the file it found ("changed_elsewhere"). The recorder watches the
// drives' replacements of MOVIES.TPK, so every writer is recorded.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/collection_changes.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/history_log.h"

namespace marqueon {

struct HistoryEntry {
  std::string time;  // "2026-12-25T16:37:12.345Z"
  char drive = 'A';
  std::string writer;
  std::vector<MovieChange> changes;
  // The backup that keeps the file found changed elsewhere ("" when it could
  // not be kept); nullopt when the file was the one this run knew.
  std::optional<std::string> changedElsewhere;
  // Why the file replaced could not be compared (it was damaged), or "".
  std::string note;
  // The changes arrived from another machine ("found changed elsewhere",
  // writer "elsewhere"): the time is when that file was last modified.
  bool foundElsewhere = false;
  // The hashes (fileHash) of the file replaced and of the file written (for
  // an arrival: the version known before and the one found), "" when unknown.
  std::string replacedHash;
  std::string writtenHash;
  bool operator==(const HistoryEntry&) const = default;
};

// The writer of the changes that arrived from another machine.
inline constexpr std::string_view kElsewhereWriter = "elsewhere";

// A collection file's hash as the history names it: its 64-bit FNV-1a hash
// in 16 hex digits.
std::string fileHash(std::string_view content);

// The time as the history writes it: "2026-12-25T16:37:12.345Z" (UTC).
std::string historyTime(std::chrono::system_clock::time_point time);
// The time of a history line, or nullopt for a text that is none.
std::optional<std::chrono::system_clock::time_point> timeOfHistory(std::string_view text);

// The entry as one line of JSON, and back; nullopt for a line that is not a
// whole entry (a line cut short, anything else).
std::string historyLine(const HistoryEntry& entry);
std::optional<HistoryEntry> readHistoryLine(std::string_view line);

// The entries of the lines that can be read, in their order.
std::vector<HistoryEntry> readHistory(const std::vector<std::string>& lines);

// Records each replacement that changed a movie (or found the file changed
// elsewhere): a save that found the file changed elsewhere first records
// what changed there (found changed elsewhere, dated by the file found),
// then its own changes against the file found. A read that finds the file
// other than the version this machine knew records what changed there the
// same way. A history that cannot be written never stops the save: the
// first failure is remembered for the end of the run.
class HistoryRecorder final : public ReplacementObserver {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  // defaultWriter: the writer recorded when the save named none (the tool).
  HistoryRecorder(HistoryStore& store, WallClock now, std::string defaultWriter);

  void replaced(const Replacement& replacement) noexcept override;
  bool foundChanged(const FoundChanged& found) noexcept override;

  // "no history of MOVIES.TPK kept: ...", or nullopt.
  const std::optional<std::string>& failure() const { return failure_; }
  // What the first failure says after "no history of MOVIES.TPK kept: ".
  const std::optional<std::string>& failureReason() const { return reason_; }
  // Called with the first failure's line as soon as it happens, for a run
  // that may end before it can tell it (by a signal).
  void onFailure(std::function<void(const std::string& line)> noticed) {
    noticed_ = std::move(noticed);
  }

 private:
  HistoryStore& store_;
  WallClock now_;
  std::string defaultWriter_;
  std::optional<std::string> failure_;
  std::optional<std::string> reason_;
  std::function<void(const std::string&)> noticed_;
  // The movies of the file this run last decoded (written, read or found),
  // which the next save most often replaces: decoded once, not at every save.
  struct Decoded {
    std::string bytes;
    std::shared_ptr<const std::vector<MovieFields>> movies;
  };
  Decoded lastDecoded_;
  std::shared_ptr<const std::vector<MovieFields>> moviesOf(std::string_view bytes);
  void keepDecoded(std::string_view bytes,
                   std::shared_ptr<const std::vector<MovieFields>> movies) noexcept;
  void noteFailure(const std::string& reason) noexcept;
  void recordArrival(char drive, const std::string& before, std::string_view after,
                     std::optional<std::chrono::system_clock::time_point> time);
};

// A movie on loan, and since when the history knows it.
struct LoanSince {
  MovieFields movie;
  // The time of the save that lent it to its borrower; nullopt when the
  // history does not reach back that far (or there is none).
  std::optional<std::chrono::system_clock::time_point> since;
};

// The movies of MOVIES on loan (a borrower of blanks alone is none), in their order, each with the
// time the history gives for its loan (the last save that set the loan to the borrower it has now,
// followed through later edits of the movie).
std::vector<LoanSince> loansSince(const std::vector<MovieFields>& movies,
                                  const std::vector<HistoryEntry>& history);

}  // namespace marqueon
