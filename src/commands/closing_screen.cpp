/*
 * Shows the farewell screen and ends the run by exception, so no caller gets control back.
 */
#include "commands/closing_screen.h"

#include "platform/runtime_error.h"
#include "screen/colour_scheme.h"
#include "screen/console.h"
#include "session/title_screen.h"

namespace marqueon {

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
  // Program::run catches this, waits for the tone and presents the screen before returning the
  // code.
  throw ProgramExit{0};
}

}  // namespace marqueon
