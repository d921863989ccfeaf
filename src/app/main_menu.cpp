#include "app/main_menu.h"

#include <string>

#include "app/program.h"
#include "commands/main_menu_commands.h"
#include "library/collection_refresh.h"

namespace marqueon {

namespace {

// The choice of the menu that a key picks, or none.
const MenuChoice* choiceOf(std::span<const MenuChoice> menu, const std::string& key) {
  // The match is exact, so "q" does not pick a choice whose key is 'Q'.
  if (key.size() != 1) return nullptr;
  for (const MenuChoice& choice : menu) {
    if (choice.key == key[0]) return &choice;
  }
  return nullptr;
}

}  // namespace

void drawStatusLine(Session& session, std::string_view dataDrive) {
  Console& console = session.console;
  console.setCursor(kStatusRow, 1);
  console.printText("<S>ound is " + std::string(session.sound.label()), false);
  console.setCursor(kStatusRow, 33);
  console.printText("Data Drive is " + std::string(dataDrive), false);
}

void mainMenuLoop(Program& program) {
  for (;;) {
    drawStatusLine(program.session, program.dataDrive);
    if (program.onMainMenu) program.onMainMenu();
    const std::string key = program.session.console.waitKey();
    if (key == "S" || key == "s") program.session.sound.toggle();
    // Every other key does nothing.
    if (const MenuChoice* choice = choiceOf(program.session.menu, key)) {
      // The list equals the file here; a file changed elsewhere since is
      // read again, so that the command works on the latest collection.
      reloadChangedCollection(program.library, program.dataFiles());
      choice->run(CommandParts{program.session, program.library, program.dataFiles(),
                               program.currentIndex, program.sort, program.platform.printer,
                               program.activeRecovery()});
    }
  }
}

}  // namespace marqueon
