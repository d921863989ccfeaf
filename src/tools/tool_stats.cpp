// --stats: the collection at a glance, as text for the terminal or, with
// --json, as one JSON object.
#include <ostream>

#include "library/collection_stats.h"
#include "tools/collection_tools.h"
#include "tools/stats_report.h"
#include "tools/tool_support.h"

namespace marqueon {

int runStats(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  const CollectionStats stats = computeStats(library);
  if (request.has("--json")) {
    printStatsJson(stats, request.drive, machine.out);
  } else {
    printStatsText(stats, request.drive, machine.out);
  }
  return kToolDone;
}

}  // namespace marqueon
