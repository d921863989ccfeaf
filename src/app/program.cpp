#include "app/program.h"

#include <string>

#include "app/error_recovery.h"
#include "app/start_up.h"
#include "commands/main_menu_commands.h"
#include "platform/drives.h"

namespace marqueon {

namespace {

// The last screen of a run that cannot go on: light grey on black, the
// message from row 12, and the cursor below it for the shell's prompt.
void showEndingMessage(Console& console, const std::string& first, const std::string& second) {
  console.setColor(kPlainColours);
  console.clearScreen();
  console.setCursor(12, 1);
  console.printText(first, true);
  console.setCursor(14, 1);
  console.printText(second, true);
}

std::string describe(const RuntimeError& error) {
  return "Error " + std::to_string(error.number()) + " (" + std::string(errorText(error.number())) +
         ")";
}

}  // namespace

Program::Program(Platform& machine)
    : platform(machine), session(machine.terminal, machine.clock, machine.sound) {
  session.menu = kMainMenu;
}

int Program::run(std::string_view commandTail) {
  int code = 0;
  try {
    startUp(*this, commandTail);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  } catch (const DamagedFile& damaged) {
    // The load stopped before anything was written: the file stays as it is.
    std::string name = damaged.fileName();
    if (name.find(':') == std::string::npos) name = dataDrive + name;
    showEndingMessage(session.console,
                      name + " is damaged at line " + std::to_string(damaged.lineNumber()) + ": " +
                          damaged.problem() + ".",
                      "The file was left as it is. The program ends.");
    code = 1;  // an error it could not repair ended the program
  } catch (const DriveInUse& inUse) {
    // Two copies on one drive would each save over the other's movies.
    const std::string holder =
        inUse.holder() > 0 ? " by process " + std::to_string(inUse.holder()) : "";
    showEndingMessage(session.console,
                      std::string("Drive ") + inUse.drive() + ": is in use" + holder +
                          ", another copy of the program.",
                      "Nothing was touched. The program ends.");
    code = 1;
  } catch (const NameClash& clash) {
    // Whichever of the two it read, the user might go on editing the other.
    showEndingMessage(
        session.console,
        dataDrive + clash.first() + " and " + dataDrive + clash.second() +
            " are both on the drive, names that differ only in case.",
        "Neither was touched; keep one of them (in " + clash.folder() + "). The program ends.");
    code = 1;
  } catch (const ForeignLink& link) {
    showEndingMessage(
        session.console,
        link.link() + " is a link to " + link.target() + ", outside the drive's folder.",
        "It was not followed, and nothing was touched. The program ends.");
    code = 1;
  } catch (const RuntimeError& error) {
    if (inRecovery) {
      showEndingMessage(session.console, describe(error) + " while recovering from an error.",
                        "The program ends.");
    } else {
      showEndingMessage(session.console, describe(error) + ".", "The program ends.");
    }
  }
  session.console.waitForTone();
  session.console.present();
  return code;
}

void Program::recover(const RuntimeError& error) {
  // An error raised while the recovery runs is not recovered: it ends the
  // program (see run()), also when an outer guarded operation catches it.
  if (inRecovery) throw error;
  inRecovery = true;
  try {
    recoverFromError(*this, error);
  } catch (const RuntimeError&) {
    throw;  // inRecovery stays set, so run() names it as an error of the recovery
  } catch (...) {
    inRecovery = false;  // quit, an abandoned listing, the end of a test script
    throw;
  }
  inRecovery = false;
}

DataFiles Program::dataFiles() {
  return DataFiles{platform.drives, dataDrive.empty() ? 'A' : dataDrive[0], activeRecovery()};
}

}  // namespace marqueon
