// The editing of the record that find/edit/delete has found: the key loop
// over it, the six field editors and the delete dialog. Edits take effect in
// memory at once; the command's save writes them.
#pragma once

namespace marqueon {

class Console;
class MovieLibrary;
class MovieRecord;
class Session;

// Waits for keys on the record shown in the record view: "1" to "6" edit a
// field, "*" asks whether to delete the movie, Enter leaves it. Returns, with
// the title screen drawn, when the user leaves the record or decides on the
// delete.
void editFoundRecord(Session& session, MovieLibrary& library, int position);

// Each editor reads its field at its placeholder until the text is one the
// field takes and writes it into the record. The caller has written the
// field's blank pattern first.
void editTapeNumber(Console& console, MovieRecord& record);
void editTitle(Console& console, MovieRecord& record);
void editRating(Console& console, MovieRecord& record);
void editRunTime(Console& console, MovieRecord& record);
// After a new category the on-loan text is asked as well, over the old one.
void editCategory(Console& console, MovieRecord& record);
void editOnLoan(Console& console, MovieRecord& record);

// The one-row box titled "Delete" that holds the question.
void showDeleteBox(Session& session);

}  // namespace marqueon
