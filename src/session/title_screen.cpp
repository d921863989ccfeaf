/*
 * Draws the home screen anew in one pass: colours, cleared screen and title lines through the
 * console, then the box, choices and prompt through its text screen. The prompt goes last, below
 * the choices.
 */
#include "session/title_screen.h"

#include <string>

#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "session/session.h"

namespace marqueon {

namespace {

// Each choice begins with a blank, so that its key stands in column 27.
constexpr int kFirstChoiceRow = 8;
constexpr int kChoiceColumn = 26;

}  // namespace

void setScreenColours(Session& session) {
  session.console.setColor(session.colours.screen);
}

void showTitleScreen(Session& session) {
  Console& console = session.console;
  setScreenColours(session);
  console.clearScreen();
  console.setCursor(2, 29);
  console.printText("Marqueon V3.20", true);
  console.setCursor(3, 40);
  console.printText("by", true);
  console.setCursor(4, 36);
  console.printText(kCreditLine, true);

  TextScreen& screen = console.screen();
  drawBox(screen, 25, 7, 59, 19, "Main Menu", session.colours.menuBox);
  int row = kFirstChoiceRow;
  for (const MenuChoice& choice : session.menu) {
    putText(screen, std::string(" ") + choice.key + ". " + std::string(choice.label), row,
            kChoiceColumn);
    // Six choices take rows 8, 10 and so on to 18, leaving row 19 to the prompt; a seventh would
    // land on row 20, below it.
    row += 2;
  }
  putText(screen, kSelectOnePrompt, kSelectOneRow, kSelectOneColumn);
}

void returnToTitleScreen(Session& session) {
  session.tone(2000);
  showTitleScreen(session);
}

}  // namespace marqueon
