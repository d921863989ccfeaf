// The state that the shared screens, the save and the commands work on: the
// machine, the console, the collection, the colour scheme, the sound setting,
// the data drive and the sort's key and generator. The program flow (app/)
// owns one Session and installs its error recovery in it; everything below
// the program flow receives the Session and never the program object.
#pragma once

#include <cstdint>
#include <string>

#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/quick_sort.h"
#include "platform/platform.h"
#include "platform/runtime_error.h"
#include "screen/console.h"

namespace marqueon {

class Session {
 public:
  explicit Session(Platform& platform);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one operation under the recovery: on failure the recovery runs and
  // the operation is tried again. Inside the recovery itself nothing is
  // guarded: an error there ends the program with a message.
  template <class Operation>
  decltype(auto) guarded(Operation&& operation) {
    return runGuarded(activeRecovery(), operation);
  }
  ErrorRecovery* activeRecovery() const {
    return recoveryInstalled && !inRecovery ? recovery : nullptr;
  }

  // The data files on the data drive, with the active recovery as theirs.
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

  // Error recovery: the routine that receives the errors of guarded
  // operations, in force from just before the first file is opened and not
  // while it runs itself.
  ErrorRecovery* recovery = nullptr;
  bool recoveryInstalled = false;
  bool inRecovery = false;
};

}  // namespace marqueon
