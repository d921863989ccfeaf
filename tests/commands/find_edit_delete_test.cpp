/*
 * Plays typed keys into menu choice 2 and checks what they leave behind on the screen, in the
 * tones and bells, in the library in memory and in MOVIES.TPK. A scenario loads a collection,
 * queues its keys, calls run() and then inspects the state at the point where the keys gave out;
 * an empty search text is what ends the command and saves. A StartOnly run supplies the tones of
 * starting up, which are taken off before a scenario's own tones are compared. Record positions,
 * screen rows and screen columns count from 1, string offsets from 0.
 */
#include "commands/find_edit_delete.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "library/movie_record.h"
#include "platform/code_page_437.h"
#include "platform/text_screen.h"
#include "support/headless.h"
#include "support/movie_entry.h"
#include "support/scenario.h"
#include "support/screen_picture.h"

namespace marqueon::testing {
namespace {

// The one record here with a borrower, so the edits can show what becomes of an old name. It must
// stand before kMovies, which copies it: constants in one source file are initialised in their
// order of definition.
const std::string kJaws = recordOf("1", "Jaws", "PG", "2:04", "Horror", "Margaret");
// The order matters, as tests expect movies by position. Two titles begin with "Star", at 2 and 3,
// so that the first match can be told from a later one.
const std::vector<std::string> kMovies = {
    kJaws,
    recordOf("2", "Star Wars", "PG", "2:01", "Sci-Fi"),
    recordOf("3", "Star Trek", "G", "2:12", "Sci-Fi"),
    recordOf("4", "Heat", "R", "2:50", "Crime"),
};

// The record with one field's columns replaced.
std::string withField(std::string record, FieldColumns field, std::string_view text) {
  // Field columns count from 1, string offsets from 0. Just text.size() characters are replaced,
  // so the record keeps its length if the text fits, and a short text leaves the rest of the old
  // value: "Bob" over "Margaret" gives "Bobgaret".
  record.replace(static_cast<std::size_t>(field.first - 1), text.size(), text);
  return record;
}

// After the search step: the command's tone and the form.
const std::vector<int> kSearchTones = joined({{2000}, kFormTones});

// A search must match the start of the title field character for character. A match puts the
// record on the screen and hides the cursor; a miss rings once and asks again.
TEST(FindEditDelete, PrefixSearchFindsTheFirstMatchingTitleExactly) {
  struct Case {
    std::string search;
    int found;  // position; 0: none, the bell and a new search
  };
  // The title field starts at offset 3, after the three characters of the tape number, and is 40
  // long, padding included.
  const std::string wholeTitleField(kMovies[2].substr(3, 40));
  const std::vector<Case> cases = {
      {"Ja", 1},    {"Jaws", 1},   {"ja", 0},  // case-sensitive
      {"Jaws ", 0},                            // the blank is compared with the "-" after the title
      {"Star", 2},                             // of two alike titles the earlier one
      {"S", 2},     {"Star T", 3}, {wholeTitleField, 3},  // 40 characters: the whole title field
      {" ", 0},     {"Jaws-", 1},  // the "-" after a short title is part of the field
      {"^", 0},
  };
  // One run without the command is enough for all the cases, because each scenario starts from the
  // same collection.
  const StartOnly start(50, kMovies);
  for (const Case& c : cases) {
    Scenario s;
    s.givenCollection(50, kMovies);
    s.terminal.type("2");
    s.terminal.typeLine(c.search);
    EXPECT_EQ(s.run(), std::nullopt) << c.search;
    const Console& console = s.program().session.console;
    if (c.found != 0) {
      // Position 3 is kMovies[2]. The subtraction is done only for a match, since position 0 would
      // give an index far out of range.
      const std::string& record = kMovies[static_cast<std::size_t>(c.found - 1)];
      EXPECT_EQ(s.program().currentIndex, c.found) << c.search;
      EXPECT_EQ(s.text(3, 5, 2), "1.") << c.search;
      EXPECT_EQ(s.text(3, 40, 3), record.substr(0, 3)) << c.search;
      EXPECT_EQ(s.text(8, 23, 40), record.substr(3, 40)) << c.search;
      EXPECT_TRUE(s.terminal.bells().empty()) << c.search;
      EXPECT_FALSE(console.cursorVisible()) << c.search;
      EXPECT_EQ(tonesAfter(s.tones(), start.tones), kSearchTones) << c.search;
    } else {
      EXPECT_EQ(s.terminal.bells().size(), 1u) << c.search;
      // Asked again on a fresh form.
      EXPECT_EQ(console.cursorRow(), 8) << c.search;
      EXPECT_EQ(console.cursorColumn(), 23) << c.search;
      // The form tones come twice, once for the search that failed and once for the new form.
      EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({kSearchTones, kSearchTones}))
          << c.search;
    }
  }
}

// A record written by another hand may hold control codes: the record view
// shows each as its glyph, as it shows every other byte, before and after an
// edit, and the form around the values stays as it is.
TEST(FindEditDelete, ControlCodesInARecordShowAsGlyphsInTheRecordView) {
  // The first round looks at the record as found. The second presses 3, types PG as the rating and
  // confirms with Enter, so the view is drawn again after an edit.
  for (const std::string& edit : {std::string(), std::string("3PG\r")}) {
    SCOPED_TRACE("keys after the search: " + edit);
    // Both records go through the same keys, and Jaws in front puts the record under test at
    // position 2.
    const auto viewOf = [&edit](const std::string& record) {
      Scenario s;
      s.givenCollection(50, {kJaws, record});
      s.terminal.type("2");
      s.terminal.typeLine("Lou");
      s.terminal.type(edit);
      EXPECT_EQ(s.run(), std::nullopt);
      EXPECT_EQ(s.program().currentIndex, 2);
      EXPECT_TRUE(s.terminal.bells().empty());
      return s.screen();
    };
    const TextScreen shown = viewOf(controlCodeRecord());
    EXPECT_EQ(shown, standInsReplaced(viewOf(withStandIns(controlCodeRecord()))));
    EXPECT_EQ(glyphs(shown, 8, 23, 40), cp437ToUtf8(controlCodeRecord().substr(3, 40)));
    // The label of the loan field shows that the form beside the values is still whole.
    EXPECT_EQ(glyphs(shown, 15, 58, 2), "6.");
  }
}

TEST(FindEditDelete, SearchTextOfFortyOneStartsANewSearchWithoutABeep) {
  const StartOnly start(50, kMovies);
  Scenario s;
  s.givenCollection(50, kMovies);
  s.terminal.type("2");
  // The first 40 characters alone would find movie 3, so a search that cut the text to the field
  // width would show a record here and leave no second form.
  s.terminal.typeLine(kMovies[2].substr(3, 40) + "-");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_TRUE(s.terminal.bells().empty());
  EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({kSearchTones, kSearchTones}));
  EXPECT_EQ(s.program().session.console.cursorRow(), 8);
  EXPECT_EQ(s.program().session.console.cursorColumn(), 23);
}

TEST(FindEditDelete, EmptySearchTextSavesAndEveryOtherSearchOfAnEmptyListBeeps) {
  const StartOnly start(50, {});
  Scenario s;
  s.givenCollection(50, {});
  s.terminal.type("2");
  s.terminal.typeLine("Jaws");
  s.terminal.typeLine(" ");
  s.terminal.typeLine("");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.terminal.bells().size(), 2u);
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({}));
  // Three forms are drawn, one for each search text; the third text is empty, so the save tones
  // follow it in place of a bell.
  EXPECT_EQ(tonesAfter(s.tones(), start.tones),
            joined({kSearchTones, kSearchTones, kSearchTones, kSaveTones}));
  EXPECT_EQ(s.screen(), start.screen) << "the title screen and the status line";
}

TEST(FindEditDelete, CaptionAndSearchColours) {
  struct Case {
    std::string tail;
    int foreground, background;
  };
  // The tail holds keys handed to run() itself. After "A" the form is in 7 on 0, after "AC" in 14
  // on 4.
  for (const Case& c : {Case{"A", 7, 0}, Case{"AC", 14, 4}}) {
    Scenario s;
    s.givenCollection(50, kMovies);
    s.terminal.type("2");
    // No Enter follows, so the search is still open and a dot of its field stands after the "Ja".
    s.terminal.type("Ja");
    EXPECT_EQ(s.run(c.tail), std::nullopt) << c.tail;
    EXPECT_EQ(s.text(25, 56, 25), "Find/Edit/Delete(*) Movie") << c.tail;
    // The caption's foreground is 16 above that of the search text: 7 gives 23 and 14 gives 30.
    // Its 25 characters fill columns 56 to 80, and both ends are checked.
    EXPECT_EQ(s.attribute(25, 56), makeAttribute(c.foreground + 16, c.background)) << c.tail;
    EXPECT_EQ(s.attribute(25, 80), makeAttribute(c.foreground + 16, c.background)) << c.tail;
    EXPECT_EQ(s.text(8, 23, 3), "Ja.") << c.tail;
    EXPECT_EQ(s.attribute(8, 23), makeAttribute(c.foreground, c.background)) << c.tail;
  }
}

// The field key alone already changes the record in memory: the old value is gone before any text
// is typed. Each pattern is as wide as its field, so nothing of the old value remains in it.
TEST(FindEditDelete, FieldKeyWritesItsBlankPatternAndAsksAtItsPlaceholder) {
  struct Case {
    std::string key;
    FieldColumns field;
    std::string pattern;
    int row, column;
  };
  const std::vector<Case> cases = {
      {"1", kTapeNumberField, "   ", 3, 40},
      {"2", kTitleField, std::string(40, '-'), 8, 23},
      {"3", kRatingField, "----", 13, 23},
      {"4", kRunTimeField, "-:--", 17, 36},
      {"5", kCategoryField, std::string(12, '-'), 21, 48},
      {"6", kOnLoanField, std::string(14, '.'), 15, 63},
  };
  for (const Case& c : cases) {
    Scenario s;
    s.givenCollection(50, kMovies);
    s.terminal.type("2");
    s.terminal.typeLine("Jaws");
    s.terminal.type(c.key);
    EXPECT_EQ(s.run(), std::nullopt) << c.key;
    const MovieRecord& record = s.program().library.at(1);
    EXPECT_EQ(record.text(), withField(kJaws, c.field, c.pattern)) << c.key;
    const Console& console = s.program().session.console;
    EXPECT_EQ(console.cursorRow(), c.row) << c.key;
    EXPECT_EQ(console.cursorColumn(), c.column) << c.key;
  }
}

TEST(FindEditDelete, EachEditorTakesItsTextsAndRefusesTheOthersWithABeep) {
  struct Case {
    std::string key;
    std::vector<std::string> lines;  // typed one after another
    std::string record;              // the record after the edit
    std::size_t bells;
  };
  // A title field with nothing in it. Dropping as many dashes as the title has characters keeps
  // the width: "Jaws 2" takes 6 and leaves 34.
  const std::string dash40(40, '-');
  // Texts are laid over the blank pattern from the left, so "130" over "-:--" gives "130-", but a
  // tape number is filled with zeros in front. After an empty text the tape number, title and loan
  // are asked again, while rating, run time and category end the edit with one bell. A title of
  // one blank is refused, yet two blanks are taken.
  const std::vector<Case> cases = {
      {"1", {"42"}, withField(kJaws, kTapeNumberField, "042"), 0},
      {"1", {"7"}, withField(kJaws, kTapeNumberField, "007"), 0},
      // Empty, too long, and the deletion mark, which would drop the movie at the save.
      {"1", {"", "1234", "^^^", "5"}, withField(kJaws, kTapeNumberField, "005"), 3},
      {"1", {"^^"}, withField(kJaws, kTapeNumberField, "0^^"), 0},
      {"2", {"Jaws 2"}, withField(kJaws, kTitleField, "Jaws 2" + dash40.substr(6)), 0},
      {"2",
       {"", " ", dash40 + "x", "  "},
       withField(kJaws, kTitleField, "  " + dash40.substr(2)),
       3},
      {"3", {""}, withField(kJaws, kRatingField, "----"), 1},
      {"3", {"12345", "R"}, withField(kJaws, kRatingField, "R---"), 1},
      {"4", {""}, withField(kJaws, kRunTimeField, "-:--"), 1},
      {"4", {"130"}, withField(kJaws, kRunTimeField, "130-"), 0},
      {"4", {"1:3"}, withField(kJaws, kRunTimeField, "1:3-"), 0},
      // An empty category ends the edit without asking for the loan.
      {"5", {""}, withField(kJaws, kCategoryField, std::string(12, '-')), 1},
      // A new category asks for the loan too, refuses it empty, and writes it
      // over the old name without the dots first.
      {"5",
       {"Thirteen char", "Comedy", "", "Bob"},
       withField(withField(kJaws, kCategoryField, "Comedy------"), kOnLoanField, "Bobgaret"),
       2},
      {"6", {"Bob"}, withField(kJaws, kOnLoanField, "Bob..........."), 0},
      {"6", {"", "Fifteen letters", "Al"}, withField(kJaws, kOnLoanField, "Al............"), 2},
  };
  for (const Case& c : cases) {
    const std::string what = c.key + ": " + c.lines.back();
    Scenario s;
    s.givenCollection(50, kMovies);
    s.terminal.type("2");
    s.terminal.typeLine("Jaws");
    s.terminal.type(c.key);
    for (const std::string& line : c.lines) s.terminal.typeLine(line);
    // If a field were still being asked, this Enter would count as an empty answer and upset the
    // number of bells.
    s.terminal.press(keys::kEnter);  // leave the record
    s.terminal.typeLine("");         // and the command
    EXPECT_EQ(s.run(), std::nullopt) << what;
    std::vector<std::string> expected = kMovies;
    expected[0] = c.record;
    // The whole file is compared, so an edit that touched one of the other three movies would fail
    // too.
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile(expected)) << what;
    EXPECT_EQ(s.program().library.liveCount(), 4) << what;
    EXPECT_EQ(s.terminal.bells().size(), c.bells) << what;
  }
}

TEST(FindEditDelete, RecordViewShowsTheEditAndOtherKeysChangeNothing) {
  Scenario s;
  s.givenCollection(50, kMovies);
  s.terminal.type("2");
  s.terminal.typeLine("Heat");
  // If one of these keys left the record, the "4" after them would become search text and the run
  // time would stay as it was.
  for (const std::string& key : {std::string("0"), std::string("7"), std::string("x"),
                                 std::string(" "), keys::kEscape, keys::kF1, keys::kUp}) {
    s.terminal.press(key);
  }
  s.terminal.type("4");
  s.terminal.typeLine("170");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.program().library.at(4).text(), withField(kMovies[3], kRunTimeField, "170-"));
  EXPECT_EQ(s.text(17, 5, 2), "4.");
  EXPECT_EQ(s.text(17, 36, 4), "170-");
  EXPECT_EQ(s.text(13, 23, 4), "R---");
  EXPECT_TRUE(s.terminal.bells().empty());
  // Still on the record: Enter leaves it for a new search.
  EXPECT_FALSE(s.program().session.console.cursorVisible());
}

TEST(FindEditDelete, DeleteWithYMarksTheMovieAndTheSaveLeavesItOut) {
  const StartOnly start(50, kMovies);
  {
    Scenario s;
    s.givenCollection(50, kMovies);
    s.terminal.type("2");
    s.terminal.typeLine("Jaws");
    s.terminal.type("*y");
    EXPECT_EQ(s.run(), std::nullopt);
    const MovieLibrary& library = s.program().library;
    EXPECT_EQ(library.liveCount(), 3);
    // The total still counts the marked movie, as it keeps its place in the list until the save.
    EXPECT_EQ(library.totalCount(), 4);
    // The mark is four characters long, so it covers the tape number and also the first letter of
    // the title, leaving "^aws".
    EXPECT_EQ(library.at(1).text(), "^^^^" + kJaws.substr(4));
    EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({kSearchTones, {200, 500}, kSearchTones}));
    // Back at the search, on the form drawn over the title screen.
    EXPECT_EQ(s.program().session.console.cursorRow(), 8);
    EXPECT_EQ(s.program().session.console.cursorColumn(), 23);
    EXPECT_EQ(s.text(12, 31, 21), "ort the Movie Library");
  }
  {
    // The deleted movie can no longer be found, not by its old title nor by
    // the mark, so it cannot be deleted twice or get a new tape number.
    Scenario s;
    s.givenCollection(50, kMovies);
    s.terminal.type("2");
    s.terminal.typeLine("Jaws");
    s.terminal.type("*y");
    s.terminal.typeLine("Jaws");
    s.terminal.typeLine("^");
    s.terminal.typeLine("^^^^aws");
    s.terminal.typeLine("");
    EXPECT_EQ(s.run(), std::nullopt);
    EXPECT_EQ(s.terminal.bells().size(), 3u);
    EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({kMovies[1], kMovies[2], kMovies[3]}));
    // The save drops the marked movie from the library in memory as well as from the file, so
    // total and live count agree again.
    EXPECT_EQ(s.program().library.totalCount(), 3);
    EXPECT_EQ(s.program().library.liveCount(), 3);
  }
  {
    // Of two alike titles the later one is found once the first is deleted.
    Scenario s;
    s.givenCollection(50, kMovies);
    s.terminal.type("2");
    s.terminal.typeLine("Star");
    s.terminal.type("*Y");
    s.terminal.typeLine("Star");
    EXPECT_EQ(s.run(), std::nullopt);
    // The position is 3 and not 2, because the deleted Star Wars still takes up its place. The
    // capital Y was accepted like the small one.
    EXPECT_EQ(s.program().currentIndex, 3);
    EXPECT_EQ(s.text(8, 23, 9), "Star Trek");
  }
}

TEST(FindEditDelete, DeleteAnsweredNoOrEnterLeavesTheRecordAndOtherKeysStayOnIt) {
  const StartOnly start(50, kMovies);
  for (const std::string& answer : {std::string("n"), std::string("N"), keys::kEnter}) {
    Scenario s;
    s.givenCollection(50, kMovies);
    s.terminal.type("2");
    s.terminal.typeLine("Jaws");
    s.terminal.press("*");
    s.terminal.press(answer);
    // The answer is printed as a number because Enter is a control character and would not be
    // readable in a message.
    EXPECT_EQ(s.run(), std::nullopt) << int(answer[0]);
    EXPECT_EQ(s.program().library.at(1).text(), kJaws) << int(answer[0]);
    EXPECT_EQ(s.program().library.liveCount(), 4) << int(answer[0]);
    EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({kSearchTones, {200, 500}, kSearchTones}))
        << int(answer[0]);
    EXPECT_EQ(s.program().session.console.cursorRow(), 8) << int(answer[0]);
    EXPECT_NE(s.text(20, 5, 8), "[Delete]") << "the title screen went over the box";
  }

  Scenario s;
  s.givenCollection(50, kMovies);
  s.terminal.type("2");
  s.terminal.typeLine("Jaws");
  // A key that is no answer closes the question but not the record, so no second set of search
  // tones follows.
  s.terminal.type("*x");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(s.program().library.at(1).text(), kJaws);
  EXPECT_EQ(tonesAfter(s.tones(), start.tones), joined({kSearchTones, {200, 500}}));
  // The record view is written over the box, which stays.
  EXPECT_EQ(s.text(20, 5, 8), "[Delete]");
  // The label "5." of the category field falls on the first two letters of "Delete", and the rest
  // of the question stays visible.
  EXPECT_EQ(s.text(21, 5, 25), "5.lete this Movie? (y/*n)");
  EXPECT_EQ(s.text(21, 48, 12), kJaws.substr(51, 12));
  EXPECT_FALSE(s.program().session.console.cursorVisible());
}

TEST(FindEditDelete, DeleteTonesSoundEvenWithTheSoundOff) {
  const StartOnly start(50, kMovies);
  Scenario s;
  s.givenCollection(50, kMovies);
  // S switches the sound off before the command starts, so the form and save tones are missing
  // from the list and only the two delete tones remain.
  s.terminal.type("S2");
  s.terminal.typeLine("Heat");
  s.terminal.type("*y");
  s.terminal.typeLine("");
  EXPECT_EQ(s.run(), std::nullopt);
  EXPECT_EQ(tonesAfter(s.tones(), start.tones), (std::vector<int>{200, 500}));
  // Being in the list does not show that a tone lasts, so the lengths are checked too.
  for (const ToneEvent& tone : s.sound.tones()) {
    if (tone.frequency == 200 || tone.frequency == 500) {
      EXPECT_GT(tone.length, 0) << tone.frequency;
    }
  }
  EXPECT_EQ(s.file("MOVIES.TPK"), collectionFile({kMovies[0], kMovies[1], kMovies[2]}));
}

TEST(FindEditDelete, DeleteBoxHoldsTheQuestionInTheBoxColours) {
  Scenario s;
  s.givenCollection(50, kMovies);
  s.terminal.type("2");
  s.terminal.typeLine("Jaws");
  // No answer follows, so the box is still on the screen when the run ends.
  s.terminal.type("*");
  EXPECT_EQ(s.run("AC"), std::nullopt);
  EXPECT_EQ(s.text(20, 4, 27), "╔[Delete]═════════════════╗");
  EXPECT_EQ(s.text(21, 4, 27), "║Delete this Movie? (y/*n)║");
  EXPECT_EQ(s.text(22, 4, 27), "╚═════════════════════════╝");
  // The box is 27 wide from column 4, so this covers the question and both side borders, up to
  // column 30.
  for (int column = 4; column <= 30; ++column) {
    EXPECT_EQ(s.attribute(21, column), makeAttribute(14, 4)) << column;
  }
  // One row below the box and two columns to its left, the foreground stays 14 and the background
  // is 0.
  EXPECT_EQ(s.attribute(23, 2), makeAttribute(14, 0)) << "the shadow";
}

}  // namespace
}  // namespace marqueon::testing
