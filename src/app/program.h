// The program object: the session that the screens and commands share, with
// the error recovery and the start-up step of the program flow. The entry
// point (or a test) builds it and calls run().
#pragma once

#include <functional>
#include <string_view>

#include "platform/platform.h"
#include "platform/runtime_error.h"
#include "session/session.h"

namespace marqueon {

// The start-up step that a failing operation belongs to; the recovery answers
// a missing file differently in each.
enum class StartupStep { none, capacity, collection };

class Program final : public Session, public ErrorRecovery {
 public:
  explicit Program(Platform& platform);

  // The whole run from the command tail (the arguments joined by single
  // blanks) to the end; returns the exit code (0 on every path of the
  // program's own). A ScriptEnded of the headless terminal passes through.
  int run(std::string_view commandTail);

  // Receives every RuntimeError of a guarded operation (see error_recovery.cpp).
  void recover(const RuntimeError& error) override;

  // The start-up step a failing operation belongs to.
  StartupStep step = StartupStep::none;

  // Called each time the main menu, its status line written, is about to wait
  // for a key: the one place where no command is under way. Tests watch the
  // state between commands through it; the program itself sets none.
  std::function<void()> onMainMenu;
};

}  // namespace marqueon
