#include "commands/record_editor.h"

#include <string>
#include <string_view>

#include "app/program.h"
#include "commands/entry_fields.h"
#include "library/movie_record.h"
#include "screen/draw_box.h"
#include "screen/entry_form.h"
#include "screen/title_screen.h"

namespace marqueon {

namespace {

MovieRecord& currentRecord(Program& program) {
  return program.library.at(program.currentIndex);
}

void writeEntry(Program& program, const EntryField& field, std::string_view text) {
  writeField(currentRecord(program), field.columns.first, field.columns.width, text);
}

// What a field key writes over the whole field before its editor asks for
// the new text; a short new text leaves the rest of it in place.
struct BlankPattern {
  std::string_view key;
  const EntryField* field;
  std::string_view pattern;
  void (*editor)(Program&);
};

const BlankPattern kBlankPatterns[] = {
    {"1", &kTapeNumberEntry, "   ", editTapeNumber},
    {"2", &kTitleEntry, "----------------------------------------", editTitle},
    {"3", &kRatingEntry, "----", editRating},
    {"4", &kRunTimeEntry, "-:--", editRunTime},
    {"5", &kCategoryEntry, "------------", editCategory},
    {"6", &kOnLoanEntry, "..............", editOnLoan},
};

// Reads the field until `takes` accepts the text; every refusal beeps.
template <class Test>
std::string readUntil(Program& program, const EntryField& field, Test takes) {
  for (;;) {
    std::string text = readEntryField(program, field);
    if (takes(text)) return text;
    program.console.beep();
  }
}

// The rating, run time and category: an empty text ends the edit with a beep
// and leaves the blank pattern; returns whether a text was written.
bool editOptional(Program& program, const EntryField& field) {
  std::string text =
      readUntil(program, field, [&](const std::string& t) { return t.empty() || fits(t, field); });
  if (text.empty()) {
    program.console.beep();
    return false;
  }
  writeEntry(program, field, text);
  return true;
}

// The delete dialog; returns true when the user decided (the record is left),
// false for any other key (back to the record).
bool askToDelete(Program& program) {
  Console& console = program.console;
  // Both tones of the dialog sound whatever the sound setting.
  console.playTone(200, 1);
  showDeleteBox(program);
  console.setCursor(21, 5);
  console.printText("Delete this Movie? (y/*n)", false);
  console.playTone(500, 1);
  console.waitKey();
  const std::string& key = console.lastKey;
  if (key == "Y" || key == "y") {
    program.library.markDeleted(program.currentIndex);
    showTitleScreen(program);
    return true;
  }
  if (key == "N" || key == "n" || key == "\r") {
    showTitleScreen(program);
    return true;
  }
  return false;
}

}  // namespace

void editTapeNumber(Program& program) {
  std::string text = readUntil(program, kTapeNumberEntry, [](const std::string& t) {
    return !t.empty() && takesTapeNumber(t);
  });
  writeEntry(program, kTapeNumberEntry, padTapeNumber(text));
  showRecordView(program);
}

void editTitle(Program& program) {
  std::string text = readUntil(program, kTitleEntry, [](const std::string& t) {
    return !isBlankTitle(t) && fits(t, kTitleEntry);
  });
  writeEntry(program, kTitleEntry, text);
  showRecordView(program);
}

void editRating(Program& program) {
  editOptional(program, kRatingEntry);
  showRecordView(program);
}

void editRunTime(Program& program) {
  editOptional(program, kRunTimeEntry);
  showRecordView(program);
}

void editCategory(Program& program) {
  if (!editOptional(program, kCategoryEntry)) {
    showRecordView(program);
    return;
  }
  // No blank pattern here: the new on-loan text goes over the old one.
  editOnLoan(program);
}

void editOnLoan(Program& program) {
  std::string text = readUntil(program, kOnLoanEntry, [](const std::string& t) {
    return !t.empty() && fits(t, kOnLoanEntry);
  });
  writeEntry(program, kOnLoanEntry, text);
}

void showDeleteBox(Program& program) {
  drawBox(program.console.screen(), 5, 21, 29, 21, "Delete", 2, 2, program.boxForeground,
          program.boxBackground, 0);
}

void editFoundRecord(Program& program) {
  Console& console = program.console;
  for (;;) {
    console.waitKey();
    const std::string key = console.lastKey;
    if (key == "\r") {
      showTitleScreen(program);
      return;
    }
    if (key == "*") {
      if (askToDelete(program)) return;
    } else {
      for (const BlankPattern& blank : kBlankPatterns) {
        if (key != blank.key) continue;
        writeEntry(program, *blank.field, blank.pattern);
        blank.editor(program);
        break;
      }
    }
    showRecordView(program);
  }
}

}  // namespace marqueon
