// Time as the program sees it, in microseconds. Tone waits take their time
// from here, so tests run on a virtual clock.
#pragma once

#include <cstdint>

namespace marqueon {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since an arbitrary start; never goes back.
  virtual std::int64_t now() = 0;
  // Returns once now() >= micros (at once if it already is).
  virtual void sleepUntil(std::int64_t micros) = 0;
};

}  // namespace marqueon
