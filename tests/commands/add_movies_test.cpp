#include "commands/add_movies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/text_screen.h"
#include "support/headless.h"
#include "support/movie_entry.h"
#include "support/scenario.h"

namespace marqueon::testing {
namespace {

const std::string kQuestion = "Are the Above Entries Correct? (*y/n)";

std::string dashes(int count) {
  return std::string(static_cast<std::size_t>(count), '-');
}

// A record with the given title field and tape number, all else "-".
std::string titled(std::string_view tape, std::string_view titleField) {
  return std::string(tape) + std::string(titleField) +
         dashes(80 - 3 - static_cast<int>(titleField.size()));
}

std::vector<std::string> numbered(int count) {
  std::vector<std::string> records;
  for (int i = 1; i <= count; ++i)
    records.push_back(recordOf(std::to_string(i), "Movie " + std::to_string(i)));
  return records;
}

// Dates MOVIES.TPK far back, so that any rewrite shows in its time stamp.
std::filesystem::file_time_type backdate(const Scenario& s) {
  const auto path = s.drive() / "MOVIES.TPK";
  const auto old = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 365);
  std::filesystem::last_write_time(path, old);
  return old;
}

std::filesystem::file_time_type writeTime(const Scenario& s) {
  return std::filesystem::last_write_time(s.drive() / "MOVIES.TPK");
}

TEST(AddMovies, ConfirmedMovieIsAppendedAndSavedWhenTheTapeNumberIsLeftEmpty) {
  const std::vector<std::string> alien = {recordOf("1", "Alien")};
  const StartOnly start(50, alien);
  Scenario s;
  s.givenCollection(50, alien);
  s.terminal.type("1");
  typeMovie(s.terminal, {"7", "Jaws", "PG", "2:04", "Horror", ""});
  s.terminal.press("y");
  s.terminal.typeLine("");
  EXPECT_EQ(s.run(), std::nullopt);

  const std::string jaws = "007Jaws" + dashes(36) + "PG--2:04Horror" + dashes(23);
  ASSERT_EQ(jaws.size(), 80u);
  const MovieLibrary& library = s.program().library;
  EXPECT_EQ(library.totalCount(), 2);
  EXPECT_EQ(library.liveCount(), 2);
  EXPECT_EQ(library.at(2).text(), jaws);
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({alien[0], jaws}));
  // The form for Jaws, the form again for the next movie, then the save.
  EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({kFormTones, kFormTones, kSaveTones}));
  // Back at the main menu: the title screen and the status line, nothing of
  // the form or of the caption left.
  EXPECT_EQ(s.screen(), start.screen);
  EXPECT_TRUE(s.terminal.bells().empty());
}

TEST(AddMovies, EmptyTapeNumberAtOnceStoresNothingButStillSaves) {
  const std::vector<std::string> alien = {recordOf("1", "Alien")};
  const StartOnly start(50, alien);
  Scenario s;
  s.givenCollection(50, alien);
  const auto old = backdate(s);
  s.terminal.type("1");
  s.terminal.typeLine("");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.program().library.totalCount(), 1);
  EXPECT_EQ(s.program().library.liveCount(), 1);
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(alien));
  EXPECT_NE(writeTime(s), old);
  EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({kFormTones, kSaveTones}));
}

TEST(AddMovies, FormShowsTheBlinkingCaptionAndTypesInTheFieldColours) {
  struct Case {
    std::string tail;
    int foreground, background;  // the boxes' colours
    int typedForeground, typedBackground;
  };
  for (const Case& c : {Case{"A", 7, 0, 7, 0}, Case{"AC", 14, 4, 14, 4}}) {
    Scenario s;
    s.givenCollection(50, {});
    s.terminal.type("1");
    s.terminal.type("12");  // the script ends while the tape number is typed
    EXPECT_EQ(s.run(c.tail), std::nullopt) << c.tail;
    EXPECT_EQ(s.text(25, 69, 12), "Add Movie(s)") << c.tail;
    for (int column = 69; column <= 80; ++column) {
      EXPECT_EQ(s.attribute(25, column), makeAttribute(c.foreground + 16, c.background))
          << c.tail << " column " << column;
    }
    EXPECT_EQ(s.text(3, 40, 3), "12.") << c.tail;
    EXPECT_EQ(s.attribute(3, 40), makeAttribute(c.typedForeground, c.typedBackground)) << c.tail;
    EXPECT_EQ(s.attribute(3, 42), makeAttribute(c.foreground, c.background)) << c.tail;
    const Console& console = s.program().session.console;
    EXPECT_EQ(console.cursorRow(), 3) << c.tail;
    EXPECT_EQ(console.cursorColumn(), 42) << c.tail;
  }
}

TEST(AddMovies, TapeNumberIsPaddedAndTooLongOrTheDeletionMarkIsAskedAgain) {
  struct Case {
    std::vector<std::string> lines;  // the tape numbers typed, the last one taken
    std::string stored;
    std::size_t bells;
  };
  const std::vector<Case> cases = {
      {{"7"}, "007", 0},
      {{"42"}, "042", 0},
      {{"abc"}, "abc", 0},
      {{"^^"}, "0^^", 0},
      {{"abcd", "5"}, "005", 1},
      {{"1234567", "", "x"}, "", 1},  // an empty text after a refusal ends the command
      // "^^^" would mark the movie deleted: it is refused like a long one.
      {{"^^^", "9"}, "009", 1},
      {{"^^^", "^^^^", "^^^", "123"}, "123", 3},
  };
  for (const Case& c : cases) {
    const std::string what = c.lines.front() + " ... " + c.lines.back();
    Scenario s;
    s.givenCollection(50, {});
    s.terminal.type("1");
    for (const std::string& line : c.lines) s.terminal.typeLine(line);
    if (!c.stored.empty()) {
      for (const char* rest : {"Title", "", "", "", ""}) s.terminal.typeLine(rest);
      s.terminal.press("y");
      s.terminal.typeLine("");
    }
    EXPECT_EQ(s.run(), std::nullopt) << what;
    const std::vector<std::string> expected =
        c.stored.empty() ? std::vector<std::string>{}
                         : std::vector<std::string>{titled(c.stored, "Title")};
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(expected)) << what;
    EXPECT_EQ(s.program().library.liveCount(), static_cast<int>(expected.size())) << what;
    EXPECT_EQ(s.terminal.bells().size(), c.bells) << what;
  }
}

TEST(AddMovies, RefusedTapeNumberIsAskedAgainOverTheRefusedText) {
  Scenario s;
  s.givenCollection(50, {});
  s.terminal.type("1");
  s.terminal.typeLine("abcd");
  s.terminal.type("5");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.terminal.bells().size(), 1u);
  // Only the new character replaces the refused text on the screen.
  EXPECT_EQ(s.text(3, 40, 4), "5bcd");
  EXPECT_EQ(s.program().session.console.cursorRow(), 3);
  EXPECT_EQ(s.program().session.console.cursorColumn(), 41);
  EXPECT_EQ(s.program().library.totalCount(), 1) << "the movie under way is counted";
}

TEST(AddMovies, TitleOfFortyIsTakenAndOfFortyOneDropsTheMovie) {
  const std::string forty = "The Good, the Bad and the Ugly (1966) XL";
  ASSERT_EQ(forty.size(), 40u);
  {
    Scenario s;
    s.givenCollection(50, {});
    s.terminal.type("1");
    typeMovie(s.terminal, {"1", forty, "R", "", "", ""});
    s.terminal.press("y");
    s.terminal.typeLine("");
    EXPECT_EQ(s.run(), std::nullopt);
    const std::string record = "001" + forty + "R" + dashes(36);
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({record}));
  }
  {
    // The dropped movie: no beep, the form comes back empty and the
    // counters are as before.
    const StartOnly start(50, {});
    Scenario s;
    s.givenCollection(50, {});
    s.terminal.type("1");
    s.terminal.typeLine("1");
    s.terminal.typeLine(forty + "!");
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.program().library.totalCount(), 1) << "only the movie under way";
    EXPECT_EQ(s.program().library.liveCount(), 1);
    EXPECT_EQ(s.text(3, 40, 3), "...");
    EXPECT_EQ(s.text(8, 23, 41), std::string(40, '.') + " ");
    EXPECT_EQ(s.program().session.console.cursorRow(), 3);
    EXPECT_EQ(s.program().session.console.cursorColumn(), 40);
    EXPECT_TRUE(s.terminal.bells().empty());
    EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({kFormTones, kFormTones}));
  }
  {
    Scenario s;
    s.givenCollection(50, {});
    s.terminal.type("1");
    s.terminal.typeLine("1");
    s.terminal.typeLine(forty + "!");
    typeMovie(s.terminal, {"2", "Short", "", "", "", ""});
    s.terminal.press("y");
    s.terminal.typeLine("");
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({recordOf("2", "Short")}));
  }
}

TEST(AddMovies, EmptyOrOneBlankTitleBecomesTheNumberTitle) {
  struct Case {
    std::string typed;
    std::string titleField;
  };
  const std::vector<Case> cases = {
      {"", " 3NONAME" + dashes(32)},
      {" ", " 3NONAME" + dashes(32)},
      {"  ", "  " + dashes(38)},  // two blanks are a title as typed
      {" 3", " 3" + dashes(38)},
  };
  const std::vector<std::string> two = numbered(2);
  for (const Case& c : cases) {
    Scenario s;
    s.givenCollection(50, two);
    s.terminal.type("1");
    typeMovie(s.terminal, {"9", c.typed, "", "", "", ""});
    s.terminal.press("y");
    s.terminal.typeLine("");
    EXPECT_EQ(s.run(), std::nullopt) << "'" << c.typed << "'";
    EXPECT_EQ(s.program().library.at(3).field(4, 40), c.titleField) << "'" << c.typed << "'";
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({two[0], two[1], titled("009", c.titleField)}))
        << "'" << c.typed << "'";
  }

  // Positions of two digits, and the number of the position the movie gets.
  Scenario s;
  s.givenCollection(50, numbered(11));
  s.terminal.type("1");
  typeMovie(s.terminal, {"12", "", "", "", "", ""});
  s.terminal.press("y");
  typeMovie(s.terminal, {"13", " ", "", "", "", ""});
  s.terminal.press("y");
  s.terminal.typeLine("");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.program().library.at(12).field(4, 9), " 12NONAME");
  EXPECT_EQ(s.program().library.at(13).field(4, 10), " 13NONAME-");
}

TEST(AddMovies, OtherFieldsAreAskedAgainWhileTooLongWithoutABeep) {
  {
    Scenario s;
    s.givenCollection(50, {});
    s.terminal.type("1");
    s.terminal.typeLine("1");
    s.terminal.typeLine("Alien");
    s.terminal.typeLine("12345");  // rating: 5 of 4
    s.terminal.typeLine("R");
    s.terminal.typeLine("2:345");  // run time: 5 of 4
    s.terminal.typeLine("145");
    s.terminal.typeLine("Science fict");     // category: 12 of 12
    s.terminal.typeLine("Fifteen letters");  // on loan: 15 of 14
    s.terminal.typeLine("");
    s.terminal.press("y");
    s.terminal.typeLine("");
    EXPECT_EQ(s.run(), std::nullopt);
    const std::string record = "001Alien" + dashes(35) + "R---145-Science fict" + dashes(17);
    ASSERT_EQ(record.size(), 80u);
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({record}));
    EXPECT_TRUE(s.terminal.bells().empty());
  }
  {
    // While asked again the refused text stays on the screen under the new one.
    Scenario s;
    s.givenCollection(50, {});
    s.terminal.type("1");
    s.terminal.typeLine("1");
    s.terminal.typeLine("Alien");
    s.terminal.typeLine("12345");
    s.terminal.typeLine("PG");
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.text(13, 23, 5), "PG345");
    EXPECT_EQ(s.program().session.console.cursorRow(), 17);
    EXPECT_EQ(s.program().session.console.cursorColumn(), 36);
  }
  {
    // Characters of any kind are taken as typed.
    Scenario s;
    s.givenCollection(50, {});
    s.terminal.type("1");
    typeMovie(s.terminal, {"-1", "\xe9t\xe9", "?!", "abcd", "  ", "^^^"});
    s.terminal.press("y");
    s.terminal.typeLine("");
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.program().library.at(1).text(),
              "0-1\xe9t\xe9" + dashes(37) + "?!--abcd  " + dashes(11) + "^^^" + dashes(13));
  }
}

TEST(AddMovies, NOrLowerNRejectsAndEveryOtherKeyAccepts) {
  struct Case {
    std::string key;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"N", false},         {"n", false},
      {"Y", true},          {"y", true},
      {keys::kEnter, true}, {keys::kEscape, true},
      {"x", true},          {"*", true},
      {keys::kF1, true},    {keys::extended(49), true},  // Alt+N
  };
  const std::vector<std::string> alien = {recordOf("1", "Alien")};
  const StartOnly start(50, alien);
  for (const Case& c : cases) {
    Scenario s;
    s.givenCollection(50, alien);
    s.terminal.type("1");
    typeMovie(s.terminal, {"7", "Jaws", "", "", "", ""});
    s.terminal.press(c.key);  // the script ends at the next tape number
    EXPECT_EQ(s.run(), std::nullopt) << int(c.key.back());
    const MovieLibrary& library = s.program().library;
    // The next movie is counted already.
    EXPECT_EQ(library.totalCount(), c.accepted ? 3 : 2) << int(c.key.back());
    EXPECT_EQ(library.liveCount(), library.totalCount()) << int(c.key.back());
    if (c.accepted) {
      EXPECT_EQ(library.at(2).text(), recordOf("7", "Jaws")) << int(c.key.back());
    }
    const std::vector<int> expected =
        c.accepted ? joined({kFormTones, kFormTones}) : joined({kFormTones, {2000}, kFormTones});
    EXPECT_EQ(tonesAfter(s.tones(), start.tones), expected) << int(c.key.back());
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(alien)) << "saved only at the end";
  }

  // Rejected movies never reach the file.
  Scenario s;
  s.givenCollection(50, alien);
  s.terminal.type("1");
  typeMovie(s.terminal, {"7", "Jaws", "", "", "", ""});
  s.terminal.press("n");
  typeMovie(s.terminal, {"8", "Heat", "", "", "", ""});
  s.terminal.press("y");
  s.terminal.typeLine("");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({alien[0], recordOf("8", "Heat")}));
}

TEST(AddMovies, QuestionAtRowTwentyFourIsClearedInTheScreenColours) {
  struct Case {
    std::string tail;
    int foreground, background;
  };
  for (const Case& c : {Case{"A", 7, 0}, Case{"AC", 3, 1}}) {
    for (const std::string& key : {std::string("y"), std::string("n")}) {
      Scenario asking;
      asking.givenCollection(50, {});
      asking.terminal.type("1");
      typeMovie(asking.terminal, {"7", "Jaws", "", "", "", ""});
      EXPECT_EQ(asking.run(c.tail), std::nullopt);
      EXPECT_EQ(asking.text(24, 23, 37), kQuestion) << c.tail;
      // The question keeps the colours of the cells it is written over.
      EXPECT_EQ(asking.attribute(24, 23), makeAttribute(c.foreground, c.background)) << c.tail;

      Scenario s;
      s.givenCollection(50, {});
      s.terminal.type("1");
      typeMovie(s.terminal, {"7", "Jaws", "", "", "", ""});
      s.terminal.press(key);
      EXPECT_EQ(s.run(c.tail), std::nullopt) << c.tail << key;
      EXPECT_EQ(s.text(24, 1, 80), std::string(80, ' ')) << c.tail << key;
      for (int column = 23; column <= 60; ++column) {
        EXPECT_EQ(s.attribute(24, column), makeAttribute(c.foreground, c.background))
            << c.tail << key << " column " << column;
      }
      // The form came back empty for the next movie.
      EXPECT_EQ(s.text(8, 23, 40), std::string(40, '.')) << c.tail << key;
    }
  }
}

TEST(AddMovies, FullListIsRefusedWithoutTheFormAndWithoutSaving) {
  struct Case {
    int capacity;
    int held;
  };
  // The list never holds more than 999 movies, whatever MTOT.MAX says.
  for (const Case& c : {Case{50, 50}, Case{1200, 999}}) {
    const std::vector<std::string> records = numbered(c.held);
    const StartOnly start(c.capacity, records);
    Scenario s;
    s.givenCollection(c.capacity, records);
    const auto old = backdate(s);
    s.terminal.type("11");  // and once more from the main menu
    EXPECT_EQ(s.run(), std::nullopt) << c.capacity;
    EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({{2000}, {2000}})) << c.capacity;
    EXPECT_EQ(s.screen(), start.screen) << "the title screen, no form: " << c.capacity;
    EXPECT_EQ(writeTime(s), old) << "nothing saved: " << c.capacity;
    EXPECT_EQ(s.program().library.totalCount(), c.held) << c.capacity;
    EXPECT_EQ(s.program().library.liveCount(), c.held) << c.capacity;
  }
}

TEST(AddMovies, MoviesConfirmedBeforeTheFullListAreSavedWhenTheCommandEndsThere) {
  const std::vector<std::string> records = numbered(49);
  std::vector<std::string> withLast = records;
  withLast.push_back(recordOf("50", "Last"));
  {
    Scenario s;
    s.givenCollection(50, records);
    s.terminal.type("1");
    typeMovie(s.terminal, {"50", "Last", "", "", "", ""});
    s.terminal.press("y");  // the next pass finds the list full
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(withLast));
    EXPECT_EQ(s.program().library.totalCount(), 50);
    EXPECT_EQ(s.program().library.liveCount(), 50);
    EXPECT_EQ(s.text(19, 35, 11), "Select One:") << "back at the main menu";
    // The refusal's tone, then the save's notice and tones over the title screen.
    const std::vector<int> tones = s.tones();
    ASSERT_GE(tones.size(), 4u);
    EXPECT_EQ(std::vector<int>(tones.end() - 4, tones.end()),
              (std::vector<int>{2000, 2000, 2000, 2500}));
  }
  {
    // Quitting next, even with the tape number of a further movie typed
    // ahead, keeps every confirmed movie.
    Scenario s;
    s.givenCollection(50, records);
    s.terminal.type("1");
    typeMovie(s.terminal, {"50", "Last", "", "", "", ""});
    s.terminal.press("y");
    s.terminal.type("5");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(withLast));
  }
}

// A category of 200 characters typed at row 21 runs on to row 24. With the
// cursor moved Home, back on row 21, Enter goes down from that row: nothing
// scrolls, the form stays where it is, and the field is asked again.
TEST(AddMovies, EnterAtHomeOfAFieldReachingRowTwentyFourLeavesTheFormInPlace) {
  auto atCategory = [](Scenario& s) {
    s.givenCollection(50, {});
    s.terminal.type("1");
    for (const char* field : {"1", "Alien", "R", "117"}) s.terminal.typeLine(field);
  };
  Scenario asked;
  atCategory(asked);
  EXPECT_EQ(asked.run(), std::nullopt);

  Scenario s;
  atCategory(s);
  const std::string category(200, 'c');
  s.terminal.type(category);
  s.terminal.press(keys::kHome);
  s.terminal.press(keys::kEnter);
  EXPECT_EQ(s.run(), std::nullopt);
  for (int row = 1; row <= 20; ++row) EXPECT_EQ(s.row(row), asked.row(row)) << "row " << row;
  EXPECT_EQ(s.text(24, 1, 8), std::string(7, 'c') + " ") << "the text's end where it was typed";
  EXPECT_EQ(s.row(25), asked.row(25));
  // Too long for its 12 columns: asked again at its place on row 21.
  EXPECT_EQ(s.program().session.console.cursorRow(), 21);
  EXPECT_EQ(s.program().session.console.cursorColumn(), 48);
}

// Ctrl+Z would put a 1Ah byte into the record, and 1Ah ends MOVIES.TPK when
// it is read: the movie and every movie after it would be gone at the next
// start. The line input refuses the key with the bell.
TEST(AddMovies, CtrlZInATitleRingsTheBellAndTheCollectionLoadsWhole) {
  const std::vector<std::string> alien = {recordOf("1", "Alien")};
  Scenario s;
  s.givenCollection(50, alien);
  s.terminal.type("1");
  s.terminal.typeLine("7");
  s.terminal.type("Ja");
  s.terminal.press(keys::ctrl('Z'));
  s.terminal.typeLine("ws");
  for (int field = 0; field < 4; ++field) s.terminal.typeLine("");
  s.terminal.press("y");
  typeMovie(s.terminal, {"8", "Heat", "", "", "", ""});
  s.terminal.press("y");
  s.terminal.typeLine("");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.terminal.bells().size(), 1u);
  const std::vector<std::string> saved = {alien[0], recordOf("7", "Jaws"), recordOf("8", "Heat")};
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(saved));

  EXPECT_EQ(s.run(), std::nullopt);  // started again: the list is all there
  const MovieLibrary& library = s.program().library;
  ASSERT_EQ(library.totalCount(), 3);
  for (int position = 1; position <= 3; ++position) {
    EXPECT_EQ(library.at(position).text(), saved[static_cast<std::size_t>(position - 1)]);
  }
}

}  // namespace
}  // namespace marqueon::testing
