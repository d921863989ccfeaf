// Everything the program needs from the machine, in one bundle that the entry
// point (or a test) builds.
#pragma once

#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/printer.h"
#include "platform/sound.h"
#include "platform/terminal.h"

namespace marqueon {

struct Platform {
  Terminal& terminal;
  Clock& clock;
  Sound& sound;
  Drives& drives;
  Printer& printer;
};

}  // namespace marqueon
