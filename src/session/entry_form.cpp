#include "session/entry_form.h"

#include <array>
#include <string>
#include <string_view>

#include "library/movie_record.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "session/session.h"

namespace marqueon {

namespace {

// One box of the form. The placeholder stands on the lower inside row, where
// the line input of the add and edit commands starts, and is as long as the
// longest text the field accepts.
struct FormBox {
  std::string_view title;
  int left, top, right, bottom;  // the inside of the box
  EntryField field;              // the placeholder and the value shown over it
  int tone;                      // Hz after the box is painted; 0: none
  std::string_view label;
  int labelRow, labelColumn;
};

// In the order the form is painted and the fields are numbered. The on-loan
// box is painted last although it stands above the category box; its label
// sits left of it, over the box's shadow.
constexpr std::array<FormBox, 6> kBoxes = {{
    {"Tape Number", 34, 2, 48, 3, kTapeNumberEntry, 1000, "1.", 3, 5},
    {"Movie Title", 21, 7, 63, 8, kTitleEntry, 1500, "2.", 8, 5},
    {"Rating", 21, 12, 29, 13, kRatingEntry, 2000, "3.", 13, 5},
    {"Run Time", 33, 16, 43, 17, kRunTimeEntry, 2500, "4.", 17, 5},
    {"Catagory", 47, 20, 60, 21, kCategoryEntry, 3000, "5.", 21, 5},
    {"On Loan to...", 62, 14, 77, 15, kOnLoanEntry, 0, "6.", 15, 58},
}};

std::string placeholder(const FormBox& box) {
  std::string dots(static_cast<std::size_t>(box.field.columns.width), '.');
  // The run time's dots lay out hours, colon and minutes.
  if (box.field.columns.first == kRunTimeField.first) dots[1] = ':';
  return dots;
}

}  // namespace

void drawEntryForm(Session& session) {
  TextScreen& screen = session.console.screen();
  for (const FormBox& box : kBoxes) {
    drawBox(screen, box.left, box.top, box.right, box.bottom, box.title, session.colours.box);
    putText(screen, placeholder(box), box.field.row, box.field.column);
    // With sound on each tone waits for the one before it, so the boxes
    // appear in step with the rising run; with sound off nothing waits.
    if (box.tone != 0) session.tone(box.tone);
  }
}

void showRecordView(Console& console, const MovieRecord& record) {
  for (const FormBox& box : kBoxes) {
    if (&box == &kBoxes.front()) {
      console.setCursor(box.labelRow, box.labelColumn, 0);  // hidden for the whole view
    } else {
      console.setCursor(box.labelRow, box.labelColumn);
    }
    console.printText(box.label, true);
    console.setCursor(box.field.row, box.field.column);
    // The record's bytes as they stand: one written by another hand may hold
    // a control code, which shows as its glyph instead of acting.
    console.printGlyphs(record.field(box.field.columns.first, box.field.columns.width), true);
  }
}

}  // namespace marqueon
