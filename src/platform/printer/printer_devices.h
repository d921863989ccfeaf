// The printer on LPT1 as MARQUEON_LPT1 names it: a file (the listing is
// appended), a device such as /dev/usb/lp0, or "|command" (one run of the
// command per listing, the listing on its standard input). Unset: "|lp -o
// cpi=12" when lp is on PATH, else no printer. A command gets the listing in
// the form MARQUEON_LPT1_TEXT or its program calls for (commandForm).
#pragma once

#include <memory>

#include "platform/printer.h"
#include "platform/settings.h"

namespace marqueon {

std::unique_ptr<Printer> makePrinter(const Settings& settings);

}  // namespace marqueon
