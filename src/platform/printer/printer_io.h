// The system side of the printers: the printer's error number for a failure
// the system reports, and sending bytes to a descriptor that may refuse them
// for a while (a busy printer port, a print command that reads slowly).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace marqueon {

// How long a printer may accept nothing before the listing reports error 24
// ("Device timeout"); the recovery then offers to wait again.
inline constexpr std::chrono::milliseconds kPrinterPatience{30000};

enum class PrinterKind { file, device, command };

// The printer error number for the system error `errorCode` of an open
// (`opening`) or a write: 27 no room, 24 not accepting output, 25 device
// fault, 68 a printer that cannot be opened, 57 anything else.
int printerErrorNumber(int errorCode, PrinterKind kind, bool opening);

// Writes all the bytes to the descriptor, which may be non-blocking, waiting
// while it accepts nothing for at most `patience` at a time. A closed pipe
// raises no SIGPIPE. On failure sets `accepted` to the bytes written and
// raises a RuntimeError: 24 when the patience ran out, else the number of
// printerErrorNumber; on success `accepted` is bytes.size().
void writeWithPatience(int descriptor, std::string_view bytes, std::size_t& accepted,
                       std::chrono::milliseconds patience, PrinterKind kind);

// The system's text for an error code, for a RuntimeError's detail.
std::string systemErrorText(int errorCode);

}  // namespace marqueon
