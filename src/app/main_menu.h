// The main menu loop, the status line and the closing screen.
#pragma once

#include <string_view>

namespace marqueon {

class Console;
class Program;
class Session;

// Never returns (the closing screen ends the program).
[[noreturn]] void mainMenuLoop(Program& program);
// Row 25 of the main menu: the sound setting and the data drive ("A:").
void drawStatusLine(Session& session, std::string_view dataDrive);
[[noreturn]] void showClosingScreen(Console& console);

}  // namespace marqueon
