// Stops a running print command when the program ends abnormally. A spooler
// such as lp takes the end of its input for the end of the job, and a process
// that dies closes its end of the pipe: without this, a signal or a crash in
// the middle of a listing would print the part of it sent so far. While a run
// is watched, every signal whose default action ends the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, ...) and every crash (SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL) first kills the command's process group and waits
// for it to end, then goes on to whatever the signal did before (the
// terminal's restore, the default action). SIGKILL cannot be caught: a
// program killed so leaves the command its end of input.
//
// A signal can arrive at any moment, so the run watched is process-wide state,
// touched by the handler only through lock-free atomics.
#pragma once

#include <sys/types.h>

namespace marqueon::print_command_guard {

// Watches the run whose process group is PROCESS (its leader); installs the
// handlers where they are not in place (a signal that was ignored stays so).
void watch(pid_t process);
// The run is no longer to be stopped: it ended, was stopped, or has its whole
// listing and only its input is left to close.
void release();

}  // namespace marqueon::print_command_guard
