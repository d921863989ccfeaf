// What every screen of the program draws and sounds with: the console, the
// colour scheme chosen at start-up, the sound setting and the main menu's
// choices. The program flow (app/) owns the one Session and hands it to the
// shared screens, the save and the commands, together with the other parts
// each of them works on (the collection, the data files, the sort's state).
#pragma once

#include <span>
#include <string_view>

#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/terminal.h"
#include "screen/colour_scheme.h"
#include "screen/console.h"

namespace marqueon {

// Row 25, below the rows a line end scrolls: the main menu's status line, the
// commands' captions and the error messages stand there.
inline constexpr int kStatusRow = 25;

// The parts of the program a command of the main menu works on
// (commands/main_menu_commands.h).
struct CommandParts;

// One choice of the main menu: the key that picks it, its label in the menu
// box and the command it runs. The program's one table of them is
// commands/main_menu_commands.h.
struct MenuChoice {
  char key;
  std::string_view label;
  void (*run)(const CommandParts& parts);
};

// The sound setting that the main menu's "S" turns over: while on, the
// program's tones last one clock tick; while off, none sounds.
class SoundSetting {
 public:
  bool on() const { return on_; }
  void toggle() { on_ = !on_; }
  // The duration of a tone under this setting, in clock ticks.
  int toneLength() const { return on_ ? 1 : 0; }
  // The setting as the status line shows it: "On " or "Off".
  std::string_view label() const { return on_ ? "On " : "Off"; }
  bool operator==(const SoundSetting&) const = default;

 private:
  bool on_ = true;
};

class Session {
 public:
  Session(Terminal& terminal, Clock& clock, Sound& speaker) : console(terminal, clock, speaker) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One tone of the program, as long as the sound setting makes it.
  void tone(int frequency) { console.playTone(frequency, sound.toneLength()); }

  Console console;
  ColourScheme colours = kMonochromeScheme;
  SoundSetting sound;
  // The main menu's choices, in the order of the menu box: the title screen
  // draws them and the main menu loop runs them. The program sets its table
  // here when it is built.
  std::span<const MenuChoice> menu;
};

}  // namespace marqueon
