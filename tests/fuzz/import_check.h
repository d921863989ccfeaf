// What every import reader's table holds, whatever the bytes: its problems
// are lines of text that name what is wrong, and its rows come in the order
// of the file, each numbered after the one before.
#pragma once

#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tools/import_formats.h"

namespace marqueon::fuzz {

inline void checkTable(const ImportTable& table, std::string_view input) {
  for (const std::string& problem : table.problems) {
    check(!problem.empty(), "a problem says what is wrong", input);
    check(problem.find('\n') == std::string::npos, "a problem is one line", input);
  }
  int last = table.hasHeader ? table.header.number : 0;
  for (const ImportRow& row : table.rows) {
    check(row.number > last, "rows come in the file's order, numbered after the header", input);
    last = row.number;
  }
}

}  // namespace marqueon::fuzz
