// --export FORMAT: every movie of the drive on standard output.
#include <ostream>

#include "tools/collection_tools.h"
#include "tools/export_formats.h"
#include "tools/tool_support.h"

namespace marqueon {

int runExport(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  findExportFormat(request.format)->write(library, machine.out);
  return kToolDone;
}

}  // namespace marqueon
