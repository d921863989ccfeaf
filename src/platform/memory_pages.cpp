/*
 * Rounds a buffer inward to whole pages and asks the kernel to populate them for writing, ignoring
 * failure.
 */
#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace marqueon {

void prepareToFill(void* data, std::size_t size) noexcept {
#ifdef MADV_POPULATE_WRITE
  constexpr std::size_t kSmallest = 256 * 1024;
  if (data == nullptr || size < kSmallest) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Rounds up while end rounds down: with 4096-byte pages, 300000 bytes at address 5000 give 8192
  // to 303104.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
  if (end > begin) {
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace marqueon
