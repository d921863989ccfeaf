/*
 * Checks the merge of two lists that grew from one ancestor. mergeCollections takes the ancestor,
 * our list, their list and a capacity, and gives the merged records with a report of conflicts, of
 * removals that met an edit and of each side's changes. The tests go from merges where the sides
 * agree to fields changed on both sides, edits against removals and results too large to keep.
 * Results are mostly compared as short text, and byte by byte where the fill counts.
 */
#include "library/collection_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::recordOf;

// The loan comes before the rating here, while recordOf takes the rating third and the loan last.
MovieRecord movie(std::string_view tape, std::string_view title, std::string_view loan = "",
                  std::string_view rating = "") {
  return MovieRecord(recordOf(tape, title, rating, "", "", loan));
}

// Shows tape and title, then the rating and "@" with the borrower where they are not empty, as in
// "011 Alien R @Kim". Fields 3 and 4 are left out, so a difference there would not show in a test
// that uses this.
std::vector<std::string> titlesAndLoans(const std::vector<MovieRecord>& records) {
  std::vector<std::string> out;
  for (const MovieRecord& record : records) {
    const MovieFields fields = exportedFields(record);
    out.push_back(fields[0] + " " + fields[1] + (fields[2].empty() ? "" : " " + fields[2]) +
                  (fields[5].empty() ? "" : " @" + fields[5]));
  }
  return out;
}

// In all these cases the merge must settle everything by itself. A removal on one side of a movie
// the other left untouched simply holds and is not reported; only one that meets an edit is.
TEST(CollectionMerge, KeepsWhatEachSideChangedAlone) {
  const MovieRecord alien = movie("011", "Alien");
  const MovieRecord heat = movie("012", "Heat");
  const MovieRecord jaws = movie("013", "Jaws");
  const MovieRecord kes = movie("014", "Kes");
  struct Case {
    const char* what;
    std::vector<MovieRecord> ancestor, ours, theirs;
    std::vector<std::string> merged;
  };
  const std::vector<Case> cases = {
      {"nothing changed", {alien, heat}, {alien, heat}, {alien, heat}, {"011 Alien", "012 Heat"}},
      {"added on each side, ours after theirs",
       {alien},
       {alien, jaws},
       {alien, heat},
       {"011 Alien", "012 Heat", "013 Jaws"}},
      {"the same movie added on both sides is one",
       {alien},
       {alien, kes},
       {alien, kes},
       {"011 Alien", "014 Kes"}},
      {"removed there, untouched here", {alien, heat}, {alien, heat}, {heat}, {"012 Heat"}},
      {"removed here, untouched there", {alien, heat}, {heat}, {alien, heat}, {"012 Heat"}},
      {"removed on both sides", {alien, heat}, {heat}, {heat}, {"012 Heat"}},
      {"lent there, rated here: both",
       {alien, heat},
       {movie("011", "Alien", "", "R"), heat},
       {movie("011", "Alien", "Kim"), heat},
       {"011 Alien R @Kim", "012 Heat"}},
      {"lent there, sorted here: theirs order",
       {alien, heat},
       {heat, alien},
       {movie("011", "Alien", "Kim"), heat},
       {"011 Alien @Kim", "012 Heat"}},
      {"a title edited there under a unique tape",
       {alien},
       {alien, jaws},
       {movie("011", "Aliens")},
       {"011 Aliens", "013 Jaws"}},
      {"the same change on both sides is no conflict",
       {alien},
       {movie("011", "Alien", "Kim")},
       {movie("011", "Alien", "Kim")},
       {"011 Alien @Kim"}},
  };
  for (const Case& c : cases) {
    // A capacity of 50 is far above these few records, so tooLarge must stay false.
    const MergeResult result = mergeCollections(c.ancestor, c.ours, c.theirs, 50);
    EXPECT_EQ(titlesAndLoans(result.records), c.merged) << c.what;
    EXPECT_TRUE(result.report.conflicts.empty()) << c.what;
    EXPECT_TRUE(result.report.removals.empty()) << c.what;
    EXPECT_FALSE(result.report.tooLarge) << c.what;
  }
}

TEST(CollectionMerge, KeepsTheRecordsOfASideByteForByte) {
  // Fill an edit leaves behind ("." after the borrower, "-:--" in the run
  // time) stays as the side wrote it.
  MovieRecord edited = movie("011", "Alien");
  writeField(edited, 48, 4, "-:--");
  // The dots go in first and the name over them, which leaves eleven dots after "Kim". In the
  // other order the dots would cover the name.
  writeField(edited, 65, 14, "..............");
  writeField(edited, 65, 14, "Kim");
  const MovieRecord heat = movie("012", "Heat");
  MovieRecord rated = heat;
  writeField(rated, 44, 4, "R   ");
  // Their side edited the first movie and ours the second, so one record must be taken unchanged
  // from each side.
  const MergeResult result = mergeCollections({movie("011", "Alien"), heat},
                                              {movie("011", "Alien"), rated}, {edited, heat}, 50);
  ASSERT_EQ(result.records.size(), 2u);
  // Compares the whole text, as the fill is no part of a field's value and a comparison of fields
  // would miss its loss.
  EXPECT_EQ(result.records[0].text(), edited.text());
  EXPECT_EQ(result.records[1].text(), rated.text());
}

TEST(CollectionMerge, BothSidesOnOneFieldWritesOursAndReportsTheirs) {
  const MovieRecord alien = movie("011", "Alien");
  // We changed the loan and the rating, they changed the loan alone. The rating is therefore ours
  // without dispute, and the loan is the one conflict.
  const MergeResult result = mergeCollections({alien}, {movie("011", "Alien", "Ann", "R")},
                                              {movie("011", "Alien", "Kim")}, 50);
  EXPECT_EQ(titlesAndLoans(result.records), std::vector<std::string>{"011 Alien R @Ann"});
  ASSERT_EQ(result.report.conflicts.size(), 1u);
  const FieldConflict& conflict = result.report.conflicts[0];
  // Index 5 is the borrower, counted from 0 in the order of MovieFields.
  EXPECT_EQ(conflict.field, 5u);
  EXPECT_EQ(conflict.ours[5], "Ann");
  EXPECT_EQ(conflict.theirs[5], "Kim");
  EXPECT_EQ(describeConflict(conflict),
            "011 Alien  on loan to: \"Ann\" written, \"Kim\" from elsewhere kept in the backup");
}

TEST(CollectionMerge, AnEditWinsOverARemoval) {
  const MovieRecord alien = movie("011", "Alien");
  const MovieRecord heat = movie("012", "Heat");
  const MovieRecord lent = movie("011", "Alien", "Kim");
  {
    SCOPED_TRACE("removed here, lent there");
    const MergeResult result = mergeCollections({alien, heat}, {heat}, {lent, heat}, 50);
    // The edited movie stands where their list has it, in front of Heat.
    EXPECT_EQ(titlesAndLoans(result.records),
              (std::vector<std::string>{"011 Alien @Kim", "012 Heat"}));
    ASSERT_EQ(result.report.removals.size(), 1u);
    EXPECT_TRUE(result.report.removals[0].removedByUs);
    EXPECT_EQ(describeRemoval(result.report.removals[0]),
              "011 Alien  removed here, kept as edited elsewhere");
  }
  {
    SCOPED_TRACE("removed there, lent here");
    const MergeResult result = mergeCollections({alien, heat}, {lent, heat}, {heat}, 50);
    // Their list no longer has the movie, so it follows their records as one of our additions
    // would, and Heat comes first.
    EXPECT_EQ(titlesAndLoans(result.records),
              (std::vector<std::string>{"012 Heat", "011 Alien @Kim"}));
    ASSERT_EQ(result.report.removals.size(), 1u);
    EXPECT_FALSE(result.report.removals[0].removedByUs);
  }
}

TEST(CollectionMerge, ReportsEachSidesChanges) {
  const MovieRecord alien = movie("011", "Alien");
  // Both lists of changes are taken against the ancestor: our addition must not show up among
  // theirs, nor their loan among ours.
  const MergeResult result =
      mergeCollections({alien}, {alien, movie("013", "Jaws")}, {movie("011", "Alien", "Kim")}, 50);
  ASSERT_EQ(result.report.ours.size(), 1u);
  EXPECT_EQ(describeChange(result.report.ours[0]), "added    013 Jaws");
  ASSERT_EQ(result.report.theirs.size(), 1u);
  EXPECT_EQ(describeChange(result.report.theirs[0]),
            "changed  011 Alien  on loan to: \"\" -> \"Kim\"");
}

TEST(CollectionMerge, TooLargeWhenTheMergePassesTheCapacityOrTheLimit) {
  std::vector<MovieRecord> ancestor;
  for (int k = 1; k <= 3; ++k)
    ancestor.push_back(movie(std::to_string(k), "M" + std::to_string(k)));
  std::vector<MovieRecord> ours = ancestor;
  ours.push_back(movie("101", "Ours"));
  std::vector<MovieRecord> theirs = ancestor;
  theirs.push_back(movie("201", "Theirs"));
  // Three shared records and one added on each side make five, which fits a capacity of 5 and
  // passes one of 4.
  EXPECT_FALSE(mergeCollections(ancestor, ours, theirs, 5).report.tooLarge);
  EXPECT_TRUE(mergeCollections(ancestor, ours, theirs, 4).report.tooLarge);
  // A list the load kept beyond its capacity is no merge's fault.
  EXPECT_FALSE(mergeCollections(ancestor, ours, ancestor, 2).report.tooLarge);

  std::vector<MovieRecord> full;
  for (int k = 1; k <= kRecordLimit; ++k)
    full.push_back(movie(std::to_string(k), "M" + std::to_string(k)));
  // Ours drops the first record and adds one, theirs drops the first two and adds two, so each
  // side still holds exactly kRecordLimit. Merged, two records go and three come, which makes one
  // more than the limit.
  std::vector<MovieRecord> fullOurs(full.begin() + 1, full.end());
  fullOurs.push_back(movie("", "Ours"));
  std::vector<MovieRecord> fullTheirs(full.begin() + 2, full.end());
  fullTheirs.push_back(movie("", "Theirs one"));
  fullTheirs.push_back(movie("", "Theirs two"));
  EXPECT_TRUE(mergeCollections(full, fullOurs, fullTheirs, 32767).report.tooLarge);
}

}  // namespace
}  // namespace marqueon
