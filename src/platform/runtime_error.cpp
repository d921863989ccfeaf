#include "platform/runtime_error.h"

#include <utility>

namespace marqueon {

std::string_view errorText(int errorNumber) {
  switch (errorNumber) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 53: return "File not found";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 72: return "Disk-media error";
    default: return "Unprintable error";
  }
}

RuntimeError::RuntimeError(int errorNumber) : RuntimeError(errorNumber, std::string()) {}

RuntimeError::RuntimeError(int errorNumber, std::string detail)
    : std::runtime_error(std::string(errorText(errorNumber))),
      number_(errorNumber),
      detail_(std::move(detail)) {}

}  // namespace marqueon
