/*
 * Paints the home screen: print colours, a cleared screen, three header lines, then the menu box
 * with its text on top. The header goes through the console's cursor, the menu straight into the
 * cells. returnToTitleScreen sounds a tone first and then repaints everything.
 */
#include "screen/title_screen.h"

#include "app/program.h"
#include "screen/draw_box.h"
#include "screen/put_text.h"

namespace marqueon {

void setScreenColours(Program& program) {
  if (program.colorMode) {
    program.console.setColor(3, 1);
  } else {
    program.console.setColor(7, 0);
  }
}

void showTitleScreen(Program& program) {
  Console& console = program.console;
  setScreenColours(program);
  console.clearScreen();
  console.setCursor(2, 29);
  console.printText("Marqueon V3.20", true);
  console.setCursor(3, 40);
  console.printText("by", true);
  console.setCursor(4, 36);
  console.printText(program.creditLine, true);

  // The main menu box is yellow on magenta; every other box yellow on red.
  if (program.colorMode) {
    program.boxForeground = 14;
    program.boxBackground = 5;
  }
  TextScreen& screen = console.screen();
  drawBox(screen, 25, 7, 59, 19, "Main Menu", 2, 2, program.boxForeground, program.boxBackground,
          0);
  // The texts have to follow drawBox, which fills the inside with blanks; putText keeps the
  // attributes, so they take the box's colours.
  putText(screen, " 1. Add Movie(s) to the Library", 8, 26);
  putText(screen, " 2. Find/Edit/Delete(*) a Movie", 10, 26);
  putText(screen, " 3. Sort the Movie Library", 12, 26);
  putText(screen, " 4. Print a Master Movie List", 14, 26);
  putText(screen, " 5. Quit Program", 16, 26);
  putText(screen, "Select One:", 19, 35);
  if (program.colorMode) {
    // Set only once the menu box is painted, because these values stay in program for the boxes
    // drawn later.
    program.boxForeground = 14;
    program.boxBackground = 4;
  }
}

void returnToTitleScreen(Program& program) {
  program.console.playTone(2000, program.soundDuration);
  showTitleScreen(program);
}

}  // namespace marqueon
