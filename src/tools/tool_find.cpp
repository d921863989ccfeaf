// --find TEXT: every movie with the text in any field, in any case and with
// or without accents; as grep, exit code 1 when none has it, so that a
// script can tell.
#include <optional>
#include <ostream>

#include "library/search_folding.h"
#include "tools/collection_tools.h"
#include "tools/tool_support.h"

namespace marqueon {

int runFind(const ToolRequest& request, ToolMachine& machine) {
  const MovieLibrary library = loadCollection(machine.drives, request.drive);
  // A text with a character the code page lacks is in no record.
  const std::optional<std::string> text = searchFoldedText(request.argument);
  if (!text) return kNothingFound;
  const std::string& wanted = *text;
  // Each record is folded once, its fields apart by a NUL byte, which no
  // text from the command line holds: a text is found within one field.
  std::string folded;
  bool any = false;
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieRecord& record = library.at(position);
    folded.clear();
    for (std::size_t field = 0; field < kFieldCount; ++field) {
      appendSearchFolded(storedField(record, field), folded);
      folded.push_back('\0');
    }
    if (folded.find(wanted) == std::string::npos) continue;
    machine.out << movieLine(storedFields(record)) << '\n';
    any = true;
  }
  return any ? kToolDone : kNothingFound;
}

}  // namespace marqueon
