/*
 * Sends text through a std::ostream into DescriptorOutput and on to a real descriptor, then checks
 * the file's bytes in one case and the error kept after a failed write in the other. The
 * descriptor stays the test's own: it is closed only after the buffer's scope has ended, since the
 * buffer still writes there.
 */
#include "platform/descriptor_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/scenario.h"

namespace marqueon {
namespace {

TEST(DescriptorOutput, EveryByteArrivesInOrder) {
  testing::TemporaryFolder folder;
  const std::filesystem::path path = folder.path() / "out";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    DescriptorOutput buffer(fd);
    std::ostream out(&buffer);
    // Short pieces, one longer than the buffer, single characters.
    for (int i = 0; i < 3000; ++i) {
      const std::string piece = std::to_string(i) + ",";
      out << piece;
      expected += piece;
    }
    const std::string longText(200000, 'x');
    out << longText << '\n';
    expected += longText + '\n';
    out.flush();
    EXPECT_TRUE(out);
    EXPECT_EQ(buffer.error(), 0);
    out << "tail";  // written out when the buffer ends
    expected += "tail";
  }
  ::close(fd);
  EXPECT_EQ(testing::readBytes(path), expected);
}

TEST(DescriptorOutput, AFailedWriteKeepsItsReasonAndTheStreamGoesBad) {
  // /dev/full answers each write with ENOSPC. Ten bytes are few enough to wait for the flush,
  // while 300000 outgrow the buffer.
  for (std::size_t size : {std::size_t{10}, std::size_t{300000}}) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    DescriptorOutput buffer(fd);
    std::ostream out(&buffer);
    out << std::string(size, 'x');
    out.flush();
    EXPECT_FALSE(out) << size;
    EXPECT_EQ(buffer.error(), ENOSPC) << size;
    ::close(fd);
  }
}

}  // namespace
}  // namespace marqueon
