/*
 * Holds the texts of the error numbers and builds the exception that carries one. The text becomes
 * the what() of the base class, while number, detail and reason travel beside it.
 */
#include "platform/runtime_error.h"

#include <utility>

namespace marqueon {

// The views point at string literals, so they stay valid for the whole run.
std::string_view errorText(int errorNumber) {
  switch (errorNumber) {
    case kIllegalFunctionCall:
      return "Illegal function call";
    case kOverflow:
      return "Overflow";
    case kDeviceTimeout:
      return "Device timeout";
    case kDeviceFault:
      return "Device fault";
    case kOutOfPaper:
      return "Out of paper";
    case kFileNotFound:
      return "File not found";
    case kDeviceIOError:
      return "Device I/O error";
    case kDiskFull:
      return "Disk full";
    case kInputPastEnd:
      return "Input past end of file";
    case kBadFileName:
      return "Bad file name";
    case kDeviceUnavailable:
      return "Device unavailable";
    case kPermissionDenied:
      return "Permission denied";
    case kDiskNotReady:
      return "Disk not ready";
    case kDiskMediaError:
      return "Disk-media error";
    default:
      return "Unprintable error";
  }
}

RuntimeError::RuntimeError(int errorNumber) : RuntimeError(errorNumber, std::string()) {}

// The view is copied into a std::string because std::runtime_error has no constructor for a
// string_view.
RuntimeError::RuntimeError(int errorNumber, std::string detail, std::string reason)
    : ProgramError(std::string(errorText(errorNumber))),
      number_(errorNumber),
      detail_(std::move(detail)),
      reason_(std::move(reason)) {}

}  // namespace marqueon
