// What a spreadsheet reader's table holds beyond every reader's: no row or
// cell past those the import reads.
#pragma once

#include "fuzz/import_check.h"
#include "sheets/sheet_cells.h"

namespace marqueon::fuzz {

inline void checkSheetTable(const ImportTable& table, std::string_view input) {
  checkTable(table, input);
  for (const ImportRow& row : table.rows) {
    check(row.number >= 1 && row.number <= kSheetRows, "a row lies within the rows read", input);
    check(row.cells.size() <= static_cast<std::size_t>(kSheetColumns),
          "a row holds no cell past the columns read", input);
  }
}

}  // namespace marqueon::fuzz
