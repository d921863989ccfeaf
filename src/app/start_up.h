// The start-up sequence and the command line.
#pragma once

#include <string>
#include <string_view>

namespace marqueon {

class Program;

// The parameter as the program reads it: leading blanks removed, a to z in
// upper case, "AN" for an empty one, "N" appended to a single character.
std::string normaliseParameter(std::string_view commandTail);

// The start of a run: reads the parameter (a drive outside A to E ends the
// run with a notice), chooses the colours, draws the title screen with
// "Select One:" hidden, installs the error recovery, loads MTOT.MAX and
// MOVIES.TPK, shows "Select One:" and enters the main menu loop, which never
// returns.
void startUp(Program& program, std::string_view commandTail);

}  // namespace marqueon
