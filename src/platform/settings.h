// The settings read from the environment at start (see the README).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace marqueon {

struct Settings {
  // The folder holding one folder per drive ("$MARQUEON_DATA/A" is drive A:).
  std::string dataFolder;
  // MARQUEON_DRIVE_A ... MARQUEON_DRIVE_E: a drive mapped to a folder of its
  // own, which the program never creates.
  std::array<std::optional<std::string>, 5> driveFolders;
  // MARQUEON_SOUND: "auto", "bell", "silent" or "wav:PATH".
  std::string sound = "auto";
  // SSH_CONNECTION is set: the program runs on another machine than the
  // user's, whose sound card would be heard by no one.
  bool remote = false;
  // The folder for the program's state (the backups): "$XDG_STATE_HOME/marqueon",
  // else "~/.local/state/marqueon"; empty when neither can be found.
  std::string stateFolder;
  // MARQUEON_LPT1 when set: a file path, a device path or "|command".
  std::optional<std::string> lpt1;
  // MARQUEON_LPT1_TEXT: what a print command is given whatever its program,
  // "utf-8" the text for a print system, "cp437" the listing's own bytes;
  // unset (or any other value), lp and lpr get the text unless told to print
  // raw, every other command the bytes.
  std::optional<std::string> lpt1Text;
};

// Reads the settings through `lookup` (getenv in the program, a table in tests).
Settings readSettings(const std::function<std::optional<std::string>(const char*)>& lookup);

// The settings of this process's environment.
Settings settingsFromEnvironment();

}  // namespace marqueon
