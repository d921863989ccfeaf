#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tools/export_formats.h"
#include "tools/import_formats.h"
#include "tools/tool_table.h"

namespace marqueon {
namespace {

using Kind = CommandLine::Kind;

// Brackets keep the word boundaries visible in a failure message: {"a b"} gives [a b] but {"a",
// "b"} gives [a][b], and an empty word still shows as [].
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "[" + word + "]";
  return text;
}

TEST(CommandLine, TheProgramsParameterKeepsItsMeaning) {
  // Nothing that does not begin with "--" or "-" and a letter is an option,
  // so every parameter of the program reaches it unchanged.
  const std::vector<std::vector<std::string>> programs = {
      {}, {"AC"}, {"b", "c"}, {"C"}, {"F"}, {"-1"}, {"-"}, {"B", "-C"}, {"A", "--help"}};
  for (const auto& words : programs) {
    EXPECT_EQ(readCommandLine(words).kind, Kind::program) << joined(words);
  }
  // The parameter is the command tail; a first "--" ends the options and is
  // no part of it.
  const std::pair<std::vector<std::string>, std::string> tails[] = {
      {{}, ""},
      {{"b", "c"}, "b c"},
      {{"A", "--help"}, "A --help"},
      {{"--"}, ""},
      {{"--", "AC"}, "AC"},
      {{"--", "--help"}, "--help"},
      {{"--", "B", "--"}, "B --"},
  };
  // Words are joined with single blanks, and only a leading "--" is dropped: "--", "B", "--"
  // leaves "B --".
  for (const auto& [words, parameter] : tails) {
    const CommandLine line = readCommandLine(words);
    EXPECT_EQ(line.kind, Kind::program) << joined(words);
    EXPECT_EQ(line.parameter, parameter) << joined(words);
  }
}

// Most cases differ from a valid call in one detail: a word too many or too few, an unknown
// format, a drive outside A to E, a capacity outside 50 to 999 or not in plain digits. After a
// "--" everything is a plain word, so a later "--dry-run" or second "--" is taken for a drive and
// refused. A small drive letter is valid.
TEST(CommandLine, OptionsAndUsageErrors) {
  struct Case {
    std::vector<std::string> words;
    Kind kind;
  } cases[] = {
      {{"--help"}, Kind::help},
      {{"-h"}, Kind::help},
      {{"--version"}, Kind::version},
      {{"-V"}, Kind::version},
      {{"--help", "A"}, Kind::usageError},
      {{"--verbose"}, Kind::usageError},
      {{"-x"}, Kind::usageError},
      {{"-A"}, Kind::usageError},
      {{"--find", "--"}, Kind::usageError},
      {{"--import", "csv", "in.csv", "--", "--dry-run"}, Kind::usageError},
      {{"--export", "--", "csv", "--", "B"}, Kind::usageError},
      {{"--export"}, Kind::usageError},
      {{"--export", "xml"}, Kind::usageError},
      {{"--export", "csv", "F"}, Kind::usageError},
      {{"--export", "csv", "A", "B"}, Kind::usageError},
      {{"--export", "csv", "--dry-run"}, Kind::usageError},
      {{"--import", "csv"}, Kind::usageError},
      {{"--import", "xml", "movies.xml"}, Kind::usageError},
      {{"--capacity"}, Kind::usageError},
      {{"--capacity", "49"}, Kind::usageError},
      {{"--capacity", "1000"}, Kind::usageError},
      {{"--capacity", "5e2"}, Kind::usageError},
      {{"--capacity", "-50"}, Kind::usageError},
      {{"--find"}, Kind::usageError},
      {{"--find", ""}, Kind::usageError},
      {{"--restore"}, Kind::usageError},
      {{"--loans", "--all"}, Kind::usageError},
      {{"--check", "AB"}, Kind::usageError},
      {{"--backups", "e"}, Kind::tool},
      {{"--loans"}, Kind::tool},
  };
  for (const auto& c : cases) {
    const CommandLine line = readCommandLine(c.words);
    EXPECT_EQ(line.kind, c.kind) << joined(c.words);
    // A usage error must tell its problem and the usage in a single line, so that it can be
    // printed as it is.
    if (line.kind == Kind::usageError) {
      EXPECT_TRUE(line.problem.starts_with("tpk320: ")) << line.problem;
      EXPECT_NE(line.problem.find("usage: tpk320"), std::string::npos) << line.problem;
      EXPECT_EQ(line.problem.find('\n'), std::string::npos) << line.problem;
    }
  }
}

// What a call does not give keeps a default: drive A, capacity 0, empty format and argument. The
// tool's own word is taken before the drive, so in "--import csv E d" E is the file and D the
// drive. Likewise --find accepts "-jaws" as its text. Drives may be written small or with a colon,
// and arrive as one capital letter.
TEST(CommandLine, TheToolsAndTheirArguments) {
  struct Case {
    std::vector<std::string> words;
    std::string tool;
    std::string format;
    char drive;
    std::string argument;
    int capacity;
    bool dryRun;
  } cases[] = {
      {{"--export", "csv"}, "--export", "csv", 'A', "", 0, false},
      {{"--export", "json", "c"}, "--export", "json", 'C', "", 0, false},
      {{"--import", "csv", "in.csv", "--dry-run", "B:"}, "--import", "csv", 'B', "in.csv", 0, true},
      {{"--import", "csv", "--dry-run", "-"}, "--import", "csv", 'A', "-", 0, true},
      {{"--import", "csv", "E", "d"}, "--import", "csv", 'D', "E", 0, false},
      {{"--capacity", "50"}, "--capacity", "", 'A', "", 50, false},
      {{"--capacity", "999", "E"}, "--capacity", "", 'E', "", 999, false},
      {{"--find", "-jaws", "b"}, "--find", "", 'B', "-jaws", 0, false},
      // "--" ends the options: what follows is the tool's own word or the drive.
      {{"--find", "--", "-Fi"}, "--find", "", 'A', "-Fi", 0, false},
      {{"--find", "--", "--", "c"}, "--find", "", 'C', "--", 0, false},
      {{"--export", "--", "csv", "b"}, "--export", "csv", 'B', "", 0, false},
      {{"--import", "csv", "--dry-run", "--", "--dry-run"},
       "--import",
       "csv",
       'A',
       "--dry-run",
       0,
       true},
      {{"--loans", "C"}, "--loans", "", 'C', "", 0, false},
      {{"--check"}, "--check", "", 'A', "", 0, false},
      {{"--backups"}, "--backups", "", 'A', "", 0, false},
      {{"--restore", "MOVIES-20261224T080312.123Z.TPK", "b"},
       "--restore",
       "",
       'B',
       "MOVIES-20261224T080312.123Z.TPK",
       0,
       false},
  };
  for (const auto& c : cases) {
    const CommandLine line = readCommandLine(c.words);
    ASSERT_EQ(line.kind, Kind::tool) << joined(c.words) << " " << line.problem;
    // Stops the test here on a null tool, since the next check reads through the pointer.
    ASSERT_NE(line.request.tool, nullptr) << joined(c.words);
    EXPECT_EQ(line.request.tool->option, c.tool) << joined(c.words);
    EXPECT_EQ(line.request.format, c.format) << joined(c.words);
    EXPECT_EQ(line.request.drive, c.drive) << joined(c.words);
    EXPECT_EQ(line.request.argument, c.argument) << joined(c.words);
    EXPECT_EQ(line.request.capacity, c.capacity) << joined(c.words);
    EXPECT_EQ(line.request.dryRun(), c.dryRun) << joined(c.words);
  }
}

// What the tables give the command line: each tool's option (with the
// formats' names after the two that take one) and each flag's name.
template <typename Formats>
std::string formatList(const Formats& formats) {
  std::string names;
  for (const auto& format : formats) names += (names.empty() ? "" : "|") + std::string(format.name);
  return names;
}

std::vector<std::string> toolWords() {
  std::vector<std::string> words;
  for (const ToolEntry& tool : toolTable()) {
    std::string option(tool.option);
    if (tool.argument == ToolArgument::exportFormat) option += " " + formatList(exportFormats());
    if (tool.argument == ToolArgument::importFormat) option += " " + formatList(importFormats());
    words.push_back(option);
    for (const ToolFlag& flag : tool.flags) words.emplace_back(flag.name);
  }
  return words;
}

TEST(CommandLine, TheHelpListsEveryTool) {
  std::vector<std::string> expected = toolWords();
  for (const ToolEntry& tool : toolTable()) {
    const std::string name(tool.argumentName);
    if (tool.argument == ToolArgument::optionalText) {
      expected.push_back(std::string(tool.option) + " [" + name + "]");
    } else if (!name.empty() && tool.argument != ToolArgument::importFormat) {
      expected.push_back(std::string(tool.option) + " " + name);
    }
    for (const ToolFlag& flag : tool.flags) {
      if (!flag.value.empty())
        expected.push_back(std::string(flag.name) + " " + std::string(flag.value));
    }
  }
  for (const char* more : {"-h, --help", "-V, --version", "MARQUEON_SOUND", "bell"}) {
    expected.emplace_back(more);
  }
  for (const std::string& word : expected) {
    EXPECT_NE(helpText().find(word), std::string_view::npos) << word;
  }
}

// The text of a document as a reader sees it: the manual's escapes (\- and
// the fonts) and quotes left out, README's table's \| as |, every run of
// blanks and line ends one blank.
std::string asRead(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == 'f' && i + 2 < text.size()) {
        i += 2;  // \fB, \fI, \fR
        continue;
      }
      if (text[i + 1] == '-' || text[i + 1] == '|') {
        out += text[++i];
        continue;
      }
    }
    if (text[i] == '"') continue;
    const bool blank = text[i] == ' ' || text[i] == '\n' || text[i] == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : text[i];
  }
  return out;
}

// Whether the text names the word as a whole, not as the start of a longer option.
bool names(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    const bool longer = end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                              text[end] == '-' || text[end] == '|');
    if (!longer) return true;
  }
  return false;
}

// The manual and README name everything the command line takes, so that a
// new tool, flag or format cannot leave them behind.
TEST(CommandLine, TheManualAndReadmeNameEveryToolFlagAndFormat) {
  std::vector<std::string> expected = toolWords();
  for (const char* more : {"-h", "--help", "-V", "--version"}) expected.emplace_back(more);
  for (const char* document : {"docs/tpk320.1", "README.md"}) {
    std::ifstream file(std::string(MARQUEON_SOURCE_DIR) + "/" + document);
    ASSERT_TRUE(file) << document;
    const std::string text = asRead(std::string(std::istreambuf_iterator<char>(file), {}));
    for (const std::string& word : expected)
      EXPECT_TRUE(names(text, word)) << document << ": " << word;
  }
}

}  // namespace
}  // namespace marqueon
