// The readers of files from outside that lean on large libraries (JSON, the
// spreadsheets) run in a child process with a fixed budget of memory and
// processor time (platform/bounded_run.h), so that no file, however it was
// made, costs an import more than that budget or ends the run by a signal.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/import_formats.h"

namespace marqueon {

// What `read` gives, read in the bounded child. A reader that runs out of
// room or time, or stops, gives a table with that one problem ("could not be
// read: the reader ran out of memory (256 MiB)"), which the import refuses.
ImportTable readBounded(const std::function<ImportTable()>& read);

// The table as bytes for the pipe, and back; tableOfBytes gives nullopt for
// bytes that are not a whole table.
std::string bytesOfTable(const ImportTable& table);
std::optional<ImportTable> tableOfBytes(std::string_view bytes);

}  // namespace marqueon
