/*
 * Checks both directions between an 80-column movie record and its six text fields. One table
 * feeds raw records to exportedFields and compares the fields, joined into one bracketed string.
 * The other feeds fields and a list position to buildRecord and expects either an exact record or
 * an exact refusal text. Both tables write records short and let a helper fill them up, so a row
 * shows just the columns that matter.
 */
#include "library/movie_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace marqueon {
namespace {

// resize also cuts, so a row with too many dashes would lose its tail here instead of making the
// MovieRecord constructor throw.
MovieRecord recordOf(std::string text) {
  text.resize(MovieRecord::kLength, '-');
  return MovieRecord(std::move(text));
}

// The brackets keep empty and blank fields apart: a tape number of three blanks gives "[   ]", an
// empty field "[]".
std::string joined(const MovieFields& fields) {
  std::string text;
  for (const std::string& field : fields) text += "[" + field + "]";
  return text;
}

TEST(MovieFields, TheExportLeavesOutTheFillThatNoValueCovers) {
  // Stands for an empty title, columns 4 to 43, so the text after it starts at the rating in
  // column 44.
  const std::string fortyDashes(40, '-');
  struct Case {
    std::string record;  // filled with "-" to 80
    std::string fields;
  } cases[] = {
      // As the add command stores a movie.
      {"007Jaws" + std::string(36, '-') + "PG--2:04Horror", "[007][Jaws][PG][2:04][Horror][]"},
      // After edits: the blank patterns of the run time and of the loan field.
      {"042" + fortyDashes + "R---1:--Drama-------" + "-Mary.........." + "--",
       "[042][][R][1][Drama][Mary]"},
      {"042" + fortyDashes + "----1:3-------------" + "-.............." + "--",
       "[042][][][1:3][][]"},
      {"042" + fortyDashes + "-----:--------------" + "-" + std::string(14, '-'),
       "[042][][][][][]"},
      // A value's own dashes and blanks stay; the tape number keeps its blanks.
      {"   A-Team" + std::string(34, '-') + "----" + "-:--", "[   ][A-Team][][][][]"},
      // Code page 437 becomes UTF-8.
      {"001Caf\x82 \x9B\x01", "[001][Café ¢☺][][][][]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joined(exportedFields(recordOf(c.record))), c.fields) << c.record;
  }
}

TEST(MovieFields, AnImportedMovieIsBuiltAsTheAddCommandBuildsIt) {
  struct Case {
    // In record order: tape number, title, rating, run time, category, on-loan name.
    MovieFields fields;
    int position;
    std::string record;  // filled with "-" to 80; empty: refused
    std::string refusal;
  } cases[] = {
      {{"7", "Jaws", "PG", "2:04", "Horror", ""},
       1,
       "007Jaws" + std::string(36, '-') + "PG--2:04Horror",
       ""},
      {{"abc", "", "", "", "", "Mary"},
       12,
       "abc 12NONAME" + std::string(31, '-') + std::string(21, '-') + "Mary",
       ""},
      {{"42", " ", "", "", "", ""}, 3, "042 3NONAME", ""},
      {{"1", "Café ¢", "", "", "", ""}, 1, "001Caf\x82 \x9B", ""},
      {{"", "Jaws", "", "", "", ""}, 1, "", "the tape number is empty"},
      {{"1234", "Jaws", "", "", "", ""},
       1,
       "",
       "the tape number is 4 characters long, more than 3"},
      {{"^^^", "Jaws", "", "", "", ""}, 1, "", "the tape number ^^^ marks a deleted movie"},
      {{"1", std::string(41, 'x'), "", "", "", ""},
       1,
       "",
       "the title is 41 characters long, more than 40"},
      {{"1", "", "", "", "", "Bartholomew Ford"},
       1,
       "",
       "the on-loan name is 16 characters long, more than 14"},
      {{"1", "Jaws", "", "", "Horror 😱", ""},
       1,
       "",
       "the category holds \"😱\", which code page 437 lacks"},
      {{"1", "Two\nlines", "", "", "", ""}, 1, "", "the title holds a control character"},
      {{"1", "Song ♪", "", "", "", ""},
       1,
       "",
       "the title holds \"♪\", which would end the record line in MOVIES.TPK"},
      {{"1", "A \xFF", "", "", "", ""}, 1, "", "the title is not UTF-8 text"},
      // An overlong "/" is not stored as "/", nor a lone surrogate quoted back.
      {{"1", "Face\xC0\xAFOff", "", "", "", ""}, 1, "", "the title is not UTF-8 text"},
      {{"1", "A\xED\xA0\x80", "", "", "", ""}, 1, "", "the title is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    const BuiltRecord built = buildRecord(c.fields, c.position);
    if (c.record.empty()) {
      EXPECT_FALSE(built.record) << c.refusal;
      EXPECT_EQ(built.refusal, c.refusal);
      continue;
    }
    // ASSERT, not EXPECT: the next check dereferences the record, so a refused row has to end the
    // test here.
    ASSERT_TRUE(built.record) << built.refusal;
    EXPECT_EQ(built.record->text(), recordOf(c.record).text()) << c.record;
  }
  // An exact fit: 40 characters of title, 14 of borrower.
  EXPECT_TRUE(buildRecord({"1", std::string(40, 'x'), "", "", "", std::string(14, 'y')}, 1).record);
}

}  // namespace
}  // namespace marqueon
