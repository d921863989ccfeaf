// A zip archive in memory for the spreadsheet fuzzers, written by minizip:
// the fuzzer's bytes become one part of a workbook whose other parts are
// fixed, so that its mutations reach the XML instead of breaking the
// archive's checksums.
#pragma once

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marqueon::fuzz {

namespace zip_memory {

struct Buffer {
  std::string bytes;
  std::size_t at = 0;
};

inline voidpf open(voidpf opaque, const void*, int) {
  return opaque;
}
inline uLong read(voidpf, voidpf stream, void* to, uLong size) {
  auto& buffer = *static_cast<Buffer*>(stream);
  const std::size_t count = std::min<std::size_t>(size, buffer.bytes.size() - buffer.at);
  std::memcpy(to, buffer.bytes.data() + buffer.at, count);
  buffer.at += count;
  return static_cast<uLong>(count);
}
inline uLong write(voidpf, voidpf stream, const void* from, uLong size) {
  auto& buffer = *static_cast<Buffer*>(stream);
  if (buffer.bytes.size() < buffer.at + size) buffer.bytes.resize(buffer.at + size);
  std::memcpy(buffer.bytes.data() + buffer.at, from, size);
  buffer.at += size;
  return size;
}
inline ZPOS64_T tell(voidpf, voidpf stream) {
  return static_cast<Buffer*>(stream)->at;
}
inline long seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto& buffer = *static_cast<Buffer*>(stream);
  const std::size_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? buffer.at
                           : origin == ZLIB_FILEFUNC_SEEK_END ? buffer.bytes.size()
                                                              : 0;
  buffer.at = base + static_cast<std::size_t>(offset);
  return 0;
}
inline int close(voidpf, voidpf) {
  return 0;
}
inline int error(voidpf, voidpf) {
  return 0;
}

}  // namespace zip_memory

// The archive of the parts, each stored (not deflated), in order.
inline std::string zipInMemory(const std::vector<std::pair<std::string, std::string_view>>& parts) {
  zip_memory::Buffer buffer;
  zlib_filefunc64_def functions{zip_memory::open,  zip_memory::read, zip_memory::write,
                                zip_memory::tell,  zip_memory::seek, zip_memory::close,
                                zip_memory::error, &buffer};
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
  for (const auto& [name, bytes] : parts) {
    zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
    zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  return std::move(buffer.bytes);
}

// The input as a whole file when it is a zip archive ("PK"), else as the
// parts named in `inputParts`, split at each `marker` (a part the input
// does not reach keeps the text given beside its name), with the fixed parts.
inline std::string workbookOf(
    std::string_view input, std::string_view marker,
    const std::vector<std::pair<std::string, std::string_view>>& inputParts,
    std::vector<std::pair<std::string, std::string_view>> parts) {
  if (input.starts_with("PK")) return std::string(input);
  bool reached = true;
  for (const auto& [name, otherwise] : inputParts) {
    if (!reached) {
      parts.emplace_back(name, otherwise);
      continue;
    }
    const std::size_t at = input.find(marker);
    parts.emplace_back(name, input.substr(0, at));
    reached = at != std::string_view::npos;
    if (reached) input.remove_prefix(at + marker.size());
  }
  return zipInMemory(parts);
}

}  // namespace marqueon::fuzz
