// The real terminal and sound that main.cpp runs the program on, from the
// backends the build links: main names none of them.
//
// makeTerminal is defined by the one terminal backend that tpk320 links
// (CMake's MARQUEON_TERMINAL_BACKEND: platform/ncurses unless told), makeSound
// by the sound card's backend (platform/alsa), setClosingNote here, by the
// restore that every backend arms.
#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/terminal.h"

namespace marqueon {

// Takes over the terminal on standard input and output. Destroying it gives
// the terminal back: its modes restored and the last screen printed again on
// the normal screen, the cursor at the program's cursor, or on a new line
// below the screen when an exception is unwinding (an error line follows).
// Throws std::runtime_error when the terminal cannot show the program.
std::unique_ptr<Terminal> makeTerminal();

// The sound that MARQUEON_SOUND chooses (see chooseSound), with the sound
// card as its "auto".
std::unique_ptr<Sound> makeSound(const Settings& settings, Clock& clock);

// A line for standard error, written after the terminal is given back when a
// signal, a crash or exit() ends the run (the normal end tells it by itself).
void setClosingNote(std::string line);

}  // namespace marqueon
