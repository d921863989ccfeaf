// The speaker: square-wave tones played in the background while the program
// goes on. The console's tone player decides when a tone starts and how long
// it lasts; a sound sink only makes it heard.
#pragma once

#include <cstdint>

namespace marqueon {

class Sound {
 public:
  virtual ~Sound() = default;
  // Starts a square wave of the frequency (37-32767 Hz; 0 is a silent pause)
  // lasting lengthMicros, replacing whatever sounds. Never fails: a missing
  // sound card plays nothing.
  virtual void play(int frequency, std::int64_t lengthMicros) = 0;
  // Stops the tone that sounds, if any.
  virtual void silence() = 0;
};

}  // namespace marqueon
