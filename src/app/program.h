// The one program object: the machine it runs on, the console, the collection
// and every piece of state that the screens and commands share. The entry
// point (or a test) builds it and calls run().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "commands/quick_sort.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "platform/platform.h"
#include "platform/runtime_error.h"
#include "screen/console.h"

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
  Console console;
  MovieLibrary library;

  // The colour scheme and the data drive, from the command line.
  std::string dataDrive = "A:";
  bool colorMode = false;
  int boxForeground = 7;
  int boxBackground = 0;
  // The sound setting: soundDuration 1 and "On " while on, 0 and "Off" while off.
  int soundDuration = 1;
  std::string soundOn = "On ";
  // The 11-character line under the title.
  std::string creditLine;

  // The record that find, edit and delete works on (1 to totalCount).
  int currentIndex = 0;

  // The sort: the key's columns and the pseudo-random generator's state,
  // never reset during a run.
  int sortKeyStart = kTapeNumberKey.start;
  int sortKeyLength = kTapeNumberKey.length;
  std::uint32_t randomState = kRandomStart;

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
