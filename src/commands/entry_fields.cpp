/*
 * Positions and colours the console for the entry form's fields and the command captions.
 */
#include "commands/entry_fields.h"

#include "session/session.h"

namespace marqueon {

void setEntryColours(Session& session) {
  session.console.setColor(session.colours.entry);
}

std::string readEntryField(Console& console, const EntryField& field) {
  console.setCursor(field.row, field.column);
  return console.readLine();
}

void showCommandCaption(Session& session, int column, std::string_view caption) {
  Console& console = session.console;
  console.setCursor(kStatusRow, column);
  // This colour stays in force, so callers set the entry colours before reading a field.
  console.setColor(session.colours.caption);
  console.printText(caption, false);
}

}  // namespace marqueon
