// What the run knows of a file it read or wrote without keeping its bytes:
// its size and a hash of them (64-bit XXH3). Two files are the same when both
// agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marqueon {

struct FileStamp {
  std::size_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(std::string_view content);

}  // namespace marqueon
