// The tools of the command line, one row each: the option that names it,
// what it takes after the option, the flags it accepts, its line in --help
// and the function that runs it. The command line, --help and the usage
// errors are all read from this table, so a new tool is one row here and one
// file tools/tool_NAME.cpp with its run function.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace marqueon {

struct ToolRequest;
struct ToolMachine;

// What a tool takes after its option, before the flags and the drive.
enum class ToolArgument {
  none,
  exportFormat,  // a name from the export formats' table
  importFormat,  // a name from the import formats' table, then the file
  number,        // a whole number, checked by the tool's own range
  text,          // one word, any text ("--find -jaws")
  optionalText,  // one word that is no drive letter and no flag, or nothing
  backupName,    // a backup's name (--diff: or a file); a drive letter before it is the drive
};

// A flag a tool accepts; `value` names the word that must follow it ("N" for
// "--days N"), empty when it takes none.
struct ToolFlag {
  std::string_view name;
  std::string_view value;
};

struct ToolEntry {
  std::string_view option;  // "--export"
  ToolArgument argument;
  std::string_view argumentName;  // as --help writes it: "FILE", "N", "TEXT", "NAME"
  std::string_view needs;         // the usage error without it: "the text to look for"
  std::span<const ToolFlag> flags;
  std::string_view help;  // the line in --help; "\n" starts a continuation line
  int (*run)(const ToolRequest& request, ToolMachine& machine);
  // For ToolArgument::number: the lowest and highest number taken.
  int lowest = 0;
  int highest = 0;
};

// Every tool, in the order --help lists them.
std::span<const ToolEntry> toolTable();

// The row of the option, or nullptr.
const ToolEntry* findTool(std::string_view option);

// "tpk320 --export csv|json [DRIVE]": the tool's usage, from its row and the
// formats' tables.
std::string toolSynopsis(const ToolEntry& tool);

}  // namespace marqueon
