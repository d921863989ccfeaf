// Helpers for whole-program scenarios of the program flow: a terminal that
// runs a step of the test when a key is taken (a disk put in while the
// program waits), and a scenario whose program sees it and drives that fail
// chosen operations.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime_error.h"
#include "platform/terminal.h"
#include "support/fault_drives.h"
#include "support/scenario.h"

namespace marqueon::testing {

// The scripted terminal, with a step of the test run each time the program
// takes a key (before the key is handed over).
class HookedTerminal final : public Terminal {
 public:
  explicit HookedTerminal(ScriptedTerminal& inner) : inner_(inner) {}
  void present(const TextScreen& screen, const CursorView& cursor) override {
    inner_.present(screen, cursor);
  }
  std::string pollKey() override {
    std::string key = inner_.pollKey();
    if (!key.empty()) keyTaken();
    return key;
  }
  std::string waitKey() override {
    std::string key = inner_.waitKey();
    keyTaken();
    return key;
  }
  void flushKeys() override { inner_.flushKeys(); }
  void bell() override { inner_.bell(); }

  // Runs with the number of the key taken (1 for the first).
  std::function<void(int)> onKey;

 private:
  void keyTaken() {
    ++taken_;
    if (onKey) onKey(taken_);
  }
  ScriptedTerminal& inner_;
  int taken_ = 0;
};

// A scenario whose program sees the hooked terminal and the faulty drives.
class RigScenario : public Scenario {
 public:
  RigScenario() { rebuild(); }
  // Builds the drives again from `settings` (after a change to them).
  void rebuild() {
    drives = std::make_unique<FolderDrives>(settings);
    faulty = std::make_unique<FaultDrives>(*drives);
    platform = std::make_unique<Platform>(Platform{hooked, clock, sound, *faulty, printer});
  }

  HookedTerminal hooked{terminal};
  std::unique_ptr<FaultDrives> faulty;
};

}  // namespace marqueon::testing
