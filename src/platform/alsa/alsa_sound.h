// The sound card through ALSA: the square wave of each tone played by a
// background thread, and the sound that MARQUEON_SOUND chooses with the card
// as its "auto".
#pragma once

#include <memory>

#include "platform/sound.h"

namespace marqueon {

// The card, or nullptr when none opens (nothing is printed). A background
// thread writes the square wave of the tone given last; a new tone or
// silence() cuts the one sounding.
std::unique_ptr<Sound> openSoundCard();

}  // namespace marqueon
