// The tools and a whole-program run of the screens on one data folder and
// one state folder, the history of the saves kept as main.cpp keeps it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "library/collection_history.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/history_log.h"
#include "support/app_harness.h"
#include "support/fault_drives.h"
#include "support/movie_entry.h"
#include "support/scenario.h"
#include "support/tool_runner.h"

namespace marqueon::testing {

using namespace std::chrono_literals;

const std::vector<std::string> kMovies = {
    recordOf("011", "Alien", "R", "1:57", "SF", ""),
    recordOf("012", "Heat", "R", "2:50", "Crime", "Margaret"),
    recordOf("013", "Jaws", "PG", "2:04", "Horror", ""),
};

// 2026-12-25 16:36:00 UTC.
const std::chrono::system_clock::time_point kChristmas =
    std::chrono::system_clock::from_time_t(1'798'216'560);

// The tools and a whole-program run of the screens on the same data folder
// and state folder, the screens' saves watched as main.cpp watches them.
class HistoryTest : public testing::ToolsTest {
 protected:
  HistoryTest() {
    settings.dataFolder = screens.settings.dataFolder;
    backups = CollectionBackups(settings.stateFolder, [this] { return now += 1s; });
    screens.platform = std::make_unique<Platform>(
        Platform{hooked, screens.clock, screens.sound, watched, screens.printer});
  }

  testing::Scenario screens;
  testing::HookedTerminal hooked{screens.terminal};
  std::chrono::system_clock::time_point saveTime = kChristmas;
  HistoryLog log{(testing::ToolsTest::temporary.path() / "state").string()};
  HistoryRecorder recorder{log, [this] { return saveTime += 1min; }, "tpk320"};
  BackedUpDrives watched{*screens.drives, backups, kCollectionFileName, &recorder};
};

}  // namespace marqueon::testing
