// The real clock: the monotonic clock of the system.
#pragma once

#include "platform/clock.h"

namespace marqueon {

class SystemClock final : public Clock {
 public:
  std::int64_t now() override;
  void sleepUntil(std::int64_t micros) override;
};

}  // namespace marqueon
