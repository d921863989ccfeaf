// The command line of tpk320: the program's own parameter (the drive letter
// and the colour scheme), or one of the options a Linux user expects
// (--help, --version) and the tools beside the screens (--export, --import,
// --capacity, --find, --loans, --check, --backups, --restore). A parameter
// of the program never begins with "-", so none changes its meaning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

enum class Tool {
  exportCsv,
  exportJson,
  importCsv,
  capacity,
  find,
  loans,
  check,
  backups,
  restore
};

struct ToolRequest {
  Tool tool = Tool::check;
  char drive = 'A';      // 'A' to 'E'
  std::string argument;  // the file to import, the text to find, the backup to restore
  int capacity = 0;      // --capacity: 50 to 999
  bool dryRun = false;   // --import: say what would be added, write nothing
};

struct CommandLine {
  enum class Kind { program, help, version, tool, usageError };
  Kind kind = Kind::program;
  ToolRequest request;  // Kind::tool
  std::string problem;  // Kind::usageError: the one line for standard error
};

// The exit codes of the options and the tools.
inline constexpr int kToolDone = 0;
inline constexpr int kToolRefused = 1;  // a refused or unreadable collection, or findings
inline constexpr int kUsageError = 2;

// Reads the arguments (without the program's name). Whatever does not begin
// with "--", or with "-" and a letter, is the program's parameter.
CommandLine readCommandLine(const std::vector<std::string>& words);

// What --help prints.
std::string_view helpText();

}  // namespace marqueon
