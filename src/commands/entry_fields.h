// Where the add and the find/edit/delete commands read the fields of the
// movie entry form: each line input starts on its field's dotted
// placeholder, every field is typed in the same colours, and both take a
// tape number or a title by the same rules.
#pragma once

#include <string>
#include <string_view>

#include "library/movie_record.h"
#include "session/entry_form.h"

namespace marqueon {

class Console;
class Session;

// The colours fields are typed in.
void setEntryColours(Session& session);

// Places the cursor on the field's placeholder and reads one line there.
std::string readEntryField(Console& console, const EntryField& field);

// True when the text fits the field.
inline bool fits(const std::string& text, const EntryField& field) {
  return text.size() <= static_cast<std::size_t>(field.columns.width);
}

// True when a typed tape number can go into a record: it fits, and it is not
// "^^^", the deletion mark, with which the movie would be left out of the file
// at the save while still counted. The empty text is the caller's to answer.
inline bool takesTapeNumber(const std::string& text) {
  return fits(text, kTapeNumberEntry) && text != DELETED_MARK;
}

// The blinking caption of a command in the status line, from the column on.
void showCommandCaption(Session& session, int column, std::string_view caption);

}  // namespace marqueon
