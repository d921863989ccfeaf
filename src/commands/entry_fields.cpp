#include "commands/entry_fields.h"

#include "session/session.h"

namespace marqueon {

void setEntryColours(Session& session) {
  if (session.colorMode) {
    session.console.setColor(session.boxForeground, session.boxBackground);
  } else {
    session.console.setColor(7, 0);
  }
}

std::string readEntryField(Session& session, const EntryField& field) {
  session.console.setCursor(field.row, field.column);
  return session.console.readLine();
}

void showCommandCaption(Session& session, int column, std::string_view caption) {
  Console& console = session.console;
  console.setCursor(25, column);
  // 16 and above: the blinking form of the box foreground.
  console.setColor(session.boxForeground + 16, session.boxBackground);
  console.printText(caption, false);
}

}  // namespace marqueon
