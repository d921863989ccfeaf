/*
 * Pins down how fields sit in a fixed 80-column record, and how a library of such records counts,
 * marks and compacts them. The record tests start from a dash-filled record and write values by
 * 1-based column and width. The library tests size a list, append records and follow two counts.
 * Marking lowers the live count but leaves the record in its place; compacting then removes it and
 * moves later records up.
 */
#include "library/movie_record.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "library/movie_library.h"

namespace marqueon {
namespace {

std::string dashes(int count) {
  return std::string(static_cast<std::size_t>(count), '-');
}

// The record the add command builds for tape 5, Casablanca, PG, 1:42, Drama.
MovieRecord casablanca() {
  MovieRecord record = newMovieRecord();
  // Without the padding "5" would fill column 1 alone and the field would read "5--".
  writeField(record, kTapeNumberField.first, kTapeNumberField.width, padTapeNumber("5"));
  writeField(record, kTitleField.first, kTitleField.width, "Casablanca");
  writeField(record, kRatingField.first, kRatingField.width, "PG");
  writeField(record, kRunTimeField.first, kRunTimeField.width, "1:42");
  writeField(record, kCategoryField.first, kCategoryField.width, "Drama");
  // An empty value writes nothing, so columns 65 to 78 keep their dashes.
  writeField(record, kOnLoanField.first, kOnLoanField.width, "");
  return record;
}

// The tape number stays "---", which is not the deletion mark, so these records count as live when
// appended.
MovieRecord titled(const std::string& title) {
  MovieRecord record = newMovieRecord();
  writeField(record, 4, 40, title);
  return record;
}

TEST(MovieRecord, NewRecordIsEightyDashes) {
  EXPECT_EQ(newMovieRecord().text(), dashes(80));
}

TEST(MovieRecord, FieldsLandInTheirColumnsAndTheRestKeepsItsFill) {
  MovieRecord record = casablanca();
  // 3 + 10 + 30 characters put the rating at column 44; "PG--" and "1:42" then put the category at
  // column 52.
  EXPECT_EQ(record.text(), "005Casablanca" + dashes(30) + "PG--1:42Drama" + dashes(24));
  EXPECT_EQ(record.field(1, 3), "005");
  EXPECT_EQ(record.field(44, 4), "PG--");
  EXPECT_EQ(record.field(65, 14), dashes(14));
  EXPECT_EQ(record.text().size(), 80u);
}

TEST(MovieRecord, WriteFieldCopiesAtMostTheWidthAndKeepsTheLength) {
  MovieRecord record = newMovieRecord();
  std::string forty(40, 'T');
  writeField(record, 4, 40, forty);
  writeField(record, 44, 4, "R");
  EXPECT_EQ(record.field(4, 40), forty);
  EXPECT_EQ(record.column(44), 'R');  // the rating's first column, right after the title

  // A value longer than the width is cut at the width; one that runs past
  // column 80 stops there.
  writeField(record, 44, 4, "ABCDEFG");
  // Reads one column more than the field, to show that column 48 was not touched by the cut value.
  EXPECT_EQ(record.field(44, 5), "ABCD-");
  writeField(record, 78, 14, "XYZWV");
  // Columns 78 to 80 take "XYZ"; "WV" would fall on 81 and 82 and is dropped.
  EXPECT_EQ(record.field(76, 5), "--XYZ");
  EXPECT_EQ(record.text().size(), 80u);

  // An edit's blank pattern first, then a shorter value over it.
  writeField(record, 48, 4, "-:--");
  writeField(record, 48, 4, "130");
  // Three characters replace the first three of the pattern, colon included; column 51 keeps the
  // pattern's last dash.
  EXPECT_EQ(record.field(48, 4), "130-");
}

TEST(MovieRecord, OnlyEightyByteTextsMakeARecord) {
  EXPECT_THROW(MovieRecord(std::string(79, 'x')), std::invalid_argument);
  EXPECT_THROW(MovieRecord(std::string(81, 'x')), std::invalid_argument);
  EXPECT_EQ(MovieRecord(std::string(80, 'x')).text(), std::string(80, 'x'));
}

// Keys compare byte by byte, so the zeros make "007" sort before "042". Letters are padded like
// digits, and a full-width number passes unchanged.
TEST(MovieRecord, PadTapeNumberLeftFillsWithZeros) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"7", "007"}, {"9", "009"}, {"42", "042"}, {"AB", "0AB"}, {"123", "123"}};
  for (const auto& c : cases) EXPECT_EQ(padTapeNumber(c.in), c.out) << c.in;
}

TEST(MovieRecord, DeletionIsColumnsOneToThreeHoldingTheMark) {
  MovieRecord record = newMovieRecord();
  EXPECT_FALSE(isDeleted(record));
  // Two carets are not enough; all three columns have to match.
  writeField(record, 1, 3, "^^-");
  EXPECT_FALSE(isDeleted(record));
  writeField(record, 1, 3, DELETED_MARK);
  EXPECT_TRUE(isDeleted(record));
}

TEST(MovieLibrary, MarkDeletedOverwritesFourColumnsAndCountsOnce) {
  MovieLibrary library;
  library.sizeFor(50);
  library.append(casablanca());
  library.append(titled("Jaws"));
  ASSERT_EQ(library.totalCount(), 2);
  ASSERT_EQ(library.liveCount(), 2);

  library.markDeleted(1);
  // The mark covers one column more than isDeleted reads, so the title's first letter is lost:
  // "005Casablanca" becomes "^^^^asablanca".
  EXPECT_EQ(library.at(1).field(1, 13), "^^^^asablanca");
  EXPECT_EQ(library.at(1).field(14, 67), casablanca().field(14, 67));
  EXPECT_TRUE(isDeleted(library.at(1)));
  EXPECT_EQ(library.totalCount(), 2);
  EXPECT_EQ(library.liveCount(), 1);

  // Marking the same record again must not lower liveCount a second time.
  library.markDeleted(1);
  EXPECT_EQ(library.liveCount(), 1);
}

TEST(MovieLibrary, CompactDropsMarkedRecordsAndKeepsTheOrder) {
  MovieLibrary library;
  library.sizeFor(50);
  for (const char* title : {"A", "B", "C", "D", "E"}) library.append(titled(title));
  // Marking shifts no positions, so 3 and 5 still mean C and E. The three cover the first, a
  // middle and the last record.
  library.markDeleted(1);
  library.markDeleted(3);
  library.markDeleted(5);
  library.compact();
  EXPECT_EQ(library.totalCount(), 2);
  EXPECT_EQ(library.liveCount(), 2);
  // B moves from position 2 to 1 and D from 4 to 2, so positions noted before compact no longer
  // hold.
  EXPECT_EQ(library.at(1), titled("B"));
  EXPECT_EQ(library.at(2), titled("D"));
  EXPECT_EQ(library.slots(), 50);

  // The next record goes right after the kept ones.
  library.append(titled("F"));
  EXPECT_EQ(library.totalCount(), 3);
  EXPECT_EQ(library.at(3), titled("F"));
}

TEST(MovieLibrary, AppendGrowsPastTheCapacityAndNeverWritesOutsideTheList) {
  MovieLibrary library;
  library.sizeFor(2);
  for (const char* title : {"A", "B", "C"}) library.append(titled(title));
  // The capacity stays as sizeFor set it, even with three records held; it does not limit append.
  EXPECT_EQ(library.capacity, 2);
  EXPECT_EQ(library.totalCount(), 3);
  EXPECT_EQ(library.at(3), titled("C"));
  // Valid positions run from 1 to totalCount(), so 0 and 4 are the nearest ones outside.
  EXPECT_THROW(library.at(4), std::out_of_range);
  EXPECT_THROW(library.at(0), std::out_of_range);
  EXPECT_THROW(library.markDeleted(4), std::out_of_range);

  // The list never shrinks below what it holds.
  library.sizeFor(1);
  EXPECT_EQ(library.at(3), titled("C"));
}

TEST(MovieLibrary, AnAppendedRecordCarryingTheMarkIsNotCountedLive) {
  MovieLibrary library;
  library.sizeFor(50);
  // The mark is written before the append, so append itself has to look at columns 1 to 3 to keep
  // the live count right.
  MovieRecord marked = newMovieRecord();
  writeField(marked, 1, 3, DELETED_MARK);
  library.append(titled("A"));
  library.append(marked);
  EXPECT_EQ(library.totalCount(), 2);
  EXPECT_EQ(library.liveCount(), 1);
}

}  // namespace
}  // namespace marqueon
