#include "commands/find_edit_delete.h"

#include <string>
#include <string_view>

#include "commands/entry_fields.h"
#include "commands/record_editor.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "session/entry_form.h"
#include "session/save_library.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

namespace {

// The first record, in position order, whose title begins with the text
// (exactly, case and blanks included); 0 when none does. Records marked
// deleted are passed over: a deleted movie cannot be found, so it can
// neither be deleted twice nor revived by a new tape number.
int findTitle(const MovieLibrary& library, std::string_view text) {
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    if (isDeleted(record)) continue;
    if (record.field(kTitleField.first, static_cast<int>(text.size())) == text) return position;
  }
  return 0;
}

}  // namespace

void findEditDelete(Session& session, MovieLibrary& library, const DataFiles& files, int& found) {
  Console& console = session.console;
  for (;;) {
    session.tone(2000);
    drawEntryForm(session);
    showCommandCaption(session, 56, "Find/Edit/Delete(*) Movie");
    // These colours hold for the search text and all editing of the record.
    setEntryColours(session);

    std::string text = readEntryField(console, kTitleEntry);
    if (text.empty()) {
      showTitleScreen(session);
      saveLibrary(session, library, files, "find/edit/delete");
      return;
    }
    if (!fits(text, kTitleEntry)) continue;

    int position = findTitle(library, text);
    if (position == 0) {
      console.beep();
      continue;
    }
    found = position;
    showRecordView(console, library.at(found));
    editFoundRecord(session, library, found);
  }
}

}  // namespace marqueon
