/*
 * Checks the CSV writer `csvRow` and the reader `readCsv` against each other and against text as
 * spreadsheets write it. The reader returns either rows, each with its fields and line, or an
 * error that names the row.
 */
#include "tools/csv_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marqueon {
namespace {

using Fields = std::vector<std::string>;

// Each row is also read back and must give the same fields. Blanks at the edges need no quotes,
// and a single empty field becomes an empty line, which reads as one empty field again.
TEST(CsvTable, RowsAreQuotedOnlyWhereTheyMustBe) {
  struct Case {
    Fields fields;
    std::string row;
  } cases[] = {
      {{"007", "Jaws", "", "2:04"}, "007,Jaws,,2:04\r\n"},
      {{"Alien, the"}, "\"Alien, the\"\r\n"},
      {{"The \"Thing\""}, "\"The \"\"Thing\"\"\"\r\n"},
      {{"two\nlines", "cr\r"}, "\"two\nlines\",\"cr\r\"\r\n"},
      {{" padded ", "Caf\xC3\xA9"}, " padded ,Caf\xC3\xA9\r\n"},
      {{""}, "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(csvRow(c.fields), c.row) << c.row;
    const CsvTable back = readCsv(c.row);
    ASSERT_TRUE(back.error.empty()) << c.row;
    ASSERT_EQ(back.rows.size(), 1u) << c.row;
    EXPECT_EQ(back.rows[0].fields, c.fields) << c.row;
  }
}

TEST(CsvTable, ReadsWhatSpreadsheetsWrite) {
  const CsvTable table = readCsv(
      "\xEF\xBB\xBFtape,title\n"      // a byte-order mark, LF alone
      "1,\"Two\r\nLines\"\r\n"        // a quoted line end
      "\n"                            // an empty row
      "3,\"\"\"Quoted\"\"\",extra\n"  // doubled quotes, one field more
      "4,last");                      // no line end at the end
  ASSERT_TRUE(table.error.empty()) << table.error;
  ASSERT_EQ(table.rows.size(), 5u);
  EXPECT_EQ(table.rows[0].fields, (Fields{"tape", "title"}));
  EXPECT_EQ(table.rows[1].fields, (Fields{"1", "Two\r\nLines"}));
  EXPECT_EQ(table.rows[2].fields, (Fields{""}));
  EXPECT_EQ(table.rows[3].fields, (Fields{"3", "\"Quoted\"", "extra"}));
  EXPECT_EQ(table.rows[4].fields, (Fields{"4", "last"}));
  EXPECT_EQ(table.rows[4].line, 6);
}

// An unclosed quote swallows the rows after it, so the error names row 2, where the field began.
TEST(CsvTable, BrokenQuotesAreErrorsWithTheirRow) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"tape,title\r\n1,\"Jaws\r\n2,Alien\r\n", "row 2: a quoted field never ends"},
      {"tape,title\r\n1,Jaws\r\n2,\"Alien\" II\r\n",
       "row 3: text after the closing quote of a field"},
  };
  for (const auto& c : cases) EXPECT_EQ(readCsv(c.text).error, c.error) << c.text;
}

}  // namespace
}  // namespace marqueon
