// The tools beside the screens: they read the collection by the program's
// own rules and refusals, draw no screen and need no terminal, print their
// results to standard output and any error as one line on standard error.
// The tools that write go through the crash-safe save, with a backup of the
// file replaced, and only while they hold the drive.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/history_log.h"
#include "tools/command_line.h"

namespace marqueon {

struct ToolMachine {
  // The data drives; a save through them keeps a backup of MOVIES.TPK.
  Drives& drives;
  CollectionBackups& backups;
  // Takes the drive for the rest of the run, as a running copy of the program
  // holds it; returns why not when another run holds it.
  std::function<std::optional<std::string>(char drive)> holdDrive;
  std::istream& in;  // the CSV of "--import csv -"
  std::ostream& out;
  std::ostream& err;
  // Set by a tool once its work is on the drive ("the import was written to
  // drive A:"), so that a report that could not be printed still says the
  // work is done and is not to be run again.
  std::string written{};
  // Standard output is a terminal, where a binary export is not written.
  bool outIsTerminal = false;
  // The history of the saves (nullptr: none is kept) and the time now, for
  // --history and --loans.
  const HistoryLog* history = nullptr;
  std::function<std::chrono::system_clock::time_point()> now{};
  // How far the local time is ahead of UTC at a time; empty: as the system's
  // time zone says (TZ, /etc/localtime).
  std::function<std::chrono::seconds(std::chrono::system_clock::time_point)> utcOffset{};
  // The folder of a drive, where the sync tools' conflict copies are looked
  // for (none is looked for without it).
  std::function<std::filesystem::path(char drive)> driveFolder{};
};

// Runs the tool of the request (its row in tools/tool_table.h); returns its
// exit code (kToolDone, kToolRefused). A tool's refusal is written to `err`
// as one line.
int runTool(const ToolRequest& request, ToolMachine& machine);

}  // namespace marqueon
