#include "tools/command_line.h"

#include <array>
#include <optional>

namespace marqueon {

namespace {

constexpr std::string_view kHelp =
    "Usage: tpk320 [PARAMETER]\n"
    "       tpk320 --TOOL ... [DRIVE]\n"
    "A catalogue of a home collection of movies on video tapes.\n"
    "\n"
    "PARAMETER   the drive of the data files, a letter A to E (A when none is\n"
    "            given), and \"C\" as its last character for the colour scheme:\n"
    "            tpk320 AC, tpk320 B, tpk320 B C (a lone \"C\" is drive C:)\n"
    "-h, --help     shows this text\n"
    "-V, --version  shows the version\n"
    "\n"
    "Tools (no screen, no terminal needed; DRIVE is a letter A to E, default A):\n"
    "  --export csv|json [DRIVE]     every movie on standard output, in UTF-8\n"
    "  --import csv FILE [--dry-run] [DRIVE]\n"
    "                                adds the rows of FILE (header: tape,title,\n"
    "                                rating,run_time,category,on_loan_to); FILE -\n"
    "                                is standard input; --dry-run writes nothing\n"
    "  --capacity N [DRIVE]          sets the capacity (50 to 999) in MTOT.MAX\n"
    "  --find TEXT [DRIVE]           the movies with TEXT in any field, any case\n"
    "  --loans [DRIVE]               the movies on loan, with the borrower\n"
    "  --check [DRIVE]               duplicate tape numbers and titles, odd records\n"
    "  --backups [DRIVE]             the backups kept of MOVIES.TPK\n"
    "  --restore NAME [DRIVE]        puts the backup NAME back as MOVIES.TPK\n"
    "Exit codes: 0 done, 1 refused (or --check found something), 2 usage error.\n"
    "\n"
    "Data files on the data drive: MTOT.MAX (the capacity, chosen on the first\n"
    "run) and MOVIES.TPK (the collection). Before a save replaces MOVIES.TPK the\n"
    "old file is kept in $XDG_STATE_HOME/marqueon/backups/DRIVE (else\n"
    "~/.local/state/marqueon/backups/DRIVE); the last 20 are kept.\n"
    "\n"
    "Settings (environment variables):\n"
    "  MARQUEON_DATA        the folder holding one folder per drive (drive A: is\n"
    "                       $MARQUEON_DATA/A); default $XDG_DATA_HOME/marqueon,\n"
    "                       else ~/.local/share/marqueon\n"
    "  MARQUEON_DRIVE_A..E  one drive mapped to a folder of its own\n"
    "  MARQUEON_LPT1        the printer: a file, a device such as /dev/usb/lp0,\n"
    "                       or |command (default |lp when lp is on PATH)\n"
    "  MARQUEON_SOUND       auto (the sound card on your own machine, else the\n"
    "                       terminal's bell), bell, silent, or wav:PATH (tones\n"
    "                       written to a WAV file); default auto\n"
    "\n"
    "The terminal needs at least 80 columns and 25 lines.\n";

struct ToolName {
  std::string_view option;
  std::string_view synopsis;
};
constexpr std::array<ToolName, 8> kTools = {{
    {"--export", "tpk320 --export csv|json [DRIVE]"},
    {"--import", "tpk320 --import csv FILE [--dry-run] [DRIVE]"},
    {"--capacity", "tpk320 --capacity N [DRIVE]"},
    {"--find", "tpk320 --find TEXT [DRIVE]"},
    {"--loans", "tpk320 --loans [DRIVE]"},
    {"--check", "tpk320 --check [DRIVE]"},
    {"--backups", "tpk320 --backups [DRIVE]"},
    {"--restore", "tpk320 --restore NAME [DRIVE]"},
}};

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isOption(std::string_view word) {
  return word.starts_with("--") || (word.size() >= 2 && word[0] == '-' && isLetter(word[1]));
}

// "b", "B" or "B:" is drive B:.
std::optional<char> driveLetter(std::string_view word) {
  if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return std::nullopt;
  char letter = word[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'E') return std::nullopt;
  return letter;
}

CommandLine usageError(std::string problem, std::string_view synopsis) {
  CommandLine line;
  line.kind = CommandLine::Kind::usageError;
  line.problem = "tpk320: " + problem + "; usage: " + std::string(synopsis);
  return line;
}

// The number of a capacity: digits only, 50 to 999.
std::optional<int> capacityNumber(std::string_view word) {
  if (word.empty() || word.size() > 3 ||
      word.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(std::string(word));
  if (value < 50 || value > 999) return std::nullopt;
  return value;
}

CommandLine readTool(const ToolName& name, const std::vector<std::string>& words) {
  CommandLine line;
  line.kind = CommandLine::Kind::tool;
  ToolRequest& request = line.request;
  std::size_t next = 1;
  auto argument = [&]() -> std::optional<std::string> {
    if (next >= words.size()) return std::nullopt;
    return words[next++];
  };

  if (name.option == "--export") {
    std::optional<std::string> format = argument();
    if (format == "csv") {
      request.tool = Tool::exportCsv;
    } else if (format == "json") {
      request.tool = Tool::exportJson;
    } else {
      return usageError("--export needs the format csv or json", name.synopsis);
    }
  } else if (name.option == "--import") {
    request.tool = Tool::importCsv;
    if (argument() != "csv") return usageError("--import needs the format csv", name.synopsis);
    std::optional<std::string> file = argument();
    if (file == "--dry-run") {
      request.dryRun = true;
      file = argument();
    }
    if (!file || file->empty())
      return usageError("--import csv needs the file to read", name.synopsis);
    request.argument = *file;
  } else if (name.option == "--capacity") {
    request.tool = Tool::capacity;
    std::optional<std::string> number = argument();
    std::optional<int> value = number ? capacityNumber(*number) : std::nullopt;
    if (!value) {
      return usageError("--capacity needs a whole number from 50 to 999", name.synopsis);
    }
    request.capacity = *value;
  } else if (name.option == "--find") {
    request.tool = Tool::find;
    std::optional<std::string> text = argument();
    if (!text || text->empty())
      return usageError("--find needs the text to look for", name.synopsis);
    request.argument = *text;
  } else if (name.option == "--restore") {
    request.tool = Tool::restore;
    std::optional<std::string> backup = argument();
    if (!backup || backup->empty()) {
      return usageError("--restore needs the name of a backup (tpk320 --backups lists them)",
                        name.synopsis);
    }
    request.argument = *backup;
  } else if (name.option == "--loans") {
    request.tool = Tool::loans;
  } else if (name.option == "--check") {
    request.tool = Tool::check;
  } else {
    request.tool = Tool::backups;
  }

  bool driveGiven = false;
  for (; next < words.size(); ++next) {
    const std::string& word = words[next];
    if (word == "--dry-run" && request.tool == Tool::importCsv && !request.dryRun) {
      request.dryRun = true;
      continue;
    }
    std::optional<char> drive = driveLetter(word);
    if (drive && !driveGiven) {
      request.drive = *drive;
      driveGiven = true;
      continue;
    }
    if (drive || !isOption(word)) {
      return usageError(
          drive ? "more than one drive" : "\"" + word + "\" is no drive (a letter A to E)",
          name.synopsis);
    }
    return usageError("unknown option \"" + word + "\" after " + std::string(name.option),
                      name.synopsis);
  }
  return line;
}

}  // namespace

std::string_view helpText() {
  return kHelp;
}

CommandLine readCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  if (words.empty() || !isOption(words[0])) return line;
  const std::string& first = words[0];
  constexpr std::string_view kProgramUsage = "tpk320 [PARAMETER], tpk320 --help for the tools";
  if (first == "--help" || first == "-h" || first == "--version" || first == "-V") {
    if (words.size() > 1) return usageError(first + " takes nothing after it", kProgramUsage);
    line.kind =
        first == "--help" || first == "-h" ? CommandLine::Kind::help : CommandLine::Kind::version;
    return line;
  }
  for (const ToolName& name : kTools) {
    if (first == name.option) return readTool(name, words);
  }
  return usageError("unknown option \"" + first + "\"", kProgramUsage);
}

}  // namespace marqueon
