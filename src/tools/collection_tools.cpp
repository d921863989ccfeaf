#include "tools/collection_tools.h"

#include <ostream>

#include "tools/tool_support.h"
#include "tools/tool_table.h"

namespace marqueon {

int runTool(const ToolRequest& request, ToolMachine& machine) {
  try {
    return request.tool->run(request, machine);
  } catch (const Refusal& refusal) {
    machine.err << "tpk320: " << refusal.message << '\n';
  }
  return kToolRefused;
}

}  // namespace marqueon
