/*
 * Supplies a printer that is never ready: whatever the settings say, a write accepts no bytes and
 * ends in error 68, kDeviceUnavailable.
 */
#include "platform/printer_devices.h"

#include "platform/runtime_error.h"

namespace marqueon {
namespace {

// Not built yet: no printer.
class NoPrinter final : public Printer {
 public:
  bool isReady() override { return false; }
  void write(std::string_view, std::size_t& accepted) override {
    accepted = 0;
    throw RuntimeError(68);
  }
  void endListing() override {}
};

}  // namespace

std::unique_ptr<Printer> makePrinter(const Settings&) { return std::make_unique<NoPrinter>(); }

}  // namespace marqueon
