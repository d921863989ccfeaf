// The closing screen of the main menu's "Quit Program": the thanks and the
// maker's address on a plain screen, left showing when the program ends.
#pragma once

namespace marqueon {

class Console;

// Never returns: ends the program with exit code 0 (ProgramExit).
[[noreturn]] void showClosingScreen(Console& console);

}  // namespace marqueon
