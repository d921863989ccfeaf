#include "commands/entry_fields.h"

#include "app/program.h"

namespace marqueon {

void setEntryColours(Program& program) {
  if (program.colorMode) {
    program.console.setColor(program.boxForeground, program.boxBackground);
  } else {
    program.console.setColor(7, 0);
  }
}

std::string readEntryField(Program& program, const EntryField& field) {
  program.console.setCursor(field.row, field.column);
  return program.console.readLine();
}

void showCommandCaption(Program& program, int column, std::string_view caption) {
  Console& console = program.console;
  console.setCursor(25, column);
  // 16 and above: the blinking form of the box foreground.
  console.setColor(program.boxForeground + 16, program.boxBackground);
  console.printText(caption, false);
}

}  // namespace marqueon
