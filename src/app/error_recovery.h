// The one error recovery routine: the first run (the capacity question and
// MTOT.MAX), a missing MOVIES.TPK, a drive that is not ready, and the choice to
// retry or quit for every other error.
#pragma once

namespace marqueon {

class Console;
class Program;
class RuntimeError;

void recoverFromError(Program& program, const RuntimeError& error);
// The first-run question; returns the capacity accepted (50 to 999).
int askCapacity(Console& console);

}  // namespace marqueon
