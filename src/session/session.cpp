/*
 * Builds the console from the platform's devices and picks the data files' drive letter, 'A' when
 * dataDrive is empty.
 */
#include "session/session.h"

namespace marqueon {

Session::Session(Platform& machine)
    : platform(machine), console(machine.terminal, machine.clock, machine.sound) {}

DataFiles Session::dataFiles() {
  return DataFiles{platform.drives, dataDrive.empty() ? 'A' : dataDrive[0], activeRecovery()};
}

}  // namespace marqueon
