/*
 * Takes a run from the command tail to the main menu. The normalised parameter supplies two
 * settings: its first character is the data drive, its last the colour scheme. Both must be set
 * before the title screen and the file reads that depend on them.
 */
#include "app/start_up.h"

#include <string>

#include "app/main_menu.h"
#include "app/program.h"
#include "library/library_files.h"
#include "screen/put_text.h"
#include "session/title_screen.h"

namespace marqueon {

namespace {

[[noreturn]] void refuseDrive(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  console.setCursor(12, 25);
  session.tone(2000);
  console.printText("Drive parameter must be A thru E!", true);
  console.setCursor(14, 15);
  console.printText("If you type 'TPK320' then drive A: will be the default.", true);
  console.setCursor(16, 15);
  console.printText("If you type 'TPK320 C' then drive C: will be the default.", true);
  session.tone(3000);
  // Unwinds to Program::run, which returns this code.
  throw ProgramExit{0};
}

}  // namespace

std::string normaliseParameter(std::string_view commandTail) {
  std::size_t start = commandTail.find_first_not_of(' ');
  // The test for npos is needed because substr would throw on it.
  std::string parameter(start == std::string_view::npos ? "" : commandTail.substr(start));
  for (char& c : parameter) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (parameter.empty()) return "AN";
  // The added 'N' keeps a lone drive letter from being read as the colour switch too: "c" becomes
  // "CN", drive C in monochrome, while "bc" becomes "BC", drive B in colour.
  if (parameter.size() == 1) parameter += 'N';
  return parameter;
}

void startUp(Program& program, std::string_view commandTail) {
  Session& session = program.session;
  Console& console = session.console;
  console.setColor(kPlainColours);
  console.clearScreen();

  const std::string parameter = normaliseParameter(commandTail);
  const auto drive = static_cast<unsigned char>(parameter.front());
  if (drive < 'A' || drive > 'E') refuseDrive(session);
  program.dataDrive = std::string(1, parameter.front()) + ":";
  // The colour scheme is chosen here, once for the whole run.
  session.colours = parameter.back() == 'C' ? kColourScheme : kMonochromeScheme;

  showTitleScreen(session);
  // "Select One:" stays hidden while the collection loads.
  putText(console.screen(), std::string(12, ' '), kSelectOneRow, kSelectOneColumn);

  // Must precede the reads: dataFiles() passes on activeRecovery(), which is null until this is
  // set. The step then tells the recovery which file was being loaded.
  program.recoveryInstalled = true;
  program.step = StartupStep::capacity;
  readCapacityFile(program.library, program.dataFiles());
  program.step = StartupStep::collection;
  readCollectionFile(program.library, program.dataFiles());
  program.step = StartupStep::none;

  putText(console.screen(), kSelectOnePrompt, kSelectOneRow, kSelectOneColumn);
  session.tone(3000);
  mainMenuLoop(program);
}

}  // namespace marqueon
