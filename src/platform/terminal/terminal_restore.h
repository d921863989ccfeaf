// Gives the terminal back as it was on every way out of the program: the
// normal end, an uncaught exception, and every signal whose default action
// ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, the
// timers, the crash signals, ...), which ends it as before once the terminal
// is restored. While job control has the program stopped (SIGTSTP) the shell
// has its modes and cursor; on resume the screen is drawn again. A signal can
// arrive at any moment, so this is the one piece of process-wide state of the
// terminal: the handlers only write prepared bytes and set modes, which is
// safe inside a signal handler.
#pragma once

#include <string>

namespace marqueon::terminal_restore {

// Saves the modes of the terminal on inputFd and installs the handlers; the
// restore writes to outputFd. Call before anything changes a mode. One
// terminal at a time.
void arm(int inputFd, int outputFd);
// The bytes that end the display's modes (attributes, cursor), those that
// leave the full-screen mode (keypad, alternate screen) and those that enter
// it again after a stop.
void setResetBytes(std::string displayReset, std::string screenExit, std::string screenEnter);
// The bytes written after the reset: the last screen printed again. Kept up
// to date after every present, so that a signal leaves it readable too.
void setFinalScreen(std::string bytes);
// A line for standard error, written after the restore when a signal, a
// crash or exit() ends the program (the normal end tells it by itself): a
// note the run has kept for its end. Empty: none.
void setClosingNote(std::string line);
// The restore of the normal end, after the full-screen library has left its
// own modes: display reset, final screen, saved modes. Then disarms.
void restoreAfterLeaving();
// Removes the handlers without restoring (the terminal is given back already).
void disarm();
bool armed();

// The readable end of a pipe that receives a byte whenever the whole screen
// must be drawn again: the window's size changed (SIGWINCH) or the program
// was continued after a stop; -1 while not armed.
int resizeNotifications();

}  // namespace marqueon::terminal_restore
