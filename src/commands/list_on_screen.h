// The master list on the screen: the whole collection as a table, one movie a
// line, a page at a time with the column titles on every page and a prompt
// between pages ("Q" or "q" there goes back to the main menu).
#pragma once

namespace marqueon {

class Session;

// Lists every record and returns to the main menu (title screen drawn).
void listOnScreen(Session& session);
// The column titles on row 2 and a line of 79 "~" on row 3; leaves the
// cursor at row 3, column 80.
void showListHeader(Session& session);
// The two prompt lines on rows 23 and 24, then waits for a key (lastKey).
void showPagePrompt(Session& session);

}  // namespace marqueon
