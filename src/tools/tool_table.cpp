/*
 * Ties each option word to the function that runs it, together with the argument, flags and help
 * text that go with it. The rows are constants built at compile time, so they can be read at any
 * moment of the run and are not changed by it. Callers either walk all the rows through toolTable
 * or look up one with findTool, then call the row's run pointer with the request and the machine.
 * The flag lists stand apart from the rows, which only refer to them.
 */
#include "tools/tool_table.h"

#include <algorithm>
#include <array>

namespace marqueon {

// The run functions, each in its tools/tool_NAME.cpp.
int runExport(const ToolRequest& request, ToolMachine& machine);
// These must keep the signature of ToolEntry::run, or their rows do not compile. A function
// declared and named in a row but defined nowhere fails at link time.
int runImport(const ToolRequest& request, ToolMachine& machine);
int runCapacity(const ToolRequest& request, ToolMachine& machine);
int runFind(const ToolRequest& request, ToolMachine& machine);
int runLoans(const ToolRequest& request, ToolMachine& machine);
int runCheck(const ToolRequest& request, ToolMachine& machine);
int runStats(const ToolRequest& request, ToolMachine& machine);
int runBackups(const ToolRequest& request, ToolMachine& machine);
int runRestore(const ToolRequest& request, ToolMachine& machine);
int runHistory(const ToolRequest& request, ToolMachine& machine);
int runDiff(const ToolRequest& request, ToolMachine& machine);
int runConflicts(const ToolRequest& request, ToolMachine& machine);
int runMerge(const ToolRequest& request, ToolMachine& machine);

namespace {

// ToolEntry::flags is a span and owns nothing, so each list needs a named array that lasts as long
// as the table. The size has to match the entries: a larger one would add flags with empty names.
constexpr std::array<ToolFlag, 4> kImportFlags = {
    {{"--replace", ""}, {"--update", ""}, {"--dry-run", ""}, {"--separator", "C"}}};
constexpr std::array<ToolFlag, 1> kStatsFlags = {{{"--json", ""}}};
// The table says only that a word follows --days; dayLimit in the loans tool checks that it is a
// whole number of 0 or more.
constexpr std::array<ToolFlag, 1> kLoansFlags = {{{"--days", "N"}}};
constexpr std::array<ToolFlag, 1> kHistoryFlags = {{{"--json", ""}}};
constexpr std::array<ToolFlag, 1> kMergeFlags = {{{"--dry-run", ""}}};

// The values are matched to the members of ToolEntry by position, so a new member belongs at the
// end or in every row. Rows that stop at the run function leave lowest and highest at 0; only
// --capacity sets them. Moving a row changes the order in --help. The line breaks in the help
// texts are set by hand.
constexpr ToolEntry kTools[] = {
    {"--export",
     ToolArgument::exportFormat,
     "",
     "",
     {},
     "every movie on standard output, in UTF-8",
     runExport},
    {"--import", ToolArgument::importFormat, "FILE", "the file to read", kImportFlags,
     "adds the rows of FILE (header: tape,title,\n"
     "rating,run_time,category,on_loan_to); FILE -\n"
     "is standard input; --replace: the file becomes\n"
     "the whole collection; --update: changes the\n"
     "movies it matches by tape number (and title),\n"
     "adds the rest; --dry-run shows what would\n"
     "change and writes nothing; --separator , ; or\n"
     "tab (else found from the header row)",
     runImport},
    {"--capacity",
     ToolArgument::number,
     "N",
     "",
     {},
     "sets the capacity (50 to 999) in MTOT.MAX",
     runCapacity,
     50,
     999},
    {"--find",
     ToolArgument::text,
     "TEXT",
     "the text to look for",
     {},
     "the movies with TEXT in any field, any case,\n"
     "with or without accents",
     runFind},
    {"--loans", ToolArgument::none, "", "", kLoansFlags,
     "the movies on loan, with the borrower and\n"
     "since when; --days N: only loans of N days\n"
     "or more, exit code 1 when there are any",
     runLoans},
    {"--check",
     ToolArgument::none,
     "",
     "",
     {},
     "duplicate tape numbers and titles, odd records,\n"
     "conflict copies a sync tool left not merged",
     runCheck},
    {"--stats", ToolArgument::none, "", "", kStatsFlags,
     "the collection at a glance: categories,\n"
     "ratings, loans, run times, tape numbers,\n"
     "duplicates; --json for scripts",
     runStats},
    {"--backups", ToolArgument::none, "", "", {}, "the backups kept of MOVIES.TPK", runBackups},
    {"--restore",
     ToolArgument::backupName,
     "NAME",
     "the name of a backup (tpk320 --backups lists them)",
     {},
     "puts the backup NAME back as MOVIES.TPK",
     runRestore},
    {"--history", ToolArgument::optionalText, "TEXT", "", kHistoryFlags,
     "the changes the saves made, oldest first;\n"
     "TEXT: only movies with it; --json for scripts",
     runHistory},
    {"--diff",
     ToolArgument::backupName,
     "NAME|FILE",
     "a backup's name or a MOVIES.TPK file",
     {},
     "the changes from the backup NAME (or FILE)\n"
     "to the drive's collection",
     runDiff},
    {"--conflicts",
     ToolArgument::none,
     "",
     "",
     {},
     "each conflict copy of MOVIES.TPK that a sync\n"
     "tool left: what only it holds, what it changed,\n"
     "what it and the collection changed differently",
     runConflicts},
    {"--merge", ToolArgument::backupName, "NAME|FILE",
     "a conflict copy's name (tpk320 --conflicts lists them) or a MOVIES.TPK file", kMergeFlags,
     "merges the conflict copy NAME (or FILE) into\n"
     "the collection and moves the copy to the\n"
     "backups; --dry-run shows what would change\n"
     "and writes nothing",
     runMerge},
};

}  // namespace

// The span refers to the static table itself, so it stays valid for the whole run.
std::span<const ToolEntry> toolTable() {
  return kTools;
}

// The option must match in full, dashes and case included: "--exp" does not find "--export". The
// pointer leads into the table, so the caller must not delete it, and has to test for nullptr
// before using the row. Should two rows share an option, the first one wins.
const ToolEntry* findTool(std::string_view option) {
  const auto found = std::find_if(std::begin(kTools), std::end(kTools),
                                  [&](const ToolEntry& tool) { return tool.option == option; });
  return found == std::end(kTools) ? nullptr : &*found;
}

}  // namespace marqueon
