// A whole-program scenario on the headless machine: a temporary data folder,
// scripted keys, a virtual clock, recorded tones and bells, a printer in
// memory. Build one per test, queue keys, run the program, then look at the
// screen, the files and the tones.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "platform/files/folder_drives.h"
#include "platform/platform.h"
#include "support/headless.h"
#include "support/library_records.h"

namespace marqueon::testing {

// A folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Reads a whole file as bytes ("" when missing); writes one, creating folders.
std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);
// The names of the entries in a folder, sorted (none when it is missing).
std::vector<std::string> fileNames(const std::filesystem::path& folder);

// A record from its fields as the add command builds it (80 bytes).
std::string recordOf(std::string_view tape, std::string_view title, std::string_view rating = "",
                     std::string_view runTime = "", std::string_view category = "",
                     std::string_view onLoan = "");

class FaultDrives;

class Scenario {
 public:
  Scenario();

  // The folder of drive A: (or another) under the temporary data folder.
  std::filesystem::path drive(char letter = 'A') const;
  // A data drive with a collection already on it: MTOT.MAX holding `capacity`
  // and MOVIES.TPK holding the records.
  void givenCollection(int capacity, const std::vector<std::string>& records, char letter = 'A');
  std::string file(std::string_view name, char letter = 'A') const;
  // Wraps the drives in a FaultDrives (see fault_drives.h) for the next run
  // and returns it, to plan failures of chosen file operations.
  FaultDrives& injectFaults();

  // Builds a fresh Program and runs it with the command tail until it ends or
  // the script runs out. Returns its exit code, or nullopt when the script ran
  // out first (the program still waiting for a key).
  std::optional<int> run(std::string_view commandTail = "");

  // The screen as the console holds it: one row as UTF-8 glyphs, a range of
  // columns of it, or the attribute of one cell.
  std::string row(int rowNumber) const;
  std::string text(int rowNumber, int column, int length) const;
  int attribute(int rowNumber, int column) const;
  const TextScreen& screen() const;

  // The frequencies of the tones played since the last clearTones().
  std::vector<int> tones() const { return sound.frequencies(); }
  void clearTones() { sound.clear(); }

  Program& program() { return *program_; }

  TemporaryFolder data;
  VirtualClock clock;
  ScriptedTerminal terminal{clock};
  RecordingSound sound{clock};
  MemoryPrinter printer;
  Settings settings;
  std::unique_ptr<Drives> drives;
  std::unique_ptr<Platform> platform;

 private:
  std::unique_ptr<Program> program_;
};

}  // namespace marqueon::testing
