#include "app/error_recovery.h"

#include <array>
#include <string>

#include "app/numeric_prompt.h"
#include "app/program.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "platform/key_texts.h"
#include "platform/runtime_error.h"
#include "session/title_screen.h"

namespace marqueon {

namespace {

bool isPrinterError(int number) {
  return number == kDeviceTimeout || number == kDeviceFault || number == kOutOfPaper ||
         number == kDeviceIOError || number == kDeviceUnavailable;
}

// Three rising tones that call the user to row 25.
void soundAlarm(Session& session) {
  session.tone(500);
  session.tone(1000);
  session.tone(2000);
}

// The first run: the capacity question, then MTOT.MAX. The file is written
// only once a capacity has been accepted, so a run given up at the question
// leaves the drive as it was and the next start asks again.
void setUpFirstRun(Session& session, const DataFiles& files) {
  const int capacity = askCapacity(session.console);
  writeCapacityFile(capacity, files);
  showTitleScreen(session);
}

void askForDisk(Session& session) {
  Console& console = session.console;
  console.setCursor(kStatusRow, 10);
  console.setColor(session.colours.message);
  console.printText("Please insert disk or close drive door!  Then press a key....", false);
  soundAlarm(session);
  // A drive that never comes back must not hold the program: Ctrl+C ends it
  // here as it does in a line input.
  if (console.waitKey() == keys::ctrl('C')) console.breakProgram();
  showTitleScreen(session);
}

// A printer's own reason (what a print command wrote on its standard error)
// stands in for the error's text, cut to leave room for the short choice.
std::string printerReasonMessage(const RuntimeError& error) {
  std::string message = "Printer error " + std::to_string(error.number()) + ": ";
  const std::string_view choice = " R/Q";
  const std::size_t room = std::size_t{TextScreen::kColumns} - message.size() - choice.size();
  return message + error.reason().substr(0, room) + std::string(choice);
}

// The error's number and text, the file of a start-up step, the cause in a
// few words where it fits on the row ("(a folder)"), and the choice.
std::string choiceMessage(const RuntimeError& error, StartupStep step, std::string_view dataDrive) {
  const int number = error.number();
  if (isPrinterError(number) && !error.reason().empty()) return printerReasonMessage(error);
  std::string message = isPrinterError(number) ? "Printer error " : "Error ";
  message += std::to_string(number) + ": " + std::string(errorText(number));
  if (step == StartupStep::capacity) {
    message += " in " + std::string(dataDrive) + kCapacityFileName;
  } else if (step == StartupStep::collection) {
    message += " in " + std::string(dataDrive) + kCollectionFileName;
  }
  const std::string choice =
      isPrinterError(number) ? ".  R to retry, Q to stop printing" : ".  R to retry, Q to quit";
  const std::string cause = " (" + error.reason() + ")";
  if (!error.reason().empty() &&
      message.size() + cause.size() + choice.size() <= std::size_t{TextScreen::kColumns}) {
    message += cause;
  }
  return message + choice;
}

// Every other error: its message on row 25 with the choice to try the
// operation again or give up. Row 25, the print colour and the cursor are
// put back before the operation runs again.
void offerRetryOrQuit(Session& session, const RuntimeError& error, std::string message) {
  Console& console = session.console;
  TextScreen& screen = console.screen();
  std::array<Cell, TextScreen::kColumns> savedRow{};
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    savedRow[column - 1] = screen.at(kStatusRow, column);
  }
  const std::uint8_t savedAttribute = console.attribute();
  const int savedRowNumber = console.cursorRow();
  const int savedColumn = console.cursorColumn();

  message.resize(TextScreen::kColumns, ' ');
  console.setCursor(kStatusRow, 1);
  console.setColor(session.colours.message);
  console.printText(message, false);
  soundAlarm(session);
  for (;;) {
    const std::string key = console.waitKey();
    if (key == "R" || key == "r") break;
    if (key == "Q" || key == "q") {
      if (isPrinterError(error.number())) throw ListingAbandoned{};
      throw ProgramExit{0};
    }
  }

  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    screen.at(kStatusRow, column) = savedRow[column - 1];
  }
  console.setAttribute(savedAttribute);
  console.setCursor(savedRowNumber, savedColumn);
}

}  // namespace

int askCapacity(Console& console) {
  for (;;) {
    console.clearScreen();
    console.setCursor(12, 5);
    const int capacity =
        inputNumber(console, "How many Movie Titles do you expect to enter (50 - 999 Max.):");
    if (capacity >= 50 && capacity <= kRecordLimit) return capacity;
    console.playTone(500, 1);  // sounds whatever the sound setting
  }
}

void recoverFromError(Program& program, const RuntimeError& error) {
  const int number = error.number();
  if (number == kFileNotFound && program.step == StartupStep::capacity) {
    setUpFirstRun(program.session, program.dataFiles());
  } else if (number == kFileNotFound && program.step == StartupStep::collection) {
    writeEmptyCollectionFile(program.dataFiles());
  } else if (number == kDiskNotReady) {
    askForDisk(program.session);
  } else {
    offerRetryOrQuit(program.session, error, choiceMessage(error, program.step, program.dataDrive));
  }
}

}  // namespace marqueon
