// The master list on the screen: the whole collection as a table, one movie a
// line, a page at a time with the column titles on every page and a prompt
// between pages ("Q" or "q" there goes back to the main menu).
#pragma once

#include <string>

namespace marqueon {

class Console;
class MovieLibrary;
class Session;

// Lists every record and returns to the main menu (title screen drawn).
void listOnScreen(Session& session, const MovieLibrary& library);
// The column titles on row 2 and a line of 79 "~" on row 3; leaves the
// cursor at row 3, column 80.
void showListHeader(Console& console);
// The two prompt lines on rows 23 and 24, then waits for a key and returns it.
std::string showPagePrompt(Console& console);

}  // namespace marqueon
