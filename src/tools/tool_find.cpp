// --find TEXT: every movie with the text in any field, ignoring case; as
// grep, exit code 1 when none has it, so that a script can tell.
#include <algorithm>
#include <optional>
#include <ostream>

#include "platform/code_page_437.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

int runFind(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  // A text with a character the code page lacks is in no record.
  const std::optional<std::string> text = utf8ToCp437Exactly(request.argument);
  if (!text) return kNothingFound;
  const std::string wanted = folded(*text);
  bool any = false;
  for (int position = 1; position <= library.totalCount(); ++position) {
    const auto fields = storedFields(library.at(position));
    const bool found = std::any_of(fields.begin(), fields.end(), [&](const std::string& field) {
      return folded(field).find(wanted) != std::string::npos;
    });
    if (found) machine.out << movieLine(fields) << '\n';
    any = any || found;
  }
  return any ? kToolDone : kNothingFound;
}

}  // namespace marqueon
