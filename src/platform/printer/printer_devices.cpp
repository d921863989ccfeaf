#include "platform/printer/printer_devices.h"

#include <algorithm>
#include <cctype>

#include "platform/printer/printer_command.h"
#include "platform/printer/printer_path.h"
#include "platform/runtime_error.h"

namespace marqueon {
namespace {

// No printer at all: never ready, and a listing sent to it is error 68.
class NoPrinter final : public Printer {
 public:
  bool isReady() override { return false; }
  void write(std::string_view, std::size_t& accepted) override {
    accepted = 0;
    throw RuntimeError(kDeviceUnavailable, "no printer is set (MARQUEON_LPT1)");
  }
  void endListing() override {}
};

bool sameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

PrinterForm formFor(const Settings& settings, std::string_view command) {
  if (settings.lpt1Text && sameLetters(*settings.lpt1Text, "utf-8")) return PrinterForm::text;
  if (settings.lpt1Text && sameLetters(*settings.lpt1Text, "cp437")) return PrinterForm::pcBytes;
  return commandForm(command);
}

}  // namespace

std::unique_ptr<Printer> makePrinter(const Settings& settings) {
  std::string name;
  if (settings.lpt1) {
    name = *settings.lpt1;
  } else if (programOnPath("lp")) {
    // The default printer is asked for 12 characters to the inch, so that a
    // line of 80 fits inside the margins of any paper.
    name = "|lp -o cpi=12";
  }
  if (name.starts_with('|')) {
    std::string command = name.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) {
      return std::make_unique<NoPrinter>();
    }
    const PrinterForm form = formFor(settings, command);
    return std::make_unique<CommandPrinter>(std::move(command), kPrinterPatience, form);
  }
  if (name.empty()) return std::make_unique<NoPrinter>();
  return std::make_unique<PathPrinter>(std::move(name));
}

}  // namespace marqueon
