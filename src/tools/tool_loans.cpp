// --loans: the movies on loan, with the borrower.
#include <ostream>

#include "platform/code_page_437.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

bool isBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

int runLoans(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  for (int position = 1; position <= library.totalCount(); ++position) {
    const auto fields = storedFields(library.at(position));
    if (isBlank(fields[5])) continue;
    std::string title = fields[1];
    title.resize(static_cast<std::size_t>(kTitleField.width), ' ');
    machine.out << cp437ToUtf8(fields[0] + "  " + title + "  " + fields[5]) << '\n';
  }
  return kToolDone;
}

}  // namespace marqueon
