// --export FORMAT: every movie of the drive on standard output.
#include <ostream>
#include <string>

#include "tools/collection_tools.h"
#include "tools/export_formats.h"
#include "tools/tool_support.h"

namespace marqueon {

// Writes the drive's whole collection to the output in the requested format, refusing a binary
// format on a terminal before the drive is read.
int runExport(const ToolRequest& request, ToolMachine& machine) {
  // The result is dereferenced unchecked, so request.format must already name a known format here.
  const ExportFormat& format = *findExportFormat(request.format);
  if (format.binary && machine.outIsTerminal) {
    throw Refusal{"--export " + std::string(format.name) +
                  " writes a binary file, not for the terminal; send it to a file: tpk320 "
                  "--export " +
                  std::string(format.name) + " > movies." + std::string(format.name)};
  }
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  format.write(library, machine.out);
  return kToolDone;
}

}  // namespace marqueon
