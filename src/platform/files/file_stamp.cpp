#include "platform/files/file_stamp.h"

// XXH3 compiled into the program (no library to load at start): a hash at
// the speed of memory.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace marqueon {

FileStamp stampOf(std::string_view content) {
  return {content.size(), XXH3_64bits(content.data(), content.size())};
}

}  // namespace marqueon
