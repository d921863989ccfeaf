// The sound sinks that MARQUEON_SOUND chooses between: "auto" (the sound card
// when the program runs on the user's own machine and one opens, else the
// terminal's bell), "bell", "silent", and "wav:PATH" (every tone appended to a
// WAV file). The program's clock decides when tones start and how long they
// last; a sink only makes them heard. The sound card itself is a backend of
// its own (platform/alsa), handed in as the function that opens it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/sound.h"

namespace marqueon {

inline constexpr int kSampleRate = 44100;

// Rings the bell of the terminal on standard output.
void ringTerminalBell();

// The sink for the setting; `remote`: the program runs over SSH, so "auto"
// takes the bell; else "auto" takes what `openCard` opens, the bell when it
// gives nullptr. The bell sink times its bells by `clock` and rings through
// `ring`. Throws std::invalid_argument for a setting that is none of the
// four, and std::runtime_error when the WAV file cannot be written.
std::unique_ptr<Sound> chooseSound(const std::string& setting, bool remote, Clock& clock,
                                   const std::function<std::unique_ptr<Sound>()>& openCard,
                                   std::function<void()> ring = ringTerminalBell);

// Samples of a square wave of `frequency` Hz starting at sample `first` of
// the tone (0 and frequencies the sample rate cannot carry give silence).
void renderSquareWave(int frequency, std::int64_t first, std::span<std::int16_t> samples);
// How many samples a tone of lengthMicros lasts.
std::int64_t samplesFor(std::int64_t lengthMicros);

class SilentSound final : public Sound {
 public:
  void play(int, std::int64_t) override {}
  void silence() override {}
};

// Each tone as one ring of the terminal's bell. A run of tones (each starting
// within kBellQuietMicros of the end of the one before, as the rising runs of
// the entry form do) rings once, at its first tone, so the terminal never
// gets a storm of bells; pauses ring nothing.
class BellSound final : public Sound {
 public:
  static constexpr std::int64_t kBellQuietMicros = 250'000;
  BellSound(Clock& clock, std::function<void()> ring);
  void play(int frequency, std::int64_t lengthMicros) override;
  void silence() override;

 private:
  Clock& clock_;
  std::function<void()> ring_;
  bool rang_ = false;
  std::int64_t soundingUntil_ = 0;  // the end of the last tone, once one rang
};

// Every tone appended as 16-bit mono PCM at 44100 Hz, for its whole length,
// pauses as silence; the header is brought up to date after each tone, so the
// file is a valid WAV at any moment.
class WavSound final : public Sound {
 public:
  explicit WavSound(const std::string& path);
  ~WavSound() override;
  WavSound(const WavSound&) = delete;
  WavSound& operator=(const WavSound&) = delete;

  void play(int frequency, std::int64_t lengthMicros) override;
  // A tone in the file always has its whole length.
  void silence() override {}

 private:
  void writeHeader();
  std::FILE* file_ = nullptr;
  std::uint32_t dataBytes_ = 0;
};

}  // namespace marqueon
