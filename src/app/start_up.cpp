#include "app/start_up.h"

#include <string>

#include "app/main_menu.h"
#include "app/program.h"
#include "library/library_files.h"
#include "screen/put_text.h"
#include "session/title_screen.h"

namespace marqueon {

namespace {

// The 11 characters under the title.
constexpr const char* kCreditLine = "Reelwise Co";

[[noreturn]] void refuseDrive(Program& program) {
  Console& console = program.console;
  console.clearScreen();
  console.setCursor(12, 25);
  console.playTone(2000, program.soundDuration);
  console.printText("Drive parameter must be A thru E!", true);
  console.setCursor(14, 15);
  console.printText("If you type 'TPK320' then drive A: will be the default.", true);
  console.setCursor(16, 15);
  console.printText("If you type 'TPK320 C' then drive C: will be the default.", true);
  console.playTone(3000, program.soundDuration);
  throw ProgramExit{0};
}

}  // namespace

std::string normaliseParameter(std::string_view commandTail) {
  std::size_t start = commandTail.find_first_not_of(' ');
  std::string parameter(start == std::string_view::npos ? "" : commandTail.substr(start));
  for (char& c : parameter) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (parameter.empty()) return "AN";
  if (parameter.size() == 1) parameter += 'N';
  return parameter;
}

void startUp(Program& program, std::string_view commandTail) {
  Console& console = program.console;
  console.setColor(7, 0);
  console.clearScreen();
  program.soundDuration = 1;
  program.creditLine = kCreditLine;

  const std::string parameter = normaliseParameter(commandTail);
  const auto drive = static_cast<unsigned char>(parameter.front());
  if (drive < 'A' || drive > 'E') refuseDrive(program);
  program.dataDrive = std::string(1, parameter.front()) + ":";
  if (parameter.back() == 'C') program.colorMode = true;

  setScreenColours(program);
  if (program.colorMode) {
    program.boxForeground = 14;
    program.boxBackground = 4;
  } else {
    program.boxForeground = 7;
    program.boxBackground = 0;
  }
  showTitleScreen(program);
  // "Select One:" stays hidden while the collection loads.
  putText(console.screen(), std::string(12, ' '), 19, 35);

  program.recoveryInstalled = true;
  program.step = StartupStep::capacity;
  readCapacityFile(program.library, program.dataFiles());
  program.step = StartupStep::collection;
  readCollectionFile(program.library, program.dataFiles());
  program.step = StartupStep::none;

  putText(console.screen(), "Select One:", 19, 35);
  console.playTone(3000, program.soundDuration);
  program.soundOn = "On ";
  mainMenuLoop(program);
}

}  // namespace marqueon
