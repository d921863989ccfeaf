// What every screen of the program draws and sounds with: the console, the
// colour scheme chosen at start-up and the sound setting. The program flow
// (app/) owns the one Session and hands it to the shared screens, the save
// and the commands, together with the other parts each of them works on (the
// collection, the data files, the sort's state).
#pragma once

#include <string_view>

#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/terminal.h"
#include "screen/colour_scheme.h"
#include "screen/console.h"

namespace marqueon {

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
};

}  // namespace marqueon
