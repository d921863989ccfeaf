// The program object: the owner of the program's state, each part a small
// value of its own (the session the screens draw with, the collection, the
// data drive, the sort's state), and the error recovery of the program flow.
// The entry point (or a test) builds it and calls run(); the commands receive
// only the parts they work on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/quick_sort.h"
#include "platform/platform.h"
#include "platform/runtime_error.h"
#include "session/session.h"

namespace marqueon {

// The start-up step that a failing operation belongs to; the recovery answers
// a missing file differently in each.
enum class StartupStep { none, capacity, collection };

class Program final : public ErrorRecovery {
 public:
  explicit Program(Platform& platform);

  // The whole run from the command tail (the arguments joined by single
  // blanks) to the end; returns the exit code (0 on every path of the
  // program's own). A ScriptEnded of the headless terminal passes through.
  int run(std::string_view commandTail);

  // Receives every RuntimeError of a guarded operation (see error_recovery.cpp).
  void recover(const RuntimeError& error) override;

  // Runs one operation under the recovery: on failure the recovery runs and
  // the operation is tried again. Inside the recovery itself nothing is
  // guarded: an error there ends the program with a message.
  template <class Operation>
  decltype(auto) guarded(Operation&& operation) {
    return runGuarded(activeRecovery(), operation);
  }
  ErrorRecovery* activeRecovery() { return recoveryInstalled && !inRecovery ? this : nullptr; }

  // The data files on the data drive, with this program as their recovery.
  DataFiles dataFiles();

  Platform& platform;
  // The console, the colour scheme and the sound setting.
  Session session;
  MovieLibrary library;
  // The data drive from the command line, as the screens name it ("A:").
  std::string dataDrive = "A:";
  // The record that find, edit and delete works on (1 to totalCount).
  int currentIndex = 0;
  SortState sort;

  // Error recovery: in force from just before the first file is opened.
  bool recoveryInstalled = false;
  bool inRecovery = false;
  StartupStep step = StartupStep::none;

  // Called each time the main menu, its status line written, is about to wait
  // for a key: the one place where no command is under way. Tests watch the
  // state between commands through it; the program itself sets none.
  std::function<void()> onMainMenu;
};

}  // namespace marqueon
