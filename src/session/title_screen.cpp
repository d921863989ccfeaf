#include "session/title_screen.h"

#include "screen/draw_box.h"
#include "screen/put_text.h"
#include "session/session.h"

namespace marqueon {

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
  putText(screen, " 1. Add Movie(s) to the Library", 8, 26);
  putText(screen, " 2. Find/Edit/Delete(*) a Movie", 10, 26);
  putText(screen, " 3. Sort the Movie Library", 12, 26);
  putText(screen, " 4. Print a Master Movie List", 14, 26);
  putText(screen, " 5. Quit Program", 16, 26);
  putText(screen, "Select One:", 19, 35);
}

void returnToTitleScreen(Session& session) {
  session.tone(2000);
  showTitleScreen(session);
}

}  // namespace marqueon
