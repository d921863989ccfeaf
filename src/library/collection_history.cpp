/*
 * Turns what happens to a drive's collection file into history lines and reads those lines back. A
 * replacement or a file found changed is decoded, compared with the version before it by
 * changesBetween, and appended to the store as one line of JSON. The recorder keeps the movies it
 * decoded last, so consecutive saves share that work, and its two observer methods turn exceptions
 * into a remembered failure. The reading side parses lines back into entries, and loansSince
 * replays them, oldest first, to date the current loans.
 */
#include "library/collection_history.h"

#include <cstdio>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "library/library_files.h"

namespace marqueon {

namespace {

using Json = nlohmann::ordered_json;
namespace chrono = std::chrono;

// Indexes into MovieFields. They must follow the field order, since the loan lookup and its keys
// read the fields by position.
constexpr std::size_t kTape = 0;
constexpr std::size_t kTitle = 1;
constexpr std::size_t kOnLoan = 5;

// The ordered JSON type keeps insertion order, so the fields appear in the line in the order of
// kFieldNames.
Json fieldsJson(const MovieFields& fields) {
  Json object = Json::object();
  for (std::size_t i = 0; i < fields.size(); ++i) object[std::string(kFieldNames[i])] = fields[i];
  return object;
}

// One missing field, or one that is not a string, refuses the whole movie, so a half-filled record
// never reaches the comparison of loans. Additional keys are ignored.
std::optional<MovieFields> fieldsOf(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  MovieFields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto found = object.find(std::string(kFieldNames[i]));
    if (found == object.end() || !found->is_string()) return std::nullopt;
    fields[i] = found->get<std::string>();
  }
  return fields;
}

// Compares with the words kindName writes, so reading and writing share one vocabulary. A value
// that is not a string equals none of them and gives nullopt.
std::optional<MovieChange::Kind> kindOf(const Json& text) {
  for (MovieChange::Kind kind :
       {MovieChange::Kind::added, MovieChange::Kind::removed, MovieChange::Kind::changed}) {
    if (text == kindName(kind)) return kind;
  }
  return std::nullopt;
}

// Requires the same sides that historyLine writes: "before" unless the movie was added, "after"
// unless it was removed. A missing side becomes a null value, which fieldsOf refuses. The side a
// kind does not use stays empty, even if the line has one.
std::optional<MovieChange> changeOf(const Json& object) {
  if (!object.is_object() || !object.contains("change")) return std::nullopt;
  const std::optional<MovieChange::Kind> kind = kindOf(object["change"]);
  if (!kind) return std::nullopt;
  MovieChange change;
  change.kind = *kind;
  if (*kind != MovieChange::Kind::added) {
    const std::optional<MovieFields> before = fieldsOf(object.value("before", Json()));
    if (!before) return std::nullopt;
    change.before = *before;
  }
  if (*kind != MovieChange::Kind::removed) {
    const std::optional<MovieFields> after = fieldsOf(object.value("after", Json()));
    if (!after) return std::nullopt;
    change.after = *after;
  }
  return change;
}

// A missing key and a value of another type both read as "". Callers that must tell absence from
// "" have to check for the key themselves.
std::string text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A borrower of blanks alone is none: the on-loan editor takes no empty
// name, so a blank is how a loan is cleared.
bool isBlank(std::string_view text) {
  // An empty text is blank too, because the search then finds no character other than a space.
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Identifies a movie across saves. Movies with the same tape number and title share one key, so
// loansSince keeps one loan time for them.
std::pair<std::string, std::string> keyOf(const MovieFields& movie) {
  return {movie[kTape], movie[kTitle]};
}

}  // namespace

std::string historyTime(chrono::system_clock::time_point time) {
  // Floor rounds towards the past, also before 1970, so the time of day is not negative: one
  // millisecond before the epoch becomes 1969-12-31T23:59:59.999Z.
  const auto millis = chrono::floor<chrono::milliseconds>(time);
  const auto day = chrono::floor<chrono::days>(millis);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss clock(millis - day);
  char stamp[40];
  std::snprintf(
      stamp, sizeof stamp, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return stamp;
}

std::optional<chrono::system_clock::time_point> timeOfHistory(std::string_view text) {
  int year = 0;
  unsigned month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millis = 0;
  char end = 0;
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  // The count of 8 is the seven numbers and the closing character. Reading that character is what
  // refuses a time cut off before its Z, which would still give seven numbers.
  if (std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d.%3d%c", &year, &month, &day, &hour,
                  &minute, &second, &millis, &end) != 8 ||
      end != 'Z') {
    return std::nullopt;
  }
  const chrono::year_month_day date{chrono::year(year), chrono::month(month), chrono::day(day)};
  // The pattern accepts a day such as 2026-02-30; the calendar check refuses it before it is
  // converted to a time point.
  if (!date.ok()) return std::nullopt;
  return chrono::sys_days(date) + chrono::hours(hour) + chrono::minutes(minute) +
         chrono::seconds(second) + chrono::milliseconds(millis);
}

std::string fileHash(std::string_view content) {
  // Sixteen digits and the terminator. The zero padding keeps the length fixed, so a hash with
  // leading zeros compares correctly as text.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(stampOf(content).hash));
  return text;
}

// Optional keys are left out when they hold nothing, and readHistoryLine gives their absence the
// same meaning. The dump has no indentation and escapes line breaks inside texts, so an entry
// stays on one line.
std::string historyLine(const HistoryEntry& entry) {
  Json changes = Json::array();
  for (const MovieChange& change : entry.changes) {
    Json object = {{"change", kindName(change.kind)}};
    if (change.kind != MovieChange::Kind::added) object["before"] = fieldsJson(change.before);
    if (change.kind != MovieChange::Kind::removed) object["after"] = fieldsJson(change.after);
    changes.push_back(std::move(object));
  }
  Json line = {{"time", entry.time},
               {"drive", std::string(1, entry.drive)},
               {"writer", entry.writer},
               {"changes", std::move(changes)}};
  // Written even when the backup name is "", since that says the file was changed elsewhere but
  // could not be kept, which differs from no key at all.
  if (entry.changedElsewhere) line["changed_elsewhere"] = *entry.changedElsewhere;
  if (!entry.note.empty()) line["note"] = entry.note;
  if (entry.foundElsewhere) line["found_elsewhere"] = true;
  if (!entry.replacedHash.empty()) line["replaced"] = entry.replacedHash;
  if (!entry.writtenHash.empty()) line["written"] = entry.writtenHash;
  // Text that is not UTF-8 (none the fields give) is replaced, never refused.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<HistoryEntry> readHistoryLine(std::string_view line) {
  // With exceptions turned off, a line that is no JSON gives a discarded value instead of
  // throwing.
  const Json object = Json::parse(line, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  HistoryEntry entry;
  entry.time = text(object, "time");
  if (!timeOfHistory(entry.time)) return std::nullopt;
  const std::string drive = text(object, "drive");
  if (drive.size() != 1) return std::nullopt;
  entry.drive = drive[0];
  entry.writer = text(object, "writer");
  const auto changes = object.find("changes");
  if (changes == object.end() || !changes->is_array()) return std::nullopt;
  for (const Json& item : *changes) {
    std::optional<MovieChange> change = changeOf(item);
    // One unreadable change drops the whole entry: a part of a save would look like a complete
    // one.
    if (!change) return std::nullopt;
    entry.changes.push_back(std::move(*change));
  }
  // Tests for the key and not for a text, so that "" and nullopt survive the round trip as
  // different values.
  if (object.contains("changed_elsewhere"))
    entry.changedElsewhere = text(object, "changed_elsewhere");
  entry.note = text(object, "note");
  entry.foundElsewhere = object.value("found_elsewhere", Json()) == true;
  entry.replacedHash = text(object, "replaced");
  entry.writtenHash = text(object, "written");
  return entry;
}

// An unreadable line is skipped and costs only its own entry; the lines after it are still read.
std::vector<HistoryEntry> readHistory(const std::vector<std::string>& lines) {
  std::vector<HistoryEntry> entries;
  for (const std::string& line : lines) {
    if (std::optional<HistoryEntry> entry = readHistoryLine(line)) {
      entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

// The store is held by reference and must outlive the recorder.
HistoryRecorder::HistoryRecorder(HistoryStore& store, WallClock now, std::string defaultWriter)
    : store_(store), now_(std::move(now)), defaultWriter_(std::move(defaultWriter)) {}

// An old file that cannot be compared still gives an entry, with a note in place of the changes.
// If the written bytes cannot be decoded there is no entry, and the failure is noted instead.
// Nothing is thrown back into the save.
void HistoryRecorder::replaced(const Replacement& replacement) noexcept {
  try {
    // The same bytes again (a find/edit/delete that changed nothing): no
    // movie changed, and nothing needs decoding.
    if (replacement.old != nullptr && *replacement.old == replacement.written &&
        !replacement.changedElsewhere) {
      return;
    }
    HistoryEntry entry;
    entry.drive = replacement.drive;
    entry.writer = replacement.writer.empty() ? defaultWriter_ : std::string(replacement.writer);
    entry.changedElsewhere = replacement.changedElsewhere;
    const std::shared_ptr<const std::vector<MovieFields>> after = moviesOf(replacement.written);
    if (replacement.oldUnreadable) {
      // Not compared with nothing: that would call every movie added.
      entry.note = "the file replaced could not be read";
    } else {
      try {
        // Without an old file the comparison is with an empty list, so the movies written are
        // recorded as added.
        const std::shared_ptr<const std::vector<MovieFields>> before =
            replacement.old != nullptr ? moviesOf(*replacement.old)
                                       : std::make_shared<const std::vector<MovieFields>>();
        entry.changes = changesBetween(*before, *after);
      } catch (const std::exception& damaged) {
        entry.note = std::string("the file replaced could not be compared: ") + damaged.what();
      }
    }
    // What is written now is what the next save replaces.
    keepDecoded(replacement.written, after);
    // Comes after keepDecoded, so the kept movies follow the file even when a save, such as a
    // sort, leaves nothing to record.
    if (entry.changes.empty() && !entry.changedElsewhere && entry.note.empty()) return;
    entry.time = historyTime(now_());
    if (replacement.old != nullptr) entry.replacedHash = fileHash(*replacement.old);
    entry.writtenHash = fileHash(replacement.written);
    store_.append(entry.drive, historyLine(entry));
  } catch (const std::exception& error) {
    noteFailure(error.what());
  } catch (...) {
    noteFailure("unknown failure");
  }
}

// Returns false only when the file found is damaged. Decoding happens before keepDecoded is
// entered, so in that case the movies kept earlier stay in place. Other failures concern the
// history, and the file still counts as a version.
bool HistoryRecorder::foundChanged(const FoundChanged& found) noexcept {
  try {
    // A file that cannot be decoded (half copied) is no version to compare with.
    keepDecoded(found.after, moviesOf(found.after));
    // Without a version known before there is nothing to compare, but the file found is already
    // kept for the next save.
    if (found.before != nullptr) {
      recordArrival(found.drive, *found.before, found.after, found.time);
    }
    return true;
  } catch (const DamagedFile&) {
    return false;
  } catch (const std::exception& error) {
    // A history that cannot be written is told at the end; the file is one.
    noteFailure(error.what());
  } catch (...) {
    noteFailure("unknown failure");
  }
  return true;
}

void HistoryRecorder::recordArrival(char drive, const std::string& before, std::string_view after,
                                    std::optional<chrono::system_clock::time_point> time) {
  HistoryEntry entry;
  entry.drive = drive;
  entry.writer = std::string(kElsewhereWriter);
  entry.foundElsewhere = true;
  try {
    // The new version normally comes from the list foundChanged has just kept, while the old one
    // usually has to be decoded. Damage in the old version is caught here, so foundChanged does
    // not mistake it for damage in the file found.
    entry.changes = changesBetween(*moviesOf(before), *moviesOf(after));
  } catch (const std::exception& damaged) {
    entry.note = std::string("the version known before could not be compared: ") + damaged.what();
  }
  if (entry.changes.empty() && entry.note.empty()) return;
  entry.time = historyTime(time ? *time : now_());
  entry.replacedHash = fileHash(before);
  entry.writtenHash = fileHash(after);
  store_.append(entry.drive, historyLine(entry));
}

// Compares the full bytes, so a hit is certain to be the same file. A miss decodes without
// storing; keepDecoded does that. The shared pointer keeps a list alive for its user after the
// kept one is replaced.
std::shared_ptr<const std::vector<MovieFields>> HistoryRecorder::moviesOf(std::string_view bytes) {
  if (lastDecoded_.movies && lastDecoded_.bytes == bytes) return lastDecoded_.movies;
  return std::make_shared<const std::vector<MovieFields>>(moviesOfFile(bytes));
}

void HistoryRecorder::keepDecoded(std::string_view bytes,
                                  std::shared_ptr<const std::vector<MovieFields>> movies) noexcept {
  try {
    // The same pointer means moviesOf answered from the kept list, so its bytes already match and
    // need no copying.
    if (lastDecoded_.movies == movies) return;
    // Dropped before the bytes change, because moviesOf trusts the bytes only while there are
    // movies beside them. Old movies must not stand beside new bytes.
    lastDecoded_.movies.reset();
    lastDecoded_.bytes.assign(bytes);
    lastDecoded_.movies = std::move(movies);
  } catch (...) {
    // Out of memory: the next save decodes the file again.
    lastDecoded_.movies.reset();
  }
}

void HistoryRecorder::noteFailure(const std::string& reason) noexcept {
  try {
    // The first failure wins, so the callback is not called again for later ones.
    if (failure_) return;
    reason_ = reason;
    failure_ = "no history of MOVIES.TPK kept: " + reason;
    if (noticed_) noticed_(*failure_);
  } catch (...) {
    // Out of memory: nothing more can be said.
  }
}

// Suppose Alien goes to Kim at T1 and is retitled Aliens at T2. The first change stores T1 under
// the old title; the second takes it out, sees the same borrower and stores T1 under the new
// title. The history must be in time order for this to work.
std::vector<LoanSince> loansSince(const std::vector<MovieFields>& movies,
                                  const std::vector<HistoryEntry>& history) {
  // The time each movie (by tape number and title) was lent to the borrower
  // it has after each save, followed through the saves.
  struct Lent {
    chrono::system_clock::time_point since;
    std::string borrower;
  };
  std::map<std::pair<std::string, std::string>, Lent> lent;
  for (const HistoryEntry& entry : history) {
    const std::optional<chrono::system_clock::time_point> time = timeOfHistory(entry.time);
    if (!time) continue;
    for (const MovieChange& change : entry.changes) {
      std::optional<chrono::system_clock::time_point> since;
      // The movie is taken out under its old key first. That alone handles a removal and a
      // returned tape, and lets a changed number or title carry its time along.
      if (change.kind != MovieChange::Kind::added) {
        const auto found = lent.find(keyOf(change.before));
        if (found != lent.end()) {
          since = found->second.since;
          lent.erase(found);
        }
      }
      if (change.kind == MovieChange::Kind::removed) continue;
      const std::string& borrower = change.after[kOnLoan];
      if (isBlank(borrower)) continue;
      // A new borrower starts a new loan at this save. If the borrower is unchanged and no earlier
      // time is known, since stays empty and the loan is left undated.
      if (change.kind == MovieChange::Kind::added || change.before[kOnLoan] != borrower) {
        since = *time;
      }
      if (since) lent[keyOf(change.after)] = {*since, borrower};
    }
  }
  std::vector<LoanSince> loans;
  for (const MovieFields& movie : movies) {
    if (isBlank(movie[kOnLoan])) continue;
    const auto found = lent.find(keyOf(movie));
    // The borrower must match too. If the history missed a save, the loan is reported without a
    // time instead of with another borrower's.
    const bool known = found != lent.end() && found->second.borrower == movie[kOnLoan];
    loans.push_back({movie, known ? std::optional(found->second.since) : std::nullopt});
  }
  return loans;
}

}  // namespace marqueon
