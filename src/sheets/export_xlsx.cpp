// --export xlsx: one sheet "movies" with the header row, then one row per
// movie, written by libxlsxwriter. Every cell is a text cell and every column
// is formatted as Text, so that a spreadsheet shows 007, 2:04 and =1+2 as
// they are and keeps what is typed into the columns as text too. The header
// is bold and stays in view; each column is as wide as its field.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <system_error>

#include "tools/sheet_module.h"
#include "tools/tool_refusal.h"

namespace marqueon {

namespace {

// The folder of the library's own short-lived files: TMPDIR, or /tmp. It
// makes each there and removes it at once, so they vanish with the run.
std::string temporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string folder = base != nullptr && *base != '\0' ? base : "/tmp";
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    throw Refusal{"no temporary folder for the workbook (" +
                  std::generic_category().message(errno) +
                  "); set TMPDIR to a folder you can write to"};
  }
  return folder;
}

// The workbook as the library writes it: a file in memory, with no name in
// any folder, so that a run killed while it is written leaves nothing behind.
// The library opens it by its name under /proc/self/fd.
class MemoryFile {
 public:
  MemoryFile() : descriptor_(memfd_create("tpk320-xlsx", MFD_CLOEXEC)) {
    if (descriptor_ < 0) {
      throw Refusal{"no room for the workbook (" + std::generic_category().message(errno) + ")"};
    }
    name_ = "/proc/self/fd/" + std::to_string(descriptor_);
  }
  ~MemoryFile() { close(descriptor_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const std::string& name() const { return name_; }

  // What the library wrote.
  std::string bytes() const {
    std::string bytes;
    char buffer[65536];
    for (off_t offset = 0;;) {
      const ssize_t count = pread(descriptor_, buffer, sizeof buffer, offset);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) throw Refusal{"the workbook could not be read back"};
      if (count == 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(count));
      offset += count;
    }
  }

 private:
  int descriptor_;
  std::string name_;
};

void check(lxw_error error) {
  if (error != LXW_NO_ERROR) {
    throw Refusal{std::string("the workbook could not be written (") + lxw_strerror(error) + ")"};
  }
}

}  // namespace

std::string writeXlsxWorkbook(const SheetTable& table) {
  std::string folder = temporaryFolder();
  const MemoryFile file;
  lxw_workbook_options options{};
  options.tmpdir = folder.data();
  lxw_workbook* workbook = workbook_new_opt(file.name().c_str(), &options);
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
  return file.bytes();
}

}  // namespace marqueon
