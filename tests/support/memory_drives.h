// Drives in memory: runs stay fast (no disk flushes), and what a save writes
// is all there is to read back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/drives.h"
#include "platform/runtime_error.h"

namespace marqueon::testing {

class MemoryDrives final : public Drives {
 public:
  std::string readFile(char drive, std::string_view name, std::size_t limit) override {
    auto found = files.find({drive, std::string(name)});
    if (found == files.end()) throw RuntimeError(53);
    return found->second.substr(0, limit);
  }
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override {
    return std::make_unique<File>(files[{drive, std::string(name)}]);
  }
  std::map<std::pair<char, std::string>, std::string> files;

 private:
  class File final : public WritableFile {
   public:
    explicit File(std::string& target) : target_(target) {}
    void write(std::string_view bytes) override { written_ += bytes; }
    void close() override { target_ = written_; }

   private:
    std::string& target_;
    std::string written_;
  };
};

}  // namespace marqueon::testing
