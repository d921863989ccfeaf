/*
 * The destructor and move assignment close the old descriptor through here.
 */
#include "platform/file_descriptor.h"

#include <unistd.h>

namespace marqueon {

void FileDescriptor::reset(int descriptor) noexcept {
  // Descriptor 0 is valid too.
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = descriptor;
}

}  // namespace marqueon
