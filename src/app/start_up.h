// The start-up sequence and the command line.
#pragma once

#include <string>
#include <string_view>

namespace marqueon {

class Program;

// The parameter as the program reads it: leading blanks removed, a to z in
// upper case, "AN" for an empty one, "N" appended to a single character.
std::string normaliseParameter(std::string_view commandTail);

// Steps 1 to 17 of the start: parameter, colours, title screen, recovery,
// capacity and collection, then the main menu loop (which never returns).
void startUp(Program& program, std::string_view commandTail);

}  // namespace marqueon
