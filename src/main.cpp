// The program's entry: tpk320 [PARAMETER], or one of the command-line tools.
// Builds the real machine (the terminal, the clock, the speaker, the drives
// with the backups of the collection, the printer) and runs the program or
// the tool on it.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "library/collection_history.h"
#include "library/library_files.h"
#include "platform/descriptor_output.h"
#include "platform/files/backed_up_drives.h"
#include "platform/files/collection_backups.h"
#include "platform/files/drives_after_saves.h"
#include "platform/files/folder_drives.h"
#include "platform/files/history_log.h"
#include "platform/outside_text.h"
#include "platform/platform.h"
#include "platform/printer/printer_devices.h"
#include "platform/settings.h"
#include "platform/system_clock.h"
#include "platform/terminal/devices.h"
#include "tools/collection_tools.h"
#include "tools/command_line.h"
#include "tools/conflict_merge.h"
#include "tools/tool_table.h"

namespace {

constexpr std::string_view kVersion = "tpk320 (Marqueon) 3.20\n";

std::chrono::system_clock::time_point wallClock() {
  return std::chrono::system_clock::now();
}

marqueon::CollectionBackups makeBackups(const marqueon::Settings& settings) {
  return marqueon::CollectionBackups(settings.stateFolder, wallClock);
}

// What was printed reached standard output whole, or the one line that says
// it did not (a full disk under `--export csv > file`) and exit code 1: a
// script must not take a cut-off export for a good one. Where the tool's work
// is on the drive all the same (`written`), the line says so, so that a
// script does not run an import twice.
int flushedOutput(std::ostream& out, int error, int code, const std::string& written = {}) {
  errno = 0;
  out.flush();
  if (out) return code;
  if (error == 0) error = errno;
  std::cerr << "tpk320: standard output could not be written"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string())
            << (written.empty() ? std::string() : "; " + written + " all the same") << '\n';
  return marqueon::kToolRefused;
}

int flushedOutput(int code) {
  return flushedOutput(std::cout, 0, code);
}

// What the saves of the run could not do or found never stopped them; it is
// told once, when the run ends, whether it returns or an error ends it (then
// after the terminal is given back, and before the error's own line): a
// backup that could not be kept, a file found changed elsewhere (kept, and
// how to see the difference), a history that could not be kept (in the
// backup's line when one cause stopped both).
class SaveNoticesAtEnd {
 public:
  SaveNoticesAtEnd(const marqueon::CollectionBackups& backups,
                   const marqueon::BackedUpDrives& drives, const marqueon::HistoryRecorder& history)
      : backups_(backups), drives_(drives), history_(history) {}
  SaveNoticesAtEnd(const SaveNoticesAtEnd&) = delete;
  SaveNoticesAtEnd& operator=(const SaveNoticesAtEnd&) = delete;
  ~SaveNoticesAtEnd() { std::cerr << text(); }

  // The lines told so far, each ended.
  std::string text() const {
    std::string lines;
    const std::optional<std::string>& backup = backups_.failure();
    const std::optional<std::string>& reason = history_.failureReason();
    const bool sameCause = backup && reason && backup->ends_with(*reason);
    if (backup) {
      lines += "tpk320: " + marqueon::printableText(*backup) +
               (sameCause ? "; no history kept either" : "") + "\n";
    }
    for (const std::string& line : drives_.changedElsewhere()) {
      lines += "tpk320: " + marqueon::printableText(line) + "\n";
    }
    if (history_.failure() && !sameCause) {
      lines += "tpk320: " + marqueon::printableText(*history_.failure()) + "\n";
    }
    return lines;
  }

 private:
  const marqueon::CollectionBackups& backups_;
  const marqueon::BackedUpDrives& drives_;
  const marqueon::HistoryRecorder& history_;
};

// What a print command wrote on its standard error when its runs failed,
// told once the terminal is given back: row 25 had room for a part of it.
class PrinterNotesAtEnd {
 public:
  explicit PrinterNotesAtEnd(const marqueon::Printer& printer) : printer_(printer) {}
  PrinterNotesAtEnd(const PrinterNotesAtEnd&) = delete;
  PrinterNotesAtEnd& operator=(const PrinterNotesAtEnd&) = delete;
  ~PrinterNotesAtEnd() {
    for (const std::string& note : printer_.failureNotes()) {
      std::cerr << "tpk320: printer error 57: " << note << '\n';
    }
  }

 private:
  const marqueon::Printer& printer_;
};

// Passes each replacement of MOVIES.TPK on to the history and remembers the
// drives whose collection the run saved (and tells `onSave`, when set).
class SavedDrives final : public marqueon::ReplacementObserver {
 public:
  explicit SavedDrives(marqueon::ReplacementObserver& history) : history_(history) {}
  void replaced(const marqueon::Replacement& replacement) noexcept override {
    history_.replaced(replacement);
    if (replacement.drive >= 'A' && replacement.drive <= 'E') {
      saved_[static_cast<std::size_t>(replacement.drive - 'A')] = true;
    }
    if (onSave_ != nullptr) onSave_->noteSaved(replacement.drive);
  }
  bool foundChanged(const marqueon::FoundChanged& found) noexcept override {
    return history_.foundChanged(found);
  }
  bool saved(char drive) const { return saved_[static_cast<std::size_t>(drive - 'A')]; }
  void tellSaves(marqueon::DrivesAfterSaves& drives) { onSave_ = &drives; }

 private:
  marqueon::ReplacementObserver& history_;
  std::array<bool, 5> saved_{};
  marqueon::DrivesAfterSaves* onSave_ = nullptr;
};

// After the run: the conflict copies that a sync tool left beside each
// collection the run saved are merged into it, and told in one line each
// when the run ends (after the other notices of its saves).
class ConflictCopiesMerged {
 public:
  ConflictCopiesMerged() = default;
  ConflictCopiesMerged(const ConflictCopiesMerged&) = delete;
  ConflictCopiesMerged& operator=(const ConflictCopiesMerged&) = delete;
  ~ConflictCopiesMerged() {
    for (const std::string& line : lines_) {
      std::cerr << "tpk320: " << marqueon::printableText(line) << '\n';
    }
  }

  void mergeSaved(const SavedDrives& saved, marqueon::ToolMachine& machine) noexcept {
    for (char drive = 'A'; drive <= 'E'; ++drive) {
      if (saved.saved(drive)) mergeDrive(machine, drive);
    }
  }

  void mergeDrive(marqueon::ToolMachine& machine, char drive) noexcept {
    try {
      if (auto line = marqueon::mergeConflictCopiesAfterSave(machine, drive)) {
        lines_.push_back(std::move(*line));
      }
    } catch (const std::exception& error) {
      try {
        lines_.push_back(std::string("the conflict copies of drive ") + drive +
                         ": were not merged: " + error.what());
      } catch (const std::exception&) {
        // No room to tell it: the copies stay in the drive folder.
      }
    }
  }

 private:
  std::vector<std::string> lines_;
};

int runTool(const marqueon::ToolRequest& request) {
  using namespace marqueon;
  const Settings settings = settingsFromEnvironment();
  // Reading leaves the drive free; a tool that writes holds it first.
  FolderDrives folders(settings, FolderDrives::Holding::writesOnly);
  CollectionBackups backups = makeBackups(settings);
  HistoryLog historyLog(settings.stateFolder);
  // The history names the tool by its option ("--import").
  HistoryRecorder history(historyLog, wallClock, std::string(request.tool->option));
  SavedDrives saved(history);
  KnownVersions known(settings.stateFolder);
  BackedUpDrives drives(folders, backups, kCollectionFileName, &saved, &known);
  auto holdDrive = [&folders](char drive) -> std::optional<std::string> {
    const DriveLock lock = folders.lockDrive(drive);
    if (lock.state != DriveLock::State::busy) return std::nullopt;
    return DriveInUse(drive, folders.folderOf(drive).string(), lock.holder).what();
  };
  // The tool's output keeps the reason of a write that fails part-way.
  DescriptorOutput outBuffer(STDOUT_FILENO);
  std::ostream out(&outBuffer);
  ToolMachine machine{drives, backups, holdDrive, std::cin, out, std::cerr};
  machine.outIsTerminal = isatty(STDOUT_FILENO) == 1;
  machine.history = &historyLog;
  machine.now = wallClock;
  machine.driveFolder = [&folders](char drive) { return folders.folderOf(drive); };
  ConflictCopiesMerged merged;
  const SaveNoticesAtEnd tellAtEnd(backups, drives, history);
  const int code = marqueon::runTool(request, machine);
  merged.mergeSaved(saved, machine);
  out.flush();
  return flushedOutput(out, outBuffer.error(), code, machine.written);
}

int runOnTheTerminal(const std::string& tail) {
  using namespace marqueon;
  const Settings settings = settingsFromEnvironment();
  SystemClock clock;
  std::unique_ptr<Sound> sound = makeSound(settings, clock);
  FolderDrives folders(settings);
  CollectionBackups backups = makeBackups(settings);
  HistoryLog historyLog(settings.stateFolder);
  HistoryRecorder history(historyLog, wallClock, "tpk320");
  SavedDrives saved(history);
  KnownVersions known(settings.stateFolder);
  BackedUpDrives drives(folders, backups, kCollectionFileName, &saved, &known);
  // After each save the conflict copies are merged into the file, through
  // drives of their own, when the next command starts: the screens then find
  // the file changed and read the merged collection.
  BackedUpDrives mergingDrives(folders, backups, kCollectionFileName, &history, &known);
  ToolMachine merging{mergingDrives, backups, {}, std::cin, std::cout, std::cerr};
  merging.history = &historyLog;
  merging.now = wallClock;
  merging.driveFolder = [&folders](char drive) { return folders.folderOf(drive); };
  ConflictCopiesMerged merged;
  DrivesAfterSaves screenDrives(
      drives, [&merged, &merging](char drive) { merged.mergeDrive(merging, drive); });
  saved.tellSaves(screenDrives);
  const SaveNoticesAtEnd tellAtEnd(backups, drives, history);
  // A run ended by a signal tells them after giving the terminal back.
  const auto noteForTheEnd = [&tellAtEnd](const std::string&) { setClosingNote(tellAtEnd.text()); };
  backups.onFailure(noteForTheEnd);
  drives.onChangedElsewhere(noteForTheEnd);
  history.onFailure(noteForTheEnd);
  std::unique_ptr<Printer> printer = makePrinter(settings);
  const PrinterNotesAtEnd printerNotes(*printer);
  // Given back when the run ends, before the printer's and the backup's notes.
  const std::unique_ptr<Terminal> terminal = makeTerminal();
  Platform platform{*terminal, clock, *sound, screenDrives, *printer};
  Program program(platform);
  const int code = program.run(tail);
  merged.mergeSaved(saved, merging);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit makes a write fail (a full disk to the program), rather
  // than ending the program in the middle of a save.
  std::signal(SIGXFSZ, SIG_IGN);
  using marqueon::CommandLine;
  const CommandLine line =
      marqueon::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.kind) {
    case CommandLine::Kind::help:
      std::cout << marqueon::helpText();
      return flushedOutput(marqueon::kToolDone);
    case CommandLine::Kind::version:
      std::cout << kVersion;
      return flushedOutput(marqueon::kToolDone);
    case CommandLine::Kind::usageError:
      std::cerr << marqueon::printableText(line.problem) << '\n';
      return marqueon::kUsageError;
    case CommandLine::Kind::tool:
      try {
        return runTool(line.request);
      } catch (const std::exception& error) {
        std::cerr << "tpk320: " << marqueon::printableLines(error.what()) << '\n';
        return marqueon::kToolRefused;
      }
    case CommandLine::Kind::program:
      break;
  }
  const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  if (!inputIsTerminal || !outputIsTerminal) {
    std::cerr << "tpk320: "
              << (!inputIsTerminal && !outputIsTerminal
                      ? "standard input and standard output are not terminals"
                  : !inputIsTerminal ? "standard input is not a terminal"
                                     : "standard output is not a terminal")
              << '\n';
    return 1;
  }
  try {
    return runOnTheTerminal(line.parameter);
  } catch (const std::exception& error) {
    // The terminal is given back by now (its destructor ran while unwinding).
    std::cerr << "tpk320: " << marqueon::printableLines(error.what()) << '\n';
    return 1;
  }
}
