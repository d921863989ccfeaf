/*
 * Turns environment variables into a Settings value. readSettings sees the environment only
 * through the lookup it is handed; for each folder the first usable variable wins, and with none
 * the folder stays empty. settingsFromEnvironment hands it getenv, then fills a folder still empty
 * from the account's entry in the user database.
 */
#include "platform/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace marqueon {

namespace {

// A variable that is set to an empty text counts as unset.
std::optional<std::string> nonEmpty(
    const std::function<std::optional<std::string>(const char*)>& lookup, const char* name) {
  std::optional<std::string> value = lookup(name);
  // The front() calls in readSettings rely on this: on an empty string front() is undefined.
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

Settings readSettings(const std::function<std::optional<std::string>(const char*)>& lookup) {
  Settings settings;
  if (auto data = nonEmpty(lookup, "MARQUEON_DATA")) {
    // Taken as it stands: MARQUEON_DATA=/srv/m gives /srv/m, while XDG_DATA_HOME=/srv/m gives
    // /srv/m/marqueon.
    settings.dataFolder = *data;
  } else if (auto xdg = nonEmpty(lookup, "XDG_DATA_HOME"); xdg && xdg->front() == '/') {
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    settings.dataFolder = *xdg + "/marqueon";
  } else if (auto home = nonEmpty(lookup, "HOME")) {
    settings.dataFolder = *home + "/.local/share/marqueon";
  }
  static constexpr const char* kDriveVariables[5] = {"MARQUEON_DRIVE_A", "MARQUEON_DRIVE_B",
                                                     "MARQUEON_DRIVE_C", "MARQUEON_DRIVE_D",
                                                     "MARQUEON_DRIVE_E"};
  // Slot 0 pairs with drive A and slot 4 with drive E, so driveFolders must not outgrow the five
  // names.
  for (std::size_t i = 0; i < settings.driveFolders.size(); ++i) {
    settings.driveFolders[i] = nonEmpty(lookup, kDriveVariables[i]);
  }
  if (auto xdg = nonEmpty(lookup, "XDG_STATE_HOME"); xdg && xdg->front() == '/') {
    settings.stateFolder = *xdg + "/marqueon";
  } else if (auto home = nonEmpty(lookup, "HOME")) {
    settings.stateFolder = *home + "/.local/state/marqueon";
  }
  if (auto sound = nonEmpty(lookup, "MARQUEON_SOUND")) settings.sound = *sound;
  settings.remote = nonEmpty(lookup, "SSH_CONNECTION").has_value();
  // The printer setting is passed on as it stands.
  settings.lpt1 = lookup("MARQUEON_LPT1");
  settings.lpt1Text = nonEmpty(lookup, "MARQUEON_LPT1_TEXT");
  return settings;
}

Settings settingsFromEnvironment() {
  Settings settings = readSettings([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
  // One folder can be empty alone: with only MARQUEON_DATA set, stateFolder still needs the
  // account's home, and the tests below keep dataFolder as it is.
  if (settings.dataFolder.empty() || settings.stateFolder.empty()) {
    // Neither MARQUEON_DATA, XDG_DATA_HOME nor HOME: the account's home folder.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 where the system states no size; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An account without an entry also returns 0, but leaves found null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
      const std::string home(found->pw_dir);
      if (settings.dataFolder.empty()) settings.dataFolder = home + "/.local/share/marqueon";
      if (settings.stateFolder.empty()) settings.stateFolder = home + "/.local/state/marqueon";
    }
  }
  return settings;
}

}  // namespace marqueon
