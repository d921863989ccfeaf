// --export xlsx: one sheet "movies" with the header row, then one row per
// movie, written by libxlsxwriter. Every cell is a text cell and every column
// is formatted as Text, so that a spreadsheet shows 007, 2:04 and =1+2 as
// they are and keeps what is typed into the columns as text too. The header
// is bold and stays in view; each column is as wide as its field.
#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>

#include "tools/sheet_module.h"
#include "tools/tool_refusal.h"

namespace marqueon {

namespace {

// A folder of this run's own under the temporary folder, removed again with
// what it holds: libxlsxwriter writes the workbook to a file.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tpk320-xlsx-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      throw Refusal{"no temporary folder for the workbook (" +
                    std::generic_category().message(errno) +
                    "); set TMPDIR to a folder "
                    "you can write to"};
    }
    path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void check(lxw_error error) {
  if (error != LXW_NO_ERROR) {
    throw Refusal{std::string("the workbook could not be written (") + lxw_strerror(error) + ")"};
  }
}

}  // namespace

std::string writeXlsxWorkbook(const SheetTable& table) {
  PrivateFolder folder;
  const std::string file = folder.path() + "/movies.xlsx";
  lxw_workbook_options options{};
  options.tmpdir = const_cast<char*>(folder.path().c_str());
  lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
  if (workbook == nullptr) throw Refusal{"the workbook could not be started"};
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "movies");
  lxw_format* text = workbook_add_format(workbook);
  format_set_num_format(text, "@");
  lxw_format* heading = workbook_add_format(workbook);
  format_set_num_format(heading, "@");
  format_set_bold(heading);

  for (std::size_t c = 0; c < table.header.size(); ++c) {
    const auto column = static_cast<lxw_col_t>(c);
    const double width = c < table.widths.size() ? table.widths[c] : 0;
    worksheet_set_column(sheet, column, column, width, text);
    worksheet_write_string(sheet, 0, column, table.header[c].c_str(), heading);
  }
  worksheet_freeze_panes(sheet, 1, 0);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const std::vector<std::string>& fields = table.rows[r];
    for (std::size_t c = 0; c < fields.size(); ++c) {
      if (fields[c].empty()) continue;  // a blank cell, formatted as Text by its column
      worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                             fields[c].c_str(), text);
    }
  }
  check(workbook_close(workbook));

  std::ifstream written(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  if (!written && !written.eof()) throw Refusal{"the workbook could not be read back"};
  return bytes;
}

}  // namespace marqueon
