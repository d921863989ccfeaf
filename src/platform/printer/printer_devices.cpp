#include "platform/printer/printer_devices.h"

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

}  // namespace

std::unique_ptr<Printer> makePrinter(const Settings& settings) {
  std::string name;
  if (settings.lpt1) {
    name = *settings.lpt1;
  } else if (programOnPath("lp")) {
    name = "|lp";
  }
  if (name.starts_with('|')) {
    std::string command = name.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) {
      return std::make_unique<NoPrinter>();
    }
    return std::make_unique<CommandPrinter>(std::move(command));
  }
  if (name.empty()) return std::make_unique<NoPrinter>();
  return std::make_unique<PathPrinter>(std::move(name));
}

}  // namespace marqueon
