// --history [TEXT]: every change the saves made to the drive's collection,
// oldest first; with TEXT only the movies with it in a field, before or
// after, in any case and with or without accents (as --find compares); --json for scripts.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "library/search_folding.h"
#include "platform/code_page_437.h"
#include "platform/outside_text.h"
#include "tools/collection_tools.h"
#include "tools/history_text.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

using Json = nlohmann::ordered_json;

bool holds(const MovieFields& fields, const std::string& wanted) {
  return std::any_of(fields.begin(), fields.end(), [&](const std::string& field) {
    const std::optional<std::string> stored = utf8ToCp437Exactly(field);
    return stored && searchFolded(*stored).find(wanted) != std::string::npos;
  });
}

bool matches(const MovieChange& change, const std::optional<std::string>& wanted) {
  if (!wanted) return true;
  return (change.kind != MovieChange::Kind::added && holds(change.before, *wanted)) ||
         (change.kind != MovieChange::Kind::removed && holds(change.after, *wanted));
}

Json fieldsJson(const MovieFields& fields) {
  Json object = Json::object();
  for (std::size_t i = 0; i < fields.size(); ++i) object[std::string(kFieldNames[i])] = fields[i];
  return object;
}

// What a save said beside its changes: the file it found changed elsewhere,
// a file it could not compare.
std::optional<std::string> eventText(const HistoryEntry& entry) {
  if (entry.foundElsewhere) {
    return entry.note.empty() ? "found changed elsewhere"
                              : "found changed elsewhere  " + entry.note;
  }
  if (entry.changedElsewhere) {
    if (entry.changedElsewhere->empty())
      return "changed elsewhere  the file found could not be kept";
    return "changed elsewhere  the file found is kept as " + *entry.changedElsewhere +
           " (tpk320 --diff " + *entry.changedElsewhere + " " + std::string(1, entry.drive) + ")";
  }
  if (!entry.note.empty()) return "not compared  " + entry.note;
  return std::nullopt;
}

}  // namespace

int runHistory(const ToolRequest& request, ToolMachine& machine) {
  // A file that changed elsewhere since this machine last read it is
  // recorded by its read, so that the history shows it too.
  try {
    (void)loadCollection(machine.drives, request.drive);
  } catch (...) {
    // No collection to read: the history is all there is.
  }
  const std::vector<HistoryEntry> history = driveHistory(machine, request.drive);
  std::optional<std::string> wanted;
  if (!request.argument.empty()) {
    // A text with a character the code page lacks is in no record.
    wanted = searchFoldedText(request.argument);
    if (!wanted) return kToolDone;
  }
  const bool json = request.has("--json");
  std::string out = json ? "[" : "";
  bool first = true;
  auto add = [&](Json object, const std::string& line) {
    if (json) {
      out += first ? "\n  " : ",\n  ";
      out += object.dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
      out += printableText(line) + "\n";
    }
    first = false;
  };
  for (const HistoryEntry& entry : history) {
    const Json about = {
        {"time", entry.time}, {"drive", std::string(1, entry.drive)}, {"writer", entry.writer}};
    const std::string minute = localTime(machine, entry.time);
    if (const std::optional<std::string> event = eventText(entry); event && !wanted) {
      Json object = about;
      if (entry.changedElsewhere) {
        object["change"] = "changed elsewhere";
        object["kept"] = *entry.changedElsewhere;
      } else {
        object["change"] = "not compared";
        object["note"] = entry.note;
      }
      add(std::move(object), minute + "  " + *event);
    }
    for (const MovieChange& change : entry.changes) {
      if (!matches(change, wanted)) continue;
      Json object = about;
      object["change"] = kindName(change.kind);
      if (change.kind != MovieChange::Kind::added) object["before"] = fieldsJson(change.before);
      if (change.kind != MovieChange::Kind::removed) object["after"] = fieldsJson(change.after);
      add(std::move(object), minute + "  " + describeChange(change));
    }
  }
  if (json) out += first ? "]\n" : "\n]\n";
  machine.out << out;
  return kToolDone;
}

}  // namespace marqueon
