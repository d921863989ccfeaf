// The command line of tpk320: the program's own parameter (the drive letter
// and the colour scheme), or one of the options a Linux user expects
// (--help, --version) and the tools beside the screens (tools/tool_table.h
// lists them). A parameter of the program never begins with "-", so none
// changes its meaning.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

struct ToolEntry;

struct ToolRequest {
  const ToolEntry* tool = nullptr;  // the row of tools/tool_table.h
  char drive = 'A';                 // 'A' to 'E'
  std::string format;               // --export, --import: the format's name
  std::string argument;             // the file to import, the text to find, the backup to restore
  int capacity = 0;                 // a tool's number: --capacity N
  // The flags given, each with its value ("" for a flag that takes none).
  std::map<std::string, std::string, std::less<>> flags;

  bool has(std::string_view flag) const { return flags.find(flag) != flags.end(); }
  bool dryRun() const { return has("--dry-run"); }
};

struct CommandLine {
  enum class Kind { program, help, version, tool, usageError };
  Kind kind = Kind::program;
  std::string parameter;  // Kind::program: the command tail, its words joined by blanks
  ToolRequest request;    // Kind::tool
  std::string problem;    // Kind::usageError: the one line for standard error
};

// The exit codes of the options and the tools.
inline constexpr int kToolDone = 0;
inline constexpr int kToolRefused = 1;   // a refused or unreadable collection, or findings
inline constexpr int kNothingFound = 1;  // --find matched no movie, as grep says it
inline constexpr int kUsageError = 2;

// Reads the arguments (without the program's name). Whatever does not begin
// with "--", or with "-" and a letter, is the program's parameter. "--" ends
// the options: first, it leaves the rest to the program's parameter; after a
// tool, every later word is what the tool takes or the drive, never a flag.
CommandLine readCommandLine(const std::vector<std::string>& words);

// What --help prints.
std::string helpText();

}  // namespace marqueon
