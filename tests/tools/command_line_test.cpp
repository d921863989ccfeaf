#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marqueon {
namespace {

using Kind = CommandLine::Kind;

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
}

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
      {{"--"}, Kind::usageError},
      {{"--export"}, Kind::usageError},
      {{"--export", "xml"}, Kind::usageError},
      {{"--export", "csv", "F"}, Kind::usageError},
      {{"--export", "csv", "A", "B"}, Kind::usageError},
      {{"--export", "csv", "--dry-run"}, Kind::usageError},
      {{"--import", "csv"}, Kind::usageError},
      {{"--import", "json", "movies.json"}, Kind::usageError},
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
    if (line.kind == Kind::usageError) {
      EXPECT_TRUE(line.problem.starts_with("tpk320: ")) << line.problem;
      EXPECT_NE(line.problem.find("usage: tpk320"), std::string::npos) << line.problem;
      EXPECT_EQ(line.problem.find('\n'), std::string::npos) << line.problem;
    }
  }
}

TEST(CommandLine, TheToolsAndTheirArguments) {
  struct Case {
    std::vector<std::string> words;
    Tool tool;
    char drive;
    std::string argument;
    int capacity;
    bool dryRun;
  } cases[] = {
      {{"--export", "csv"}, Tool::exportCsv, 'A', "", 0, false},
      {{"--export", "json", "c"}, Tool::exportJson, 'C', "", 0, false},
      {{"--import", "csv", "in.csv", "--dry-run", "B:"}, Tool::importCsv, 'B', "in.csv", 0, true},
      {{"--import", "csv", "--dry-run", "-"}, Tool::importCsv, 'A', "-", 0, true},
      {{"--import", "csv", "E", "d"}, Tool::importCsv, 'D', "E", 0, false},
      {{"--capacity", "50"}, Tool::capacity, 'A', "", 50, false},
      {{"--capacity", "999", "E"}, Tool::capacity, 'E', "", 999, false},
      {{"--find", "-jaws", "b"}, Tool::find, 'B', "-jaws", 0, false},
      {{"--loans", "C"}, Tool::loans, 'C', "", 0, false},
      {{"--check"}, Tool::check, 'A', "", 0, false},
      {{"--backups"}, Tool::backups, 'A', "", 0, false},
      {{"--restore", "MOVIES-20261224T080312.123Z.TPK", "b"},
       Tool::restore,
       'B',
       "MOVIES-20261224T080312.123Z.TPK",
       0,
       false},
  };
  for (const auto& c : cases) {
    const CommandLine line = readCommandLine(c.words);
    ASSERT_EQ(line.kind, Kind::tool) << joined(c.words) << " " << line.problem;
    EXPECT_EQ(line.request.tool, c.tool) << joined(c.words);
    EXPECT_EQ(line.request.drive, c.drive) << joined(c.words);
    EXPECT_EQ(line.request.argument, c.argument) << joined(c.words);
    EXPECT_EQ(line.request.capacity, c.capacity) << joined(c.words);
    EXPECT_EQ(line.request.dryRun, c.dryRun) << joined(c.words);
  }
}

TEST(CommandLine, TheHelpListsEveryTool) {
  for (const char* tool : {"--export csv|json", "--import csv FILE", "--dry-run", "--capacity N",
                           "--find TEXT", "--loans", "--check", "--backups", "--restore NAME",
                           "-h, --help", "-V, --version", "MARQUEON_SOUND", "bell"}) {
    EXPECT_NE(helpText().find(tool), std::string_view::npos) << tool;
  }
}

}  // namespace
}  // namespace marqueon
