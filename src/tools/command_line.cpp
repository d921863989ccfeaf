/*
 * Turns the program's arguments into a CommandLine and builds the --help text, both from the rows
 * of the tool table, so a row's synopsis reads the same in the help and in a usage error. The
 * first word decides the path: a program parameter, help or version, a tool, or a usage error. A
 * tool's words then pass one at a time through readWord, which sends each on as a flag, a wanted
 * argument or the drive. These steps share one ToolReading and write straight into the request
 * that is returned. The first problem stops the reading and becomes a one-line usage error.
 */
#include "tools/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/outside_text.h"
#include "tools/export_formats.h"
#include "tools/import_formats.h"
#include "tools/tool_table.h"

namespace marqueon {

namespace {

constexpr std::string_view kHelpStart =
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
    "Tools (no screen, no terminal needed; DRIVE is a letter A to E, default A):\n";

constexpr std::string_view kHelpEnd =
    "Exit codes: 0 done, 1 refused (or --check found something, or --find\n"
    "nothing), 2 usage error. \"--\" ends the options: tpk320 --find -- -Fi.\n"
    "\n"
    "Data files on the data drive: MTOT.MAX (the capacity, chosen on the first\n"
    "run) and MOVIES.TPK (the collection). Before a save replaces MOVIES.TPK the\n"
    "old file is kept in $XDG_STATE_HOME/marqueon/backups/DRIVE (else\n"
    "~/.local/state/marqueon/backups/DRIVE); the last 20 are kept. Each save's\n"
    "changes go to the history beside them, .../marqueon/history/DRIVE.\n"
    "\n"
    "Settings (environment variables):\n"
    "  MARQUEON_DATA        the folder holding one folder per drive (drive A: is\n"
    "                       $MARQUEON_DATA/A); default $XDG_DATA_HOME/marqueon,\n"
    "                       else ~/.local/share/marqueon\n"
    "  MARQUEON_DRIVE_A..E  one drive mapped to a folder of its own\n"
    "  MARQUEON_LPT1        the printer: a file, a device such as /dev/usb/lp0,\n"
    "                       or |command (default |lp -o cpi=12 when lp is on\n"
    "                       PATH); lp and lpr get UTF-8 text unless -o raw\n"
    "  MARQUEON_LPT1_TEXT   utf-8: any print command gets the text; cp437: the\n"
    "                       listing's own bytes\n"
    "  MARQUEON_SOUND       auto (the sound card on your own machine, else the\n"
    "                       terminal's bell), bell, silent, or wav:PATH (tones\n"
    "                       written to a WAV file); default auto\n"
    "\n"
    "The terminal needs at least 80 columns and 25 lines.\n";

// Where a tool's description starts in --help, and how wide its lines are.
constexpr std::size_t kHelpColumn = 32;
// One less than the 80 columns the terminal must have, so a full line does not reach the last
// column.
constexpr std::size_t kHelpWidth = 79;

// ASCII only, whatever the locale, and a negative char (a byte of UTF-8) is simply no letter.
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "-" alone and "-5" are plain words, while "--" itself counts as an option, so callers that treat
// "--" as the end of the options test for it separately.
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

// Starts from a fresh CommandLine, so nothing of a half-read request goes out with the problem.
CommandLine usageError(std::string problem, std::string_view synopsis) {
  CommandLine line;
  line.kind = CommandLine::Kind::usageError;
  line.problem = "tpk320: " + problem + "; usage: " + std::string(synopsis);
  return line;
}

// A number of digits only, within the tool's range.
std::optional<int> wholeNumber(std::string_view word, int lowest, int highest) {
  // Nine digits at most: 999999999 fits an int, so from_chars below cannot overflow and its result
  // needs no check. Leading zeros count towards the nine: "007" is 7, but "0000000012" is refused
  // for its length.
  if (word.empty() || word.size() > 9 ||
      word.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(word.data(), word.data() + word.size(), value);
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

template <typename Table>
std::string formatNames(const Table& formats, std::string_view between) {
  std::string names;
  for (const auto& format : formats) {
    if (!names.empty()) names += between;
    names += format.name;
  }
  return names;
}

// The name must match exactly. The pointer leads into the tool's own flags, and nullptr means the
// tool has no such flag.
const ToolFlag* findFlag(const ToolEntry& tool, std::string_view word) {
  const auto found = std::find_if(tool.flags.begin(), tool.flags.end(),
                                  [&](const ToolFlag& flag) { return flag.name == word; });
  return found == tool.flags.end() ? nullptr : &*found;
}

CommandLine readTool(const ToolEntry& tool, const std::vector<std::string>& words);

}  // namespace

std::string toolSynopsis(const ToolEntry& tool) {
  std::string text = "tpk320 " + std::string(tool.option);
  switch (tool.argument) {
    case ToolArgument::none:
      break;
    case ToolArgument::exportFormat:
      text += " " + formatNames(exportFormats(), "|");
      break;
    case ToolArgument::importFormat:
      text += " " + formatNames(importFormats(), "|") + " " + std::string(tool.argumentName);
      break;
    case ToolArgument::number:
    case ToolArgument::text:
    case ToolArgument::backupName:
      text += " " + std::string(tool.argumentName);
      break;
    case ToolArgument::optionalText:
      text += " [" + std::string(tool.argumentName) + "]";
      break;
  }
  for (const ToolFlag& flag : tool.flags) {
    text += " [" + std::string(flag.name);
    if (!flag.value.empty()) text += " " + std::string(flag.value);
    text += "]";
  }
  return text + " [DRIVE]";
}

std::string helpText() {
  std::string text(kHelpStart);
  for (const ToolEntry& tool : toolTable()) {
    // The program's name is cut off and two blanks put before the option, since the help lists the
    // tools under one heading.
    std::string usage = "  " + toolSynopsis(tool).substr(std::string_view("tpk320 ").size());
    std::string_view help = tool.help;
    // A synopsis wider than the help's lines goes on below, each further
    // line indented four blanks and starting with a "[", before its
    // description.
    while (usage.size() > kHelpWidth) {
      // The search starts at index 79, so the piece cut off is at most 79 characters long. The
      // rest begins with the blank before its "[", which makes four blanks with the three added.
      // Each bracketed part must fit on a line with that indent: the loop moves on only when it
      // finds a " [" beyond the indent's own.
      const std::size_t cut = usage.rfind(" [", kHelpWidth);
      text += usage.substr(0, cut) + "\n";
      usage = "   " + usage.substr(cut);
    }
    // At least one blank must stand between synopsis and description: 31 characters still share
    // the line with it, 32 put the description on the next line.
    if (usage.size() + 1 > kHelpColumn) {
      text += usage + "\n";
      usage.clear();
    }
    // The first pass pads whatever is left of the synopsis to the help column. Later passes start
    // from an empty string, so they pad with 32 blanks. A description without a line break ends
    // after one pass.
    while (true) {
      const std::size_t end = help.find('\n');
      usage.resize(kHelpColumn, ' ');
      text += usage + std::string(help.substr(0, end)) + "\n";
      if (end == std::string_view::npos) break;
      help.remove_prefix(end + 1);
      usage.clear();
    }
  }
  text += kHelpEnd;
  return text;
}

namespace {

// What a tool takes after its option, in order.
std::vector<ToolArgument> wantedArguments(const ToolEntry& tool) {
  // An import takes two words, the format and then the file. The file is read as plain text and so
  // lands in request.argument.
  if (tool.argument == ToolArgument::importFormat) {
    return {ToolArgument::importFormat, ToolArgument::text};
  }
  if (tool.argument != ToolArgument::none) return {tool.argument};
  return {};
}

// What a usage error says of an argument that is missing or not of its kind.
std::string argumentProblem(const ToolEntry& tool, ToolArgument argument) {
  const std::string option(tool.option);
  switch (argument) {
    case ToolArgument::exportFormat:
      return option + " needs the format " + formatNames(exportFormats(), " or ");
    case ToolArgument::importFormat:
      return option + " needs the format " + formatNames(importFormats(), " or ");
    case ToolArgument::number:
      return option + " needs a whole number from " + std::to_string(tool.lowest) + " to " +
             std::to_string(tool.highest);
    default:
      return option + " needs " + std::string(tool.needs);
  }
}

// A tool's words as they are read: the word at `next`, how many of the
// arguments it wants are taken, whether a drive was given, and whether "--"
// ended the options (after it, no word is a flag or an option).
struct ToolReading {
  // The references are only borrowed: a ToolReading must not outlive the readTool call that made
  // it, and what is stored through `request` is already in the result.
  const ToolEntry& tool;
  const std::vector<std::string>& words;
  ToolRequest& request;
  std::vector<ToolArgument> wanted;
  // Word 0 is the tool's own option.
  std::size_t next = 1;
  std::size_t taken = 0;
  bool driveGiven = false;
  bool optionsEnded = false;
};

// What is wrong with a word, for the usage error; nothing for a word read.
using Problem = std::optional<std::string>;

// A flag of the tool, with the word after it when it takes a value.
Problem readFlag(ToolReading& reading, const ToolFlag& flag) {
  // This reference stays on the flag's word when `next` moves on to the value, so the flag is
  // still the key stored below.
  const std::string& word = reading.words[reading.next];
  if (reading.request.has(word)) return word + " given twice";
  std::string value;
  if (!flag.value.empty()) {
    if (reading.next + 1 >= reading.words.size()) {
      return word + " needs " + std::string(flag.value) + " after it";
    }
    // The value is taken as it stands, even if it looks like a flag, a drive or "--". `next` is
    // left on it, and the loop in readTool steps past it.
    value = reading.words[++reading.next];
  }
  reading.request.flags.emplace(word, std::move(value));
  return std::nullopt;
}

// The word as the argument of its kind.
Problem takeArgument(ToolReading& reading, ToolArgument argument, const std::string& word) {
  ToolRequest& request = reading.request;
  switch (argument) {
    case ToolArgument::exportFormat:
      if (!findExportFormat(word)) return argumentProblem(reading.tool, argument);
      request.format = word;
      break;
    case ToolArgument::importFormat:
      if (!findImportFormat(word)) return argumentProblem(reading.tool, argument);
      request.format = word;
      break;
    case ToolArgument::number: {
      const std::optional<int> value = wholeNumber(word, reading.tool.lowest, reading.tool.highest);
      if (!value) return argumentProblem(reading.tool, argument);
      request.capacity = *value;
      break;
    }
    case ToolArgument::text:
    case ToolArgument::optionalText:
    case ToolArgument::backupName:
      // An empty word, such as "" from the shell, counts as a missing argument.
      if (word.empty()) return argumentProblem(reading.tool, argument);
      request.argument = word;
      break;
    case ToolArgument::none:
      break;
  }
  return std::nullopt;
}

// The word as the next argument the tool wants.
Problem readArgument(ToolReading& reading, const std::string& word) {
  const ToolArgument argument = reading.wanted[reading.taken];
  // A letter is the drive only when another word follows: "--restore B" alone takes B as the
  // backup's name. `taken` stays as it was, so the name is still wanted, and after "B" a second
  // letter would be that name.
  if (argument == ToolArgument::backupName && !reading.driveGiven &&
      reading.next + 1 < reading.words.size() && driveLetter(word)) {
    // "--restore B NAME": the drive whose backup is named.
    reading.request.drive = *driveLetter(word);
    reading.driveGiven = true;
    return std::nullopt;
  }
  // A drive letter is never the optional text, not even after "--". Counting the argument as taken
  // before stepping back is what ends the rereading: the same word next goes to readDrive instead
  // of coming here again.
  if (argument == ToolArgument::optionalText &&
      (driveLetter(word) || (!reading.optionsEnded && isOption(word)))) {
    ++reading.taken;  // no text given; the word is read again as a drive or an option
    --reading.next;
    return std::nullopt;
  }
  ++reading.taken;
  return takeArgument(reading, argument, word);
}

// The word after everything the tool wants: the drive, once.
Problem readDrive(ToolReading& reading, const std::string& word) {
  const std::optional<char> drive = driveLetter(word);
  if (drive && !reading.driveGiven) {
    reading.request.drive = *drive;
    reading.driveGiven = true;
    return std::nullopt;
  }
  // Naming the same drive twice is refused as well.
  if (drive) return "more than one drive";
  if (reading.optionsEnded || !isOption(word)) {
    return "\"" + quotedText(word) + "\" is no drive (a letter A to E)";
  }
  return "unknown option \"" + quotedText(word) + "\" after " + std::string(reading.tool.option);
}

// The word at reading.next: "--", a flag, what the tool takes, or the drive.
Problem readWord(ToolReading& reading) {
  // The order of the tests matters. Flags come before arguments, so they may stand anywhere after
  // the option, and a text spelled like one of the tool's flags needs "--" before it. Only the
  // first "--" ends the options; a second is an ordinary word. Another word that starts with "-"
  // is still accepted where a required text is wanted.
  const std::string& word = reading.words[reading.next];
  if (word == "--" && !reading.optionsEnded) {
    reading.optionsEnded = true;
    return std::nullopt;
  }
  if (const ToolFlag* flag = reading.optionsEnded ? nullptr : findFlag(reading.tool, word)) {
    return readFlag(reading, *flag);
  }
  if (reading.taken < reading.wanted.size()) return readArgument(reading, word);
  return readDrive(reading, word);
}

CommandLine readTool(const ToolEntry& tool, const std::vector<std::string>& words) {
  CommandLine line;
  line.kind = CommandLine::Kind::tool;
  line.request.tool = &tool;
  ToolReading reading{tool, words, line.request, wantedArguments(tool)};
  for (; reading.next < words.size(); ++reading.next) {
    if (Problem problem = readWord(reading)) return usageError(*problem, toolSynopsis(tool));
  }
  // Only an optional text may be left out. The first argument missing is the one named: "--import
  // csv" passes the format and then fails for want of the file.
  if (reading.taken < reading.wanted.size() &&
      reading.wanted[reading.taken] != ToolArgument::optionalText) {
    return usageError(argumentProblem(tool, reading.wanted[reading.taken]), toolSynopsis(tool));
  }
  return line;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  // No words at all give Kind::program with an empty parameter.
  if (words.empty() || !isOption(words[0]) || words[0] == "--") {
    const std::size_t start = !words.empty() && words[0] == "--" ? 1 : 0;
    for (std::size_t i = start; i < words.size(); ++i) {
      // Blanks go between words only: "B" "C" gives "B C", and "--" "-x" gives "-x".
      if (i > start) line.parameter += ' ';
      line.parameter += words[i];
    }
    return line;
  }
  const std::string& first = words[0];
  constexpr std::string_view kProgramUsage = "tpk320 [PARAMETER], tpk320 --help for the tools";
  // These count only as the first word: "B --help" is a program parameter, and after a tool's
  // option they are read as that tool's words.
  if (first == "--help" || first == "-h" || first == "--version" || first == "-V") {
    if (words.size() > 1) return usageError(first + " takes nothing after it", kProgramUsage);
    line.kind =
        first == "--help" || first == "-h" ? CommandLine::Kind::help : CommandLine::Kind::version;
    return line;
  }
  // The whole list is handed on, option included, because readTool starts at word 1.
  if (const ToolEntry* tool = findTool(first)) return readTool(*tool, words);
  return usageError("unknown option \"" + quotedText(first) + "\"", kProgramUsage);
}

}  // namespace marqueon
