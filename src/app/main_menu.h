// The main menu loop and its status line.
#pragma once

#include <string_view>

namespace marqueon {

class Program;
class Session;

// Never returns (the closing screen ends the program).
[[noreturn]] void mainMenuLoop(Program& program);
// Row 25 of the main menu: the sound setting and the data drive ("A:").
void drawStatusLine(Session& session, std::string_view dataDrive);

}  // namespace marqueon
