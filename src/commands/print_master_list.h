#pragma once

namespace marqueon {

class ErrorRecovery;
class MovieLibrary;
class Printer;
class Session;

// The print options: the master list on the screen or on the printer, whose
// failures go to the recovery.
void printMasterList(Session& session, const MovieLibrary& library, Printer& printer,
                     ErrorRecovery* recovery);

}  // namespace marqueon
