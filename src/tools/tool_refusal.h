// The refusal that ends a tool with one line on standard error, declared
// apart from the rest of what the tools share so that the spreadsheet module
// can throw it without linking the tools.
#pragma once

#include <string>

#include "tools/command_line.h"

namespace marqueon {

// A tool that cannot do its work: the one line for standard error (without
// "tpk320: " and the line end). Thrown by a tool, caught by runTool.
struct Refusal {
  std::string message;
  int code = kToolRefused;  // kUsageError where the words given cannot go together
};

}  // namespace marqueon
