#include "commands/record_editor.h"

#include <string>
#include <string_view>

#include "commands/entry_fields.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "platform/key_texts.h"
#include "screen/draw_box.h"
#include "session/entry_form.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

namespace {

void writeEntry(MovieRecord& record, const EntryField& field, std::string_view text) {
  writeField(record, field.columns.first, field.columns.width, text);
}

// What a field key writes over the whole field before its editor asks for
// the new text; a short new text leaves the rest of it in place.
struct BlankPattern {
  std::string_view key;
  const EntryField* field;
  std::string_view pattern;
  void (*editor)(Console&, MovieRecord&);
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
std::string readUntil(Console& console, const EntryField& field, Test takes) {
  for (;;) {
    std::string text = readEntryField(console, field);
    if (takes(text)) return text;
    console.beep();
  }
}

// The rating, run time and category: an empty text ends the edit with a beep
// and leaves the blank pattern; returns whether a text was written.
bool editOptional(Console& console, MovieRecord& record, const EntryField& field) {
  std::string text =
      readUntil(console, field, [&](const std::string& t) { return t.empty() || fits(t, field); });
  if (text.empty()) {
    console.beep();
    return false;
  }
  writeEntry(record, field, text);
  return true;
}

// The delete dialog; returns true when the user decided (the record is left),
// false for any other key (back to the record).
bool askToDelete(Session& session, MovieLibrary& library, int position) {
  Console& console = session.console;
  // Both tones of the dialog sound whatever the sound setting.
  console.playTone(200, 1);
  showDeleteBox(session);
  console.setCursor(21, 5);
  console.printText("Delete this Movie? (y/*n)", false);
  console.playTone(500, 1);
  const std::string key = console.waitKey();
  if (key == "Y" || key == "y") {
    library.markDeleted(position);
    showTitleScreen(session);
    return true;
  }
  if (key == "N" || key == "n" || key == keys::kEnter) {
    showTitleScreen(session);
    return true;
  }
  return false;
}

}  // namespace

void editTapeNumber(Console& console, MovieRecord& record) {
  std::string text = readUntil(console, kTapeNumberEntry, [](const std::string& t) {
    return !t.empty() && takesTapeNumber(t);
  });
  writeEntry(record, kTapeNumberEntry, padTapeNumber(text));
  showRecordView(console, record);
}

void editTitle(Console& console, MovieRecord& record) {
  std::string text = readUntil(console, kTitleEntry, [](const std::string& t) {
    return !isBlankTitle(t) && fits(t, kTitleEntry);
  });
  writeEntry(record, kTitleEntry, text);
  showRecordView(console, record);
}

void editRating(Console& console, MovieRecord& record) {
  editOptional(console, record, kRatingEntry);
  showRecordView(console, record);
}

void editRunTime(Console& console, MovieRecord& record) {
  editOptional(console, record, kRunTimeEntry);
  showRecordView(console, record);
}

void editCategory(Console& console, MovieRecord& record) {
  if (!editOptional(console, record, kCategoryEntry)) {
    showRecordView(console, record);
    return;
  }
  // No blank pattern here: the new on-loan text goes over the old one.
  editOnLoan(console, record);
}

void editOnLoan(Console& console, MovieRecord& record) {
  std::string text = readUntil(console, kOnLoanEntry, [](const std::string& t) {
    return !t.empty() && fits(t, kOnLoanEntry);
  });
  writeEntry(record, kOnLoanEntry, text);
}

void showDeleteBox(Session& session) {
  drawBox(session.console.screen(), 5, 21, 29, 21, "Delete", session.colours.box);
}

void editFoundRecord(Session& session, MovieLibrary& library, int position) {
  Console& console = session.console;
  for (;;) {
    const std::string key = console.waitKey();
    if (key == keys::kEnter) {
      showTitleScreen(session);
      return;
    }
    if (key == "*") {
      if (askToDelete(session, library, position)) return;
    } else {
      for (const BlankPattern& blank : kBlankPatterns) {
        if (key != blank.key) continue;
        MovieRecord& record = library.at(position);
        writeEntry(record, *blank.field, blank.pattern);
        blank.editor(console, record);
        break;
      }
    }
    showRecordView(console, library.at(position));
  }
}

}  // namespace marqueon
