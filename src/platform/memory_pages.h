// Large buffers that are about to be filled whole (a collection file read,
// the list of its records): the system is asked for all their pages at once,
// in one call, rather than one page at a time as each is first written.
#pragma once

#include <cstddef>

namespace marqueon {

// Asks for the pages that lie wholly inside [data, data + size) before they
// are written. Does nothing for a buffer of less than 256 KiB (its pages come
// from memory the run already has) or where the system cannot (an older
// kernel, no memory to spare: the writes then fault each page in as usual).
void prepareToFill(void* data, std::size_t size) noexcept;

}  // namespace marqueon
