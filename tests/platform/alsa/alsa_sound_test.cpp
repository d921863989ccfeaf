#include "platform/alsa/alsa_sound.h"

#include <gtest/gtest.h>

#include "platform/settings.h"
#include "platform/terminal/devices.h"
#include "platform/terminal/sound_sinks.h"
#include "support/headless.h"

namespace marqueon {
namespace {

// The machine may have a sound card or none; either way the program goes on.
TEST(SoundCard, OpensOrGivesNothingAndNeverFails) {
  std::unique_ptr<Sound> card = openSoundCard();
  if (card == nullptr) return;  // no card here: the caller takes the bell
  card->play(1000, 1000);
  card->silence();
  card->play(0, 1000);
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
