#include "commands/record_editor.h"

#include <string>
#include <string_view>

#include "commands/entry_fields.h"
#include "library/movie_record.h"
#include "screen/draw_box.h"
#include "session/entry_form.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

namespace {

MovieRecord& currentRecord(Session& session) {
  return session.library.at(session.currentIndex);
}

void writeEntry(Session& session, const EntryField& field, std::string_view text) {
  writeField(currentRecord(session), field.columns.first, field.columns.width, text);
}

// What a field key writes over the whole field before its editor asks for
// the new text; a short new text leaves the rest of it in place.
struct BlankPattern {
  std::string_view key;
  const EntryField* field;
  std::string_view pattern;
  void (*editor)(Session&);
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
std::string readUntil(Session& session, const EntryField& field, Test takes) {
  for (;;) {
    std::string text = readEntryField(session, field);
    if (takes(text)) return text;
    session.console.beep();
  }
}

// The rating, run time and category: an empty text ends the edit with a beep
// and leaves the blank pattern; returns whether a text was written.
bool editOptional(Session& session, const EntryField& field) {
  std::string text =
      readUntil(session, field, [&](const std::string& t) { return t.empty() || fits(t, field); });
  if (text.empty()) {
    session.console.beep();
    return false;
  }
  writeEntry(session, field, text);
  return true;
}

// The delete dialog; returns true when the user decided (the record is left),
// false for any other key (back to the record).
bool askToDelete(Session& session) {
  Console& console = session.console;
  // Both tones of the dialog sound whatever the sound setting.
  console.playTone(200, 1);
  showDeleteBox(session);
  console.setCursor(21, 5);
  console.printText("Delete this Movie? (y/*n)", false);
  console.playTone(500, 1);
  console.waitKey();
  const std::string& key = console.lastKey;
  if (key == "Y" || key == "y") {
    session.library.markDeleted(session.currentIndex);
    showTitleScreen(session);
    return true;
  }
  if (key == "N" || key == "n" || key == "\r") {
    showTitleScreen(session);
    return true;
  }
  return false;
}

}  // namespace

void editTapeNumber(Session& session) {
  std::string text = readUntil(session, kTapeNumberEntry, [](const std::string& t) {
    return !t.empty() && takesTapeNumber(t);
  });
  writeEntry(session, kTapeNumberEntry, padTapeNumber(text));
  showRecordView(session);
}

void editTitle(Session& session) {
  std::string text = readUntil(session, kTitleEntry, [](const std::string& t) {
    return !isBlankTitle(t) && fits(t, kTitleEntry);
  });
  writeEntry(session, kTitleEntry, text);
  showRecordView(session);
}

void editRating(Session& session) {
  editOptional(session, kRatingEntry);
  showRecordView(session);
}

void editRunTime(Session& session) {
  editOptional(session, kRunTimeEntry);
  showRecordView(session);
}

void editCategory(Session& session) {
  if (!editOptional(session, kCategoryEntry)) {
    showRecordView(session);
    return;
  }
  // No blank pattern here: the new on-loan text goes over the old one.
  editOnLoan(session);
}

void editOnLoan(Session& session) {
  std::string text = readUntil(session, kOnLoanEntry, [](const std::string& t) {
    return !t.empty() && fits(t, kOnLoanEntry);
  });
  writeEntry(session, kOnLoanEntry, text);
}

void showDeleteBox(Session& session) {
  drawBox(session.console.screen(), 5, 21, 29, 21, "Delete", 2, 2, session.boxForeground,
          session.boxBackground, 0);
}

void editFoundRecord(Session& session) {
  Console& console = session.console;
  for (;;) {
    console.waitKey();
    const std::string key = console.lastKey;
    if (key == "\r") {
      showTitleScreen(session);
      return;
    }
    if (key == "*") {
      if (askToDelete(session)) return;
    } else {
      for (const BlankPattern& blank : kBlankPatterns) {
        if (key != blank.key) continue;
        writeEntry(session, *blank.field, blank.pattern);
        blank.editor(session);
        break;
      }
    }
    showRecordView(session);
  }
}

}  // namespace marqueon
