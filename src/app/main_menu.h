// The main menu loop, the status line and the closing screen.
#pragma once

namespace marqueon {

class Program;

// Never returns (the closing screen ends the program).
[[noreturn]] void mainMenuLoop(Program& program);
void drawStatusLine(Program& program);
[[noreturn]] void showClosingScreen(Program& program);

}  // namespace marqueon
