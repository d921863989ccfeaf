/*
 * Checks how environment variables become a Settings value. Each test hands a small map to
 * settingsOf, which passes it to readSettings as a lookup function, then compares the fields that
 * come back. The folder tests go through the order of precedence: a variable of the program's own,
 * then the XDG one, then a path under HOME, and an empty text when none is given. The others cover
 * remote sessions, drives, sound and the printer, both unset and set.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace marqueon {
namespace {

// A name missing from the map gives nullopt, while one set to "" gives an empty string, so it is
// left to readSettings to treat the two alike.
Settings settingsOf(const std::map<std::string, std::string>& environment) {
  return readSettings([&](const char* name) -> std::optional<std::string> {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  });
}

TEST(Settings, TheDataFolder) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string dataFolder;
  } cases[] = {
      {{{"MARQUEON_DATA", "/srv/movies"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}},
       "/srv/movies"},
      {{{"XDG_DATA_HOME", "/x/share"}, {"HOME", "/home/u"}}, "/x/share/marqueon"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/share/marqueon"},
      // Empty counts as unset; a relative XDG_DATA_HOME is ignored.
      {{{"MARQUEON_DATA", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
       "/home/u/.local/share/marqueon"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/share/marqueon"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settingsOf(c.environment).dataFolder, c.dataFolder) << c.dataFolder;
  }
}

// MARQUEON_DATA has no counterpart here: only XDG_STATE_HOME and then HOME decide, and a relative
// or empty XDG_STATE_HOME falls through to HOME.
TEST(Settings, TheStateFolderOfTheBackups) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string stateFolder;
  } cases[] = {
      {{{"XDG_STATE_HOME", "/x/state"}, {"HOME", "/home/u"}}, "/x/state/marqueon"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/state/marqueon"},
      {{{"XDG_STATE_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/state/marqueon"},
      {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/state/marqueon"},
      // The data folder does not move the backups.
      {{{"MARQUEON_DATA", "/srv/movies"}, {"HOME", "/home/u"}}, "/home/u/.local/state/marqueon"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settingsOf(c.environment).stateFolder, c.stateFolder) << c.stateFolder;
  }
}

TEST(Settings, ASessionOverSshIsRemote) {
  EXPECT_FALSE(settingsOf({}).remote);
  // The SSH server sets this variable for its sessions, with the address and port of both ends.
  EXPECT_TRUE(settingsOf({{"SSH_CONNECTION", "10.0.0.2 50000 10.0.0.1 22"}}).remote);
}

TEST(Settings, DrivesSoundAndPrinter) {
  Settings defaults = settingsOf({});
  for (const auto& folder : defaults.driveFolders) EXPECT_FALSE(folder.has_value());
  EXPECT_EQ(defaults.sound, "auto");
  // Unset has to stay apart from empty: makePrinter falls back to lp on the PATH for nullopt, but
  // gives a printer that is not ready for "".
  EXPECT_FALSE(defaults.lpt1.has_value());
  EXPECT_FALSE(defaults.lpt1Text.has_value());
  EXPECT_FALSE(settingsOf({{"MARQUEON_LPT1_TEXT", ""}}).lpt1Text.has_value());

  Settings set = settingsOf({{"MARQUEON_DRIVE_A", "/media/floppy"},
                             {"MARQUEON_DRIVE_C", ""},
                             {"MARQUEON_DRIVE_E", "/mnt/old collection"},
                             {"MARQUEON_SOUND", "wav:/tmp/tones.wav"},
                             {"MARQUEON_LPT1", "|lp -d office"},
                             {"MARQUEON_LPT1_TEXT", "utf-8"}});
  // The index is the drive letter counted from A, so C is 2 and E is 4. B was never given and C
  // was given empty; both end as nullopt.
  EXPECT_EQ(set.driveFolders[0], "/media/floppy");
  EXPECT_FALSE(set.driveFolders[1].has_value());
  EXPECT_FALSE(set.driveFolders[2].has_value());
  EXPECT_EQ(set.driveFolders[4], "/mnt/old collection");
  EXPECT_EQ(set.sound, "wav:/tmp/tones.wav");
  // The leading bar is kept in the setting, and the space in drive E's folder above survives too.
  EXPECT_EQ(set.lpt1, "|lp -d office");
  EXPECT_EQ(set.lpt1Text, "utf-8");
}

}  // namespace
}  // namespace marqueon
