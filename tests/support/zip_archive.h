// Zip archives for the tests of the spreadsheet readers, written by minizip
// (only the tools' tests, which link it, include this).
#pragma once

#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/scenario.h"

namespace marqueon::testing {

// The archive `file` with each entry holding the given bytes, deflated; its
// bytes.
inline std::string zipOf(const std::filesystem::path& file,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen(file.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, bytes] : entries) {
    zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9);
    zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  return readBytes(file);
}

}  // namespace marqueon::testing
