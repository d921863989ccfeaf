#include "platform/files/history_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/file_descriptor.h"
#include "platform/files/state_files.h"

namespace marqueon {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const fs::path& path, int error) {
  throw std::runtime_error(systemMessage(path, error));
}

void writeAll(int descriptor, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Moves the older half of the lines to the second file, which the older lines
// before it leave: the history stays within about twice its limit.
void moveOlderHalf(const fs::path& folder, const std::string& name) {
  std::string content;
  if (!readWholeFile(folder / name, content)) fail(folder / name, errno);
  const std::size_t cut = content.find('\n', content.size() / 2);
  if (cut == std::string::npos) return;
  const auto now = std::chrono::system_clock::now();
  writeNewStateFile(folder, name + ".1", std::string_view(content).substr(0, cut + 1), now);
  writeNewStateFile(folder, name, std::string_view(content).substr(cut + 1), now);
}

void appendEnded(std::string_view content, std::vector<std::string>& lines) {
  std::size_t start = 0;
  for (std::size_t end = content.find('\n'); end != std::string_view::npos;
       end = content.find('\n', start)) {
    if (end > start) lines.emplace_back(content.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

HistoryLog::HistoryLog(std::string stateFolder, std::size_t limit)
    : stateFolder_(std::move(stateFolder)), limit_(limit) {}

fs::path HistoryLog::fileOf(char drive) const {
  if (stateFolder_.empty()) return {};
  return stateFolder_ / "history" / std::string(1, drive);
}

void HistoryLog::append(char drive, std::string_view line) {
  const fs::path file = fileOf(drive);
  if (file.empty()) throw std::runtime_error("no folder for the history (XDG_STATE_HOME or HOME)");
  const fs::path folder = file.parent_path();
  createStateFolders(folder);
  const std::string name = file.filename().string();
  struct stat status {};
  if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) > limit_) {
    moveOlderHalf(folder, name);
  }
  const FileDescriptor descriptor(
      ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!descriptor) fail(file, errno);
  if (::fstat(descriptor.get(), &status) != 0) fail(file, errno);
  if (!S_ISREG(status.st_mode)) throw std::runtime_error(file.string() + ": not a plain file");
  std::string bytes;
  if (status.st_size > 0) {
    // A line cut short before: it ends here, and stays unreadable on its own.
    char last = '\n';
    if (::pread(descriptor.get(), &last, 1, status.st_size - 1) != 1) fail(file, errno);
    if (last != '\n') bytes += '\n';
  }
  bytes.append(line).append("\n");
  writeAll(descriptor.get(), bytes, file);
  if (::fsync(descriptor.get()) != 0) fail(file, errno);
}

std::vector<std::string> HistoryLog::lines(char drive) const {
  std::vector<std::string> lines;
  const fs::path file = fileOf(drive);
  if (file.empty()) return lines;
  for (const fs::path& path : {fs::path(file.string() + ".1"), file}) {
    std::string content;
    if (!readWholeFile(path, content)) {
      if (errno == ENOENT) continue;
      fail(path, errno);
    }
    appendEnded(content, lines);
  }
  return lines;
}

}  // namespace marqueon
