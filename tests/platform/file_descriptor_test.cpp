/*
 * Follows raw descriptor numbers through moves, reset and release, asking the kernel at each stage
 * whether the number is still open.
 */
#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace marqueon {
namespace {

bool isOpen(int descriptor) {
  // F_GETFD changes nothing and fails once the number is closed. The kernel reuses numbers, so ask
  // before opening anything else.
  return fcntl(descriptor, F_GETFD) != -1;
}

TEST(FileDescriptor, ClosesWhatItOwnsOnceWhereverItGoes) {
  int raw = -1;
  {
    FileDescriptor owner(open("/dev/null", O_RDONLY | O_CLOEXEC));
    raw = owner.get();
    ASSERT_TRUE(owner);
    FileDescriptor moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.get(), raw);
    FileDescriptor assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(isOpen(raw));
  }
  EXPECT_FALSE(isOpen(raw));

  FileDescriptor first(open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int firstRaw = first.get();
  first.reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
  EXPECT_NE(first.get(), firstRaw);  // opened while the first was still held
  EXPECT_FALSE(isOpen(firstRaw));

  const int kept = first.release();
  EXPECT_FALSE(first);
  EXPECT_TRUE(isOpen(kept));
  ::close(kept);
}

}  // namespace
}  // namespace marqueon
