// A file's time as the system gives it (a modification or status-change
// time), as a time of the clock the program keeps its times in.
#pragma once

#include <time.h>

#include <chrono>

namespace marqueon {

inline std::chrono::system_clock::time_point fileTime(const struct timespec& time) {
  return std::chrono::system_clock::from_time_t(time.tv_sec) +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(
             std::chrono::nanoseconds(time.tv_nsec));
}

}  // namespace marqueon
