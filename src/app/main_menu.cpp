#include "app/main_menu.h"

#include "app/program.h"
#include "commands/add_movies.h"
#include "commands/find_edit_delete.h"
#include "commands/print_master_list.h"
#include "commands/sort_library.h"
#include "session/title_screen.h"

namespace marqueon {

namespace {

// The menu number of a key: its digit for 0 to 9, 0 for every other key.
int menuNumber(const std::string& key) {
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  return 0;
}

}  // namespace

void drawStatusLine(Session& session, std::string_view dataDrive) {
  Console& console = session.console;
  console.setCursor(25, 1);
  console.printText("<S>ound is " + std::string(session.sound.label()), false);
  console.setCursor(25, 33);
  console.printText("Data Drive is " + std::string(dataDrive), false);
}

void mainMenuLoop(Program& program) {
  for (;;) {
    drawStatusLine(program.session, program.dataDrive);
    if (program.onMainMenu) program.onMainMenu();
    const std::string key = program.session.console.waitKey();
    if (key == "S" || key == "s") program.session.sound.toggle();
    switch (menuNumber(key)) {
      case 1:
        addMovies(program.session, program.library, program.dataFiles());
        break;
      case 2:
        findEditDelete(program.session, program.library, program.dataFiles(), program.currentIndex);
        break;
      case 3:
        sortLibrary(program.session, program.library, program.sort, program.dataFiles());
        break;
      case 4:
        printMasterList(program.session, program.library, program.platform.printer,
                        program.activeRecovery());
        break;
      case 5:
        showClosingScreen(program.session.console);
      default:
        break;
    }
  }
}

void showClosingScreen(Console& console) {
  console.setColor(kPlainColours);
  console.clearScreen();
  console.setCursor(12, 15);
  console.printText("Thank you for using the Marqueon V3.20", true);
  console.setCursor(16, 30);
  console.printText(kCreditLine, true);
  console.setCursor(17, 30);
  console.printText("7 Cassette Row", true);
  console.setCursor(18, 30);
  console.printText("Rewind Valley 00320", true);
  throw ProgramExit{0};
}

}  // namespace marqueon
