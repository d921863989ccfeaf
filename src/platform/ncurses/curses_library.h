// The curses library (libncursesw, with the terminfo library it brings),
// loaded when a terminal is first set up or described: a run that never
// opens the screens (--version, every tool) never maps it. Its functions and
// the variables the backend reads are bound once, all at the first call; the
// table only names what the loaded library holds, so it never changes after.
#pragma once

// The terminfo functions are spelled out here: the terminfo header defines
// every capability's name (lines, columns, bell...) as a macro.
#include <curses.h>

struct term;

namespace marqueon {

struct CursesLibrary {
  decltype(&::newterm) newterm = nullptr;
  decltype(&::set_term) setTerm = nullptr;
  decltype(&::delscreen) deleteScreen = nullptr;
  decltype(&::endwin) endWindow = nullptr;
  decltype(&::doupdate) update = nullptr;
  decltype(&::wnoutrefresh) refreshLater = nullptr;
  decltype(&::waddnstr) addText = nullptr;
  decltype(&::werase) eraseWindow = nullptr;
  decltype(&::wmove) moveTo = nullptr;
  decltype(&::clearok) clearWhole = nullptr;
  decltype(&::raw) raw = nullptr;
  decltype(&::noecho) noEcho = nullptr;
  decltype(&::nonl) noNewLine = nullptr;
  decltype(&::meta) meta = nullptr;
  decltype(&::keypad) keypad = nullptr;
  decltype(&::intrflush) interruptFlush = nullptr;
  decltype(&::typeahead) typeahead = nullptr;
  decltype(&::scrollok) scrolling = nullptr;
  decltype(&::has_colors) hasColours = nullptr;
  decltype(&::start_color) startColours = nullptr;
  decltype(&::assume_default_colors) assumeDefaultColours = nullptr;
  decltype(&::resizeterm) resize = nullptr;
  decltype(&::beep) beep = nullptr;
  int (*setUpTerm)(const char* type, int fd, int* status) = nullptr;
  term* (*setCurrentTerm)(term* terminal) = nullptr;
  int (*deleteTerm)(term* terminal) = nullptr;
  decltype(&::tigetflag) flag = nullptr;
  decltype(&::tigetnum) number = nullptr;
  decltype(&::tigetstr) string = nullptr;
  decltype(&::tiparm) parameters = nullptr;
  // The library's variables: stdscr, curscr, COLORS, COLOR_PAIRS, LINES,
  // COLS and cur_term.
  WINDOW** standardScreen = nullptr;
  WINDOW** currentScreen = nullptr;
  int* colours = nullptr;
  int* colourPairs = nullptr;
  int* rowCount = nullptr;
  int* columnCount = nullptr;
  term** currentTerm = nullptr;
};

// The library, loaded and bound at the first call; throws std::runtime_error
// naming it when it cannot be loaded or lacks a name the backend uses.
const CursesLibrary& cursesLibrary();

}  // namespace marqueon
