/*
 * Checks the history of saves, from the text of one line up to the dating of loans. historyLine
 * and readHistoryLine turn an entry into a line and back; a HistoryRecorder compares the bytes
 * before and after a save and hands a line to a HistoryStore, which here keeps it, throws, or is
 * the real HistoryLog. loansSince then reads entries to tell since when a movie is lent. Each
 * recorder here gets a clock fixed at kChristmas, so times can be compared exactly.
 */
#include "library/collection_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "platform/files/history_log.h"
#include "support/library_records.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using std::chrono::system_clock;
using testing::collectionFile;
using testing::recordOf;

// 2026-12-25 16:37:00 UTC.
const system_clock::time_point kChristmas = system_clock::from_time_t(1'798'216'620);

// Leaves the drive, the note and changedElsewhere as a new entry has them; a test that needs one
// sets it afterwards. The time is taken as text and not checked here.
HistoryEntry entryWith(std::string time, std::vector<MovieChange> changes) {
  HistoryEntry entry;
  entry.time = std::move(time);
  entry.writer = "find/edit/delete";
  entry.changes = std::move(changes);
  return entry;
}

// Both sides share tape 011 and the title, so the borrower is the one field that differs. An empty
// `from` makes a new loan, an empty `to` a return.
MovieChange loanChange(std::string title, std::string from, std::string to) {
  return {MovieChange::Kind::changed,
          {"011", title, "", "", "", std::move(from)},
          {"011", title, "", "", "", std::move(to)}};
}

// The title holds an accented letter, quotes and a backslash, and there is one change of each
// kind, so the escapes and the empty side of an addition or a removal must survive the round trip.
TEST(CollectionHistory, ALineReadsBackAsTheEntryItWasMadeOf) {
  HistoryEntry entry =
      entryWith(historyTime(kChristmas + std::chrono::milliseconds(345)),
                {loanChange("Am\u00e9lie \"q\" \\", "", "Kim"),
                 {MovieChange::Kind::added, {}, {"012", "Heat", "R", "", "", ""}},
                 {MovieChange::Kind::removed, {"013", "Jaws", "", "", "", ""}, {}}});
  entry.drive = 'C';
  EXPECT_EQ(entry.time, "2026-12-25T16:37:00.345Z");
  const std::string line = historyLine(entry);
  // The log parts its entries by line feeds, so one inside an entry would cut it into two
  // unreadable pieces.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(readHistoryLine(line), entry);
  EXPECT_EQ(timeOfHistory(entry.time), kChristmas + std::chrono::milliseconds(345));

  // Set only now, so that the round trip is tested both without and with the name of a backup.
  entry.changedElsewhere = "MOVIES-20261225T163700.345Z-changed-elsewhere.TPK";
  EXPECT_EQ(readHistoryLine(historyLine(entry)), entry);

  // Text that is no entry gives nullopt and no exception. The last one has the members of an
  // entry, but "yesterday" is no time.
  for (const char* other : {"", "{}", "[]", "null",
                            "{\"time\":\"yesterday\",\"drive\":\"A\","
                            "\"writer\":\"\",\"changes\":[]}"}) {
    EXPECT_EQ(readHistoryLine(other), std::nullopt) << other;
  }
}

// A crash (or a full disk) in the middle of an append leaves the line cut at
// any byte: the cut line is never read, the next append is whole.
TEST(CollectionHistory, ALineTornAtEveryByteIsSkippedAndTheNextAppendIsWhole) {
  // The three entries lie a minute apart, so their times alone tell which of them were read back.
  const std::string first =
      historyLine(entryWith("2026-12-25T16:37:00.000Z", {loanChange("Alien", "", "Kim")}));
  const std::string torn =
      historyLine(entryWith("2026-12-25T16:38:00.000Z", {loanChange("Alien", "Kim", "")}));
  const std::string next =
      historyLine(entryWith("2026-12-25T16:39:00.000Z", {loanChange("Alien", "", "Lee")}));
  // Cut 0 leaves nothing of the second line; the last cut, at torn.size(), leaves all of it but
  // its line feed, hence the <=.
  for (std::size_t cut = 0; cut <= torn.size(); ++cut) {
    testing::TemporaryFolder state;
    HistoryLog log(state.path().string());
    testing::writeBytes(log.fileOf('A'), first + "\n" + torn.substr(0, cut));
    // The append has to begin on a line of its own. Glued to the torn text, the new entry would be
    // lost together with it.
    log.append('A', next);
    std::vector<std::string> expected = {"2026-12-25T16:37:00.000Z", "2026-12-25T16:39:00.000Z"};
    // Cut just before its line end, the line was whole all the same.
    if (cut == torn.size()) expected.insert(expected.begin() + 1, "2026-12-25T16:38:00.000Z");
    std::vector<std::string> times;
    for (const HistoryEntry& entry : readHistory(log.lines('A'))) times.push_back(entry.time);
    EXPECT_EQ(times, expected) << "cut at " << cut;
  }
}

// Counts a call before it throws, so that a test can see whether the recorder tried the store
// again after a failure.
class FailingStore final : public HistoryStore {
 public:
  void append(char, std::string_view) override {
    ++appends;
    throw std::runtime_error("/state/history/A: No space left on device");
  }
  int appends = 0;
};

// Keeps the drive letter, a blank and the entry in one string: substr(0, 2) gives the drive part
// and substr(2) the line that readHistoryLine takes.
class MemoryStore final : public HistoryStore {
 public:
  void append(char drive, std::string_view line) override {
    lines.push_back(std::string(1, drive) + " " + std::string(line));
  }
  std::vector<std::string> lines;
};

// A save is given as the drive, the writer, the bytes replaced (null if there are none to
// compare), whether a file was there but unreadable, the new bytes, and the name of the backup of
// a file changed elsewhere.
TEST(CollectionHistory, TheRecorderKeepsOnlySavesThatChangedAMovie) {
  MemoryStore store;
  HistoryRecorder recorder(
      store, [] { return kChristmas; }, "--import");
  const std::string one = collectionFile({recordOf("011", "Alien"), recordOf("012", "Heat")});
  const std::string sorted = collectionFile({recordOf("012", "Heat"), recordOf("011", "Alien")});
  const std::string lent =
      collectionFile({recordOf("012", "Heat", "", "", "", "Kim"), recordOf("011", "Alien")});

  // A sort moves records but pairs each movie with itself, so there is no change to record.
  recorder.replaced({'B', "sort", &one, false, sorted, std::nullopt});
  recorder.replaced({'B', "", nullptr, false, numberLine(0), std::nullopt});  // a new empty file
  EXPECT_TRUE(store.lines.empty());

  recorder.replaced({'B', "", &sorted, false, lent, std::nullopt});
  ASSERT_EQ(store.lines.size(), 1u);
  ASSERT_EQ(store.lines[0].substr(0, 2), "B ");
  const std::optional<HistoryEntry> entry = readHistoryLine(store.lines[0].substr(2));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->writer, "--import");  // the tool, as the save named none
  EXPECT_EQ(entry->drive, 'B');
  EXPECT_EQ(entry->time, "2026-12-25T16:37:00.000Z");
  ASSERT_EQ(entry->changes.size(), 1u);
  EXPECT_EQ(describeChange(entry->changes[0]), "changed  012 Heat  on loan to: \"\" -> \"Kim\"");

  // A file found changed elsewhere is recorded even with no change; a file
  // replaced that cannot be read is recorded as not compared.
  recorder.replaced(
      {'B', "sort", &lent, false, lent, std::string("MOVIES-x-changed-elsewhere.TPK")});
  const std::string damaged = " 1 \n" + recordOf("011", "Alien") + "\n";
  recorder.replaced({'B', "sort", &damaged, false, lent, std::nullopt});
  // A file that was there but could not be read is not taken for an empty one.
  recorder.replaced({'B', "sort", nullptr, true, lent, std::nullopt});
  ASSERT_EQ(store.lines.size(), 4u);
  EXPECT_EQ(readHistoryLine(store.lines[3].substr(2))->note, "the file replaced could not be read");
  // Taken for an empty file, it would have given two additions here, one for each movie in `lent`.
  EXPECT_TRUE(readHistoryLine(store.lines[3].substr(2))->changes.empty());
  EXPECT_EQ(readHistoryLine(store.lines[1].substr(2))->changedElsewhere,
            "MOVIES-x-changed-elsewhere.TPK");
  EXPECT_NE(readHistoryLine(store.lines[2].substr(2))->note.find("line feed"), std::string::npos);
  EXPECT_EQ(recorder.failure(), std::nullopt);
}

// The recorder keeps the movies of the file it last saw, for the next save,
// which most often replaces it; a save that replaces another file is compared
// with that one.
TEST(CollectionHistory, EachSaveIsComparedWithTheFileItReplaced) {
  MemoryStore store;
  HistoryRecorder recorder(
      store, [] { return kChristmas; }, "tpk320");
  const std::string one = collectionFile({recordOf("011", "Alien"), recordOf("012", "Heat")});
  const std::string lent =
      collectionFile({recordOf("011", "Alien"), recordOf("012", "Heat", "", "", "", "Kim")});
  const std::string other =
      collectionFile({recordOf("011", "Alien"), recordOf("012", "Heat", "", "", "", "Lee")});
  // Shows the recorder `one` before the first save, which then replaces just that file.
  EXPECT_TRUE(recorder.foundChanged({'A', nullptr, one, std::nullopt}));
  recorder.replaced({'A', "find/edit/delete", &one, false, lent, std::nullopt});
  // Here the recorder last saw `lent`, but the file replaced is `other`. Compared with the kept
  // movies, this save would show no change, and the step from Lee to Kim would be missing below.
  recorder.replaced({'A', "find/edit/delete", &other, false, lent, std::nullopt});
  recorder.replaced({'A', "find/edit/delete", &one, false, lent, std::nullopt});
  recorder.replaced({'A', "find/edit/delete", &lent, false, one, std::nullopt});
  std::vector<std::string> changes;
  for (const std::string& line : store.lines) {
    const std::optional<HistoryEntry> entry = readHistoryLine(line.substr(2));
    ASSERT_TRUE(entry);
    for (const MovieChange& change : entry->changes) changes.push_back(describeChange(change));
  }
  EXPECT_EQ(changes, (std::vector<std::string>{
                         "changed  012 Heat  on loan to: \"\" -> \"Kim\"",
                         "changed  012 Heat  on loan to: \"Lee\" -> \"Kim\"",
                         "changed  012 Heat  on loan to: \"\" -> \"Kim\"",
                         "changed  012 Heat  on loan to: \"Kim\" -> \"\"",
                     }));
}

TEST(CollectionHistory, AHistoryThatCannotBeWrittenIsNotedOnceAndNeverThrows) {
  FailingStore store;
  HistoryRecorder recorder(
      store, [] { return kChristmas; }, "tpk320");
  const std::string before = collectionFile({recordOf("011", "Alien")});
  const std::string after = collectionFile({recordOf("011", "Alien", "", "", "", "Kim")});
  // The two saves lend the movie and take it back. Each changes a movie, so each reaches the
  // store.
  recorder.replaced({'A', "add", &before, false, after, std::nullopt});
  recorder.replaced({'A', "add", &after, false, before, std::nullopt});
  // The first failure does not switch the history off: the second save is tried too.
  EXPECT_EQ(store.appends, 2);
  EXPECT_EQ(recorder.failure(),
            "no history of MOVIES.TPK kept: /state/history/A: No space left on device");
  EXPECT_EQ(recorder.failureReason(), "/state/history/A: No space left on device");

  // A state folder that is a file: the real log fails the same way.
  testing::TemporaryFolder temporary;
  testing::writeBytes(temporary.path() / "state", "not a folder");
  HistoryLog log((temporary.path() / "state").string());
  HistoryRecorder onAFile(
      log, [] { return kChristmas; }, "tpk320");
  onAFile.replaced({'A', "add", &before, false, after, std::nullopt});
  EXPECT_EQ(onAFile.failure(), "no history of MOVIES.TPK kept: " +
                                   (temporary.path() / "state").string() + ": not a folder");
}

// The loans come in the order of the movies, without those not lent: "Ran" drops out, so seven
// movies give six loans and loans[4] is tape 015.
TEST(CollectionHistory, ALoanIsDatedByTheSaveThatLentItToItsBorrower) {
  const auto at = [](int minute) { return kChristmas + std::chrono::minutes(minute); };
  const auto when = [&](int minute) { return historyTime(at(minute)); };
  const MovieFields heatKim = {"012", "Heat", "", "", "", "Kim"};
  const MovieFields heat2Kim = {"012", "Heat 2", "", "", "", "Kim"};
  // Runs from the oldest save to the newest. Alien and Brazil share tape 011, so the tape alone
  // cannot tell whose loan an entry is about.
  const std::vector<HistoryEntry> history = {
      entryWith(when(0), {loanChange("Alien", "", "Kim"),
                          {MovieChange::Kind::added, {}, {"013", "Jaws", "", "", "", "Ann"}}}),
      entryWith(when(1), {loanChange("Alien", "Kim", "")}),
      entryWith(when(2), {loanChange("Alien", "", "Lee")}),
      // Lent before the history began, then its title edited: still unknown.
      entryWith(when(3), {{MovieChange::Kind::changed, heatKim, heat2Kim}}),
      // Lent, then its title edited: the loan keeps its day.
      entryWith(when(4), {loanChange("Brazil", "", "Bo")}),
      entryWith(when(5), {{MovieChange::Kind::changed,
                           {"011", "Brazil", "", "", "", "Bo"},
                           {"011", "Brazil!", "", "", "", "Bo"}}}),
  };
  const std::vector<MovieFields> movies = {
      {"011", "Alien", "", "", "", "Lee"}, {"012", "Heat 2", "", "", "", "Kim"},
      {"013", "Jaws", "", "", "", "Ann"},  {"011", "Brazil!", "", "", "", "Bo"},
      {"014", "Ran", "", "", "", ""},       // not on loan
      {"015", "Jaws", "", "", "", "Ann"},   // another movie of that title
      {"013", "Jaws", "", "", "", "Zoe"}};  // the borrower changed where no history saw it
  const std::vector<LoanSince> loans = loansSince(movies, history);
  ASSERT_EQ(loans.size(), 6u);
  // Lent to Kim at minute 0, returned at 1, lent to Lee at 2: the loan to the present borrower
  // counts.
  EXPECT_EQ(loans[0].since, at(2));
  EXPECT_EQ(loans[1].since, std::nullopt);
  // A movie added with its borrower already filled in counts as lent by that save.
  EXPECT_EQ(loans[2].since, at(0));
  // "Brazil!" is followed back through the title edit at minute 5 to "Brazil", lent to Bo at
  // minute 4.
  EXPECT_EQ(loans[3].since, at(4));
  // Title and borrower match the Jaws added at minute 0, but the tape is 015 and not 013, so that
  // entry does not date it.
  EXPECT_EQ(loans[4].since, std::nullopt);
  EXPECT_EQ(loans[5].since, std::nullopt);
}

}  // namespace
}  // namespace marqueon
