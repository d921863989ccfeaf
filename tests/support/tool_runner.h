// The tools on real drive folders and a real backup folder under a
// temporary folder, run as the command line runs them: a fixture for the
// tests of every tool.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "library/collection_history.h"
#include "library/library_files.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/folder_drives.h"
#include "platform/files/history_log.h"
#include "platform/files/known_versions.h"
#include "platform/settings.h"
#include "support/library_records.h"
#include "support/scenario.h"
#include "tools/collection_tools.h"
#include "tools/command_line.h"
#include "tools/tool_table.h"

namespace marqueon::testing {

// The tools on real drive folders and a real backup folder under a temporary
// folder, run as the command line would run them.
class ToolsTest : public ::testing::Test {
 protected:
  ToolsTest() {
    settings.dataFolder = (temporary.path() / "data").string();
    settings.stateFolder = (temporary.path() / "state").string();
  }

  std::filesystem::path drive(char letter = 'A') const {
    return temporary.path() / "data" / std::string(1, letter);
  }
  std::filesystem::path backupFolder(char letter = 'A') const {
    return temporary.path() / "state" / "backups" / std::string(1, letter);
  }
  std::string file(std::string_view name, char letter = 'A') const {
    return readBytes(drive(letter) / std::string(name));
  }
  void givenCollection(int capacity, const std::vector<std::string>& records, char letter = 'A') {
    writeBytes(drive(letter) / "MTOT.MAX", numberLine(capacity));
    writeBytes(drive(letter) / "MOVIES.TPK", collectionFile(records));
  }

  // Runs `tpk320 WORDS...` with the text as standard input; out and err hold
  // what it printed.
  int run(const std::vector<std::string>& words, const std::string& input = "") {
    out.str("");
    err.str("");
    const CommandLine line = readCommandLine(words);
    if (line.kind == CommandLine::Kind::usageError) {
      err << line.problem << '\n';
      return kUsageError;
    }
    EXPECT_EQ(line.kind, CommandLine::Kind::tool);
    FolderDrives folders(settings);
    // The saves' history, naming the tool as the command line does.
    HistoryLog history(settings.stateFolder);
    HistoryRecorder recorder(
        history, [this] { return now; }, std::string(line.request.tool->option));
    KnownVersions known(knownVersions ? settings.stateFolder : std::string());
    BackedUpDrives drives(folders, backups, kCollectionFileName, &recorder,
                          knownVersions ? &known : nullptr);
    std::istringstream in(input);
    ToolMachine machine{drives,
                        backups,
                        [this](char letter) -> std::optional<std::string> {
                          heldDrives += letter;
                          return driveInUse;
                        },
                        in,
                        out,
                        err};
    machine.history = &history;
    machine.now = [this] { return now; };
    machine.utcOffset = utcOffset;
    machine.driveFolder = [&folders](char letter) { return folders.folderOf(letter); };
    const int code = runTool(line.request, machine);
    historyFailure = recorder.failure();
    return code;
  }

  testing::TemporaryFolder temporary;
  Settings settings;
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::from_time_t(1'800'000'000);  // 2027-01-15 08:00:00 UTC
  CollectionBackups backups{"", [this] { return now += std::chrono::seconds(1); }};
  // The tools' time zone: UTC unless a test says otherwise.
  std::function<std::chrono::seconds(std::chrono::system_clock::time_point)> utcOffset =
      [](std::chrono::system_clock::time_point) { return std::chrono::seconds(0); };
  std::optional<std::string> driveInUse;
  // Whether the runs remember the version of MOVIES.TPK this machine last
  // read or wrote in the state folder, as main.cpp does.
  bool knownVersions = false;
  std::optional<std::string> historyFailure;  // of the last run
  std::string heldDrives;
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace marqueon::testing
