// The editing of the record that find/edit/delete has found (the one at
// currentIndex): the key loop over it, the six field editors and the delete
// dialog. Edits take effect in memory at once; the command's save writes them.
#pragma once

namespace marqueon {

class Session;

// Waits for keys on the record shown in the record view: "1" to "6" edit a
// field, "*" asks whether to delete the movie, Enter leaves it. Returns, with
// the title screen drawn, when the user leaves the record or decides on the
// delete.
void editFoundRecord(Session& session);

// Each editor reads its field at its placeholder until the text is one the
// field takes and writes it into the record. The caller has written the
// field's blank pattern first.
void editTapeNumber(Session& session);
void editTitle(Session& session);
void editRating(Session& session);
void editRunTime(Session& session);
// After a new category the on-loan text is asked as well, over the old one.
void editCategory(Session& session);
void editOnLoan(Session& session);

// The one-row box titled "Delete" that holds the question.
void showDeleteBox(Session& session);

}  // namespace marqueon
