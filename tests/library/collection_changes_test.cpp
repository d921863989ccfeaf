#include "library/collection_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library_files.h"
#include "support/library_records.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::collectionFile;
using testing::recordOf;

// The loan comes before the rating here, unlike in MovieFields, so that most cases can leave the
// rating out. The fourth and fifth fields stay empty.
MovieFields movie(std::string tape, std::string title, std::string loan = "",
                  std::string rating = "") {
  return {std::move(tape), std::move(title), std::move(rating), "", "", std::move(loan)};
}

// Keeps the order of the changes, so a case fails on a wrong order as well as on a wrong text.
std::vector<std::string> described(const std::vector<MovieChange>& changes) {
  std::vector<std::string> lines;
  for (const MovieChange& change : changes) lines.push_back(describeChange(change));
  return lines;
}

TEST(CollectionChanges, PairsByTapeAndTitleThenTapeThenTitle) {
  const MovieFields alien = movie("011", "Alien");
  const MovieFields heat = movie("012", "Heat", "Kim");
  const MovieFields jaws = movie("013", "Jaws");
  struct Case {
    const char* what;
    std::vector<MovieFields> before, after;
    std::vector<std::string> changes;
  };
  const std::vector<Case> cases = {
      {"the same", {alien, heat}, {alien, heat}, {}},
      {"a sort", {jaws, alien, heat}, {alien, heat, jaws}, {}},
      {"a sort of equal twins", {alien, heat, alien}, {alien, alien, heat}, {}},
      {"a loan set",
       {alien},
       {movie("011", "Alien", "Kim")},
       {"changed  011 Alien  on loan to: \"\" -> \"Kim\""}},
      {"a loan cleared, moved by a sort",
       {jaws, heat},
       {movie("012", "Heat"), jaws},
       {"changed  012 Heat  on loan to: \"Kim\" -> \"\""}},
      {"a new title under a unique tape",
       {alien},
       {movie("011", "Aliens")},
       {"changed  011 Alien  title: \"Alien\" -> \"Aliens\""}},
      {"a new tape under a unique title",
       {alien},
       {movie("111", "Alien")},
       {"changed  011 Alien  tape: \"011\" -> \"111\""}},
      {"two fields of one movie",
       {alien},
       {movie("011", "Alien", "Kim", "R")},
       {"changed  011 Alien  rating: \"\" -> \"R\", on loan to: \"\" -> \"Kim\""}},
      // Two movies under one tape number: the one whose title changed is
      // still paired by the tape once its twin is paired by both.
      {"a title changed beside its tape's twin",
       {movie("007", "Jaws"), movie("007", "Alien")},
       {movie("007", "Alien"), movie("007", "Jaws 2")},
       {"changed  007 Jaws  title: \"Jaws\" -> \"Jaws 2\""}},
      // Neither the tape nor the title pairs them: a removal and an addition.
      {"tape and title both new",
       {alien},
       {movie("111", "Aliens")},
       {"added    111 Aliens", "removed  011 Alien"}},
      {"one of twins deleted", {heat, heat}, {heat}, {"removed  012 Heat  on loan to: \"Kim\""}},
      {"added, removed",
       {alien, jaws},
       {alien, heat},
       {"added    012 Heat  on loan to: \"Kim\"", "removed  013 Jaws"}},
      // Movies shared at the start pair with each other, and their twins
      // further on with each other.
      {"a shared start, then its twin moved up",
       {alien, jaws, alien},
       {alien, alien},
       {"removed  013 Jaws"}},
      {"a shared start, then a twin more",
       {alien, heat},
       {alien, heat, alien, movie("013", "Jaws")},
       {"added    011 Alien", "added    013 Jaws"}},
      // A shared end whose twin lies before it on one side only: the twin
      // further on is the one removed, as pairing equal movies in their order gives.
      {"a twin before a shared end",
       {alien, jaws, heat, alien},
       {heat, alien},
       {"removed  013 Jaws", "removed  011 Alien"}},
      {"an edit between a shared start and end",
       {alien, jaws, heat},
       {alien, movie("013", "Jaws", "Kim"), heat},
       {"changed  013 Jaws  on loan to: \"\" -> \"Kim\""}},
      {"from nothing", {}, {alien}, {"added    011 Alien"}},
      {"to nothing", {alien}, {}, {"removed  011 Alien"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(described(changesBetween(c.before, c.after)), c.changes) << c.what;
  }
}

TEST(CollectionChanges, TheFileIsReadByTheLoadsRules) {
  // An edit's blank patterns and the new record's fill are no part of a value.
  std::string edited = recordOf("042", "Alien", "R", "", "SF", "");
  // Four characters replace four, so the loan field still starts at offset 64 for the next edit.
  // "1:--" must read as "1".
  edited.replace(47, 4, "1:--");
  edited.replace(64, 14, "Ann...........");
  const std::vector<MovieFields> movies =
      moviesOfFile(collectionFile({edited, recordOf("7", "Am\x82lie")}));
  // Stops the test here on a wrong count, since the next lines index both movies.
  ASSERT_EQ(movies.size(), 2u);
  EXPECT_EQ(movies[0], (MovieFields{"042", "Alien", "R", "1", "SF", "Ann"}));
  // Tape "7" comes back as "007", and byte 82h, é in code page 437, as UTF-8.
  EXPECT_EQ(movies[1], (MovieFields{"007", "Amélie", "", "", "", ""}));

  EXPECT_TRUE(moviesOfFile("").empty());
  EXPECT_TRUE(moviesOfFile(numberLine(0)).empty());
  // An edit of the same movie that leaves its values as they were is no change.
  std::string patterned = recordOf("011", "Alien");
  // Fourteen dots fill the loan field and must read as empty, equal to the unedited record.
  patterned.replace(64, 14, "..............");
  EXPECT_TRUE(changesBetween(moviesOfFile(collectionFile({recordOf("011", "Alien")})),
                             moviesOfFile(collectionFile({patterned})))
                  .empty());
  // These lines end in LF without a CR, which must throw rather than give a partial list.
  EXPECT_THROW(moviesOfFile(" 1 \n" + recordOf("011", "Alien") + "\n"), DamagedFile);
}

}  // namespace
}  // namespace marqueon
