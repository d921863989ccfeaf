/*
 * Tells the time in microseconds of std::chrono::steady_clock and sleeps until a point on that
 * scale.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <thread>

namespace marqueon {

std::int64_t SystemClock::now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Expects a time counted as now() counts it; one already past returns at once.
void SystemClock::sleepUntil(std::int64_t micros) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::microseconds(micros))));
}

}  // namespace marqueon
