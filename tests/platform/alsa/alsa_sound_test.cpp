#include "platform/alsa/alsa_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/settings.h"
#include "platform/terminal/devices.h"
#include "platform/terminal/sound_sinks.h"
#include "support/headless.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

using testing::readBytes;
using testing::TemporaryFolder;
using testing::writeBytes;

// ALSA reads its whole configuration from this file while the object lives:
// a "default" device of the test's own instead of the machine's sound card.
class AlsaConfiguration {
 public:
  explicit AlsaConfiguration(const std::filesystem::path& file) {
    if (const char* before = std::getenv("ALSA_CONFIG_PATH")) before_ = before;
    setenv("ALSA_CONFIG_PATH", file.c_str(), 1);
  }
  ~AlsaConfiguration() {
    if (before_.empty()) {
      unsetenv("ALSA_CONFIG_PATH");
    } else {
      setenv("ALSA_CONFIG_PATH", before_.c_str(), 1);
    }
  }

 private:
  std::string before_;
};

std::string squareWave(int frequency, std::int64_t lengthMicros) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(samplesFor(lengthMicros)));
  renderSquareWave(frequency, 0, samples);
  std::string bytes(samples.size() * sizeof(std::int16_t), '\0');
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// Whether the card's samples are the first tone's wave from its start, whole
// or cut where the next tone took over, then the second's from its start;
// of each at least half (the card keeps the last few milliseconds it was
// given until it closes).
bool twoTonesInTurn(const std::string& bytes, const std::string& first, const std::string& second) {
  const auto common = static_cast<std::size_t>(
      std::mismatch(bytes.begin(), bytes.begin() + std::min(bytes.size(), first.size()),
                    first.begin())
          .first -
      bytes.begin());
  for (std::size_t cut = first.size() / 2; cut <= common; ++cut) {
    const std::size_t rest = bytes.size() - cut;
    if (rest >= second.size() / 2 && rest <= second.size() &&
        bytes.compare(cut, rest, second, 0, rest) == 0) {
      return true;
    }
  }
  return false;
}

// Waits, at most 10 s, until `done` holds of the file's bytes.
template <typename Done>
void waitForSamples(const std::filesystem::path& file, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done(readBytes(file)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The card's "default" device here is one that writes what it is given to a
// file, in the card's sample format (16 bits, one channel, 44.1 kHz), with
// nothing behind it that waits for real time.
TEST(SoundCard, PlaysTheSquareWaveOfEachToneFromItsStart) {
  TemporaryFolder folder;
  const std::filesystem::path samples = folder.path() / "card.raw";
  writeBytes(folder.path() / "alsa.conf",
             "pcm.!default { type file slave.pcm { type null } file \"" + samples.string() +
                 "\" format \"raw\" }\n");
  AlsaConfiguration configuration(folder.path() / "alsa.conf");
  const std::string first = squareWave(1000, 400'000);
  const std::string second = squareWave(2000, 400'000);
  {
    std::unique_ptr<Sound> card = openSoundCard();
    ASSERT_NE(card, nullptr);
    card->play(1000, 400'000);
    waitForSamples(samples, [&](const std::string& bytes) {
      return bytes.size() >= first.size() / 2 && first.starts_with(bytes);
    });
    card->play(2000, 400'000);
    waitForSamples(samples,
                   [&](const std::string& bytes) { return twoTonesInTurn(bytes, first, second); });
  }
  EXPECT_TRUE(twoTonesInTurn(readBytes(samples), first, second))
      << readBytes(samples).size() << " bytes";
}

// A machine without a usable card: nothing opens, nothing is printed, and
// "auto" takes the terminal's bell.
TEST(SoundCard, NoCardGivesNothingAndAutoTakesTheBell) {
  TemporaryFolder folder;
  writeBytes(folder.path() / "alsa.conf", "pcm.!default { type hw card 99 }\n");
  AlsaConfiguration configuration(folder.path() / "alsa.conf");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(openSoundCard(), nullptr);
  VirtualClock clock;
  Settings settings;
  settings.sound = "auto";
  EXPECT_NE(dynamic_cast<BellSound*>(makeSound(settings, clock).get()), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(SoundCard, MakeSoundTakesTheSettingsChoice) {
  VirtualClock clock;
  Settings settings;
  settings.sound = "silent";
  EXPECT_NE(dynamic_cast<SilentSound*>(makeSound(settings, clock).get()), nullptr);
  settings.sound = "auto";
  settings.remote = true;
  EXPECT_NE(dynamic_cast<BellSound*>(makeSound(settings, clock).get()), nullptr);
}

}  // namespace
}  // namespace marqueon
