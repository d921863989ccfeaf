#include "library/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library_files.h"
#include "library/number_text.h"
#include "platform/runtime_error.h"

namespace marqueon {
namespace {

// Runs reads on the bytes: 'n' a number, 'l' a line. Each result is the number
// or the line in quotes, or "error N"; "end" after the reads when the reader
// is at its end.
std::vector<std::string> readAll(const std::string& bytes, const std::string& reads) {
  TextReader reader(bytes);
  std::vector<std::string> results;
  for (char read : reads) {
    try {
      if (read == 'n') {
        results.push_back(std::to_string(reader.readNumber()));
      } else {
        results.push_back("'" + reader.readLine() + "'");
      }
    } catch (const RuntimeError& error) {
      results.push_back("error " + std::to_string(error.number()));
    }
  }
  if (reader.atEnd()) results.push_back("end");
  return results;
}

struct ReadCase {
  std::string bytes;
  std::string reads;
  std::vector<std::string> expected;
};

void check(const std::vector<ReadCase>& cases) {
  for (const auto& c : cases) {
    std::string shown;
    for (unsigned char b : c.bytes) {
      if (b < 32 || b > 126) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", b);
        shown += hex;
      } else {
        shown += static_cast<char>(b);
      }
    }
    EXPECT_EQ(readAll(c.bytes, c.reads), c.expected) << "bytes: " << shown;
  }
}

TEST(ReadingNumbers, DelimitersAndWhatIsLeftForTheNextRead) {
  check({
      {" 500 \r\n", "n", {"500", "end"}},
      {"500", "n", {"500", "end"}},
      {"500\r\n", "n", {"500", "end"}},
      {"500\r", "n", {"500", "end"}},
      {"   -7   \r\nnext", "nl", {"-7", "'next'", "end"}},
      {"+15", "n", {"15", "end"}},
      {"12,34\r\n", "nn", {"12", "34", "end"}},
      {"12 , 34", "nn", {"12", "34", "end"}},
      // Only a line feed right after the carriage return belongs to the line end.
      {"5 \nX", "nl", {"5", "'\nX'", "end"}},
      {"5\r\r\nX", "nll", {"5", "''", "'X'", "end"}},
      // A line feed does not end the number's text; the text is read as far
      // as it is a number.
      {"5\nX", "n", {"5", "end"}},
      {"12abc \r\nX", "nl", {"12", "'X'", "end"}},
      {"abc\r\nX", "nl", {"0", "'X'", "end"}},
      {"\r\nX", "nl", {"0", "'X'", "end"}},
      {"-\r\n", "n", {"0", "end"}},
      {".\r\n", "n", {"0", "end"}},
      // Blanks alone are no end of file: they read as 0.
      {"   ", "n", {"0", "end"}},
      {"000000000012", "n", {"12", "end"}},
  });
}

TEST(ReadingNumbers, FractionsRoundToTheNearestHalvesToEven) {
  check({
      {"2.5", "n", {"2", "end"}},
      {"3.5", "n", {"4", "end"}},
      {"-2.5", "n", {"-2", "end"}},
      {"-3.5", "n", {"-4", "end"}},
      {"0.5", "n", {"0", "end"}},
      {"-0.5", "n", {"0", "end"}},
      {".5", "n", {"0", "end"}},
      {"1.5", "n", {"2", "end"}},
      {"2.51", "n", {"3", "end"}},
      {"2.50000", "n", {"2", "end"}},
      {"2.4999", "n", {"2", "end"}},
      {"2.6", "n", {"3", "end"}},
      {"499.5", "n", {"500", "end"}},
      {"49.5", "n", {"50", "end"}},
      {"7.", "n", {"7", "end"}},
      {"1.2.3", "n", {"1", "end"}},
  });
}

TEST(ReadingNumbers, AnExponentScalesTheNumber) {
  check({
      {"5E2\r\n", "n", {"500", "end"}},
      {" 25e-1 \r\n", "n", {"2", "end"}},
      {"1D3", "n", {"1000", "end"}},
      // Without digits the letter is no exponent: the number ends before it.
      {"7E\r\n", "n", {"7", "end"}},
      {"7E+x", "n", {"7", "end"}},
      {"1E5", "n", {"error 6"}},
  });
}

TEST(ReadingNumbers, SixteenBitRangeAndOverflow) {
  check({
      {"32767", "n", {"32767", "end"}},
      {"-32768", "n", {"-32768", "end"}},
      {"32767.4", "n", {"32767", "end"}},
      {"-32768.5", "n", {"-32768", "end"}},  // rounds to the even -32768
      {"32768", "n", {"error 6"}},
      {"-32769", "n", {"error 6"}},
      {"32767.5", "n", {"error 6"}},
      {"70000", "n", {"error 6"}},
      {"99999999999999999999999", "n", {"error 6"}},
  });
}

TEST(ReadingNumbers, AFailedReadConsumesNothingSoItCanBeMadeAgain) {
  TextReader reader(" 70000 \r\n5\r\n");
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      reader.readNumber();
      FAIL() << "no overflow";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), 6);
    }
  }
  EXPECT_EQ(reader.readLine(), " 70000 ");
  EXPECT_EQ(reader.readNumber(), 5);
}

TEST(ReadingLines, LineEndsEndOfFileMarkAndReadingPastTheEnd) {
  check({
      {"ABC\r\nDEF\r\n", "ll", {"'ABC'", "'DEF'", "end"}},
      {"A\nB\r\nC", "ll", {"'A\nB'", "'C'", "end"}},
      {"ABC", "l", {"'ABC'", "end"}},
      {"\r\n", "l", {"''", "end"}},
      {"ABC\r\n", "ll", {"'ABC'", "error 62", "end"}},
      {"", "l", {"error 62", "end"}},
      {"", "n", {"error 62", "end"}},
      // 1Ah ends the file wherever it stands, as if nothing followed it.
      {"AB\x1A"
       "CD\r\nEF\r\n",
       "ll",
       {"'AB'", "error 62", "end"}},
      {"\x1A"
       "500",
       "n",
       {"error 62", "end"}},
      {"1\x1A"
       "2",
       "n",
       {"1", "end"}},
      {"X\r\n\x1A", "l", {"'X'", "end"}},
  });
}

TEST(ReadingLines, LineEndsAreCountedForMessages) {
  TextReader reader(" 2 \r\nA\r\nB\nC\r\nD");
  EXPECT_EQ(reader.linesRead(), 0);
  reader.readNumber();
  EXPECT_EQ(reader.linesRead(), 1);
  reader.readLine();
  reader.readLine();  // "B\nC": a lone line feed is no line end
  EXPECT_EQ(reader.linesRead(), 3);
  reader.readLine();  // "D": the end of the file is no line end either
  EXPECT_EQ(reader.linesRead(), 3);
}

// A reader that looks for the line end where a line of a given length would
// end reads every text as one that searches for it: the same lines, the same
// line ends counted, the same error past the end.
TEST(ReadingLines, ALineLookedForAtItsLengthReadsAsAnyOther) {
  const std::string full(20, 'x');
  const auto withCarriageReturnAt = [&](std::size_t at) {
    std::string line = full;
    line[at] = '\r';
    return line;
  };
  const std::vector<std::string> texts = {
      full + "\r\n" + full + "\r\n",
      full + "\r\n" + full,               // the last line without its end
      full + "\r" + full + "\r\n",        // a CR alone where the line ends
      full + "\n\r\n",                    // a line feed where the CR should be
      full + "\r\n\x1A" + full + "\r\n",  // the end-of-file byte after a line
      full.substr(0, 19) + "\x1A\r\n",    // and in place of its last character
      withCarriageReturnAt(0) + "\r\n",
      withCarriageReturnAt(15) + "\r\n",  // in the first sixteen, and after them
      withCarriageReturnAt(16) + "\r\n",
      withCarriageReturnAt(19) + "\r\n",
      full + "y\r\n" + full.substr(0, 3) + "\r\n",  // one longer, one shorter
      full + "\r\n",
      "",
  };
  const auto readEach = [](const std::string& text, bool atLength) {
    TextReader reader(text);
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) {
      try {
        lines.emplace_back(atLength ? reader.readLineView(20) : reader.readLineView());
      } catch (const RuntimeError& error) {
        lines.push_back("error " + std::to_string(error.number()));
      }
      lines.push_back("lines " + std::to_string(reader.linesRead()));
    }
    return lines;
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(readEach(text, true), readEach(text, false)) << testing::PrintToString(text);
  }
}

TEST(NumberLine, SignDigitsBlankAndLineEnd) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0, " 0 "},  {500, " 500 "},     {999, " 999 "},
               {-7, "-7 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(numberText(c.value), c.text) << c.value;
    EXPECT_EQ(numberLine(c.value), std::string(c.text) + "\r\n") << c.value;
    // What the program writes, it reads back exactly.
    EXPECT_EQ(TextReader(numberLine(c.value)).readNumber(), c.value) << c.value;
  }
  EXPECT_EQ(numberLine(500), std::string("\x20\x35\x30\x30\x20\x0D\x0A", 7));
  EXPECT_EQ(numberLine(0), std::string("\x20\x30\x20\x0D\x0A", 5));
}

}  // namespace
}  // namespace marqueon
