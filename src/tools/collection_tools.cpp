#include "tools/collection_tools.h"

#include <ostream>

#include "platform/outside_text.h"
#include "tools/tool_support.h"
#include "tools/tool_table.h"

namespace marqueon {

int runTool(const ToolRequest& request, ToolMachine& machine) {
  try {
    return request.tool->run(request, machine);
  } catch (const Refusal& refusal) {
    // Whatever of the refusal came from outside (a file's bytes, a name) can
    // neither move the cursor nor change the terminal.
    machine.err << "tpk320: " << printableLines(refusal.message) << '\n';
    return refusal.code;
  }
}

}  // namespace marqueon
