// Gives the terminal back as it was on every way out of the program: the
// normal end, an uncaught exception, SIGINT, SIGTERM, SIGHUP and the crash
// signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, which are raised again after the
// restore). A signal can arrive at any moment, so this is the one piece of
// process-wide state of the terminal: the handlers only write prepared bytes
// and set the saved modes back, which is safe inside a signal handler.
#pragma once

#include <string>

namespace marqueon::terminal_restore {

// Saves the modes of the terminal on inputFd and installs the handlers; the
// restore writes to outputFd. Call before anything changes a mode. One
// terminal at a time.
void arm(int inputFd, int outputFd);
// The bytes that end the display's modes (attributes, cursor) and those that
// leave the full-screen mode (keypad, alternate screen).
void setResetBytes(std::string displayReset, std::string screenExit);
// The bytes written after the reset: the last screen printed again. Kept up
// to date after every present, so that a signal leaves it readable too.
void setFinalScreen(std::string bytes);
// The restore of the normal end, after the full-screen library has left its
// own modes: display reset, final screen, saved modes. Then disarms.
void restoreAfterLeaving();
// Removes the handlers without restoring (the terminal is given back already).
void disarm();
bool armed();

// The readable end of a pipe that receives a byte whenever the window's size
// changes (SIGWINCH); -1 while not armed.
int resizeNotifications();

}  // namespace marqueon::terminal_restore
