#include "platform/files/history_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "platform/file_descriptor.h"
#include "platform/files/file_time.h"
#include "platform/files/leftover_files.h"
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

// The older file of a history file NAME: NAME.1.
std::string olderName(const std::string& name) {
  return name + ".1";
}

// The new files of a rotation cut off (".A.new", ".A.1.new"): a drive's
// letter, or its letter and ".1", between "." and ".new".
bool isHistoryNewFile(std::string_view name) {
  if (name.size() <= 1 + kNewFileSuffix.size() || name[0] != '.' ||
      !name.ends_with(kNewFileSuffix)) {
    return false;
  }
  const std::string_view inner = name.substr(1, name.size() - 1 - kNewFileSuffix.size());
  return inner.size() == 1 || (inner.size() == 3 && inner.substr(1) == ".1");
}

// A file of the history as far as LIMIT, or none when it is not there.
std::string readHistoryFile(const fs::path& path, std::size_t limit = std::string::npos) {
  std::string content;
  const bool found = readWholeFile(path, content, limit);
  if (!found && errno == EINVAL) throw std::runtime_error(path.string() + ": not a plain file");
  if (!found && errno != ENOENT) fail(path, errno);
  if (!found) content.clear();
  return content;
}

// A rotation writes the older half to the older file first and then the rest
// as the file itself. Cut off between the two, the file still begins with
// every line the older file now holds: that beginning is the older file's,
// and counts once. (Saves are stamped to the millisecond, so a complete
// rotation never leaves the file beginning with the older file's lines.)
std::size_t movedPart(std::string_view older, std::string_view content) {
  return !older.empty() && content.starts_with(older) ? older.size() : 0;
}

// Moves the older half of the lines to the second file, which the older lines
// before it leave: the history stays within about twice its limit.
void moveOlderHalf(const fs::path& folder, const std::string& name, std::string_view content) {
  const std::size_t cut = content.find('\n', content.size() / 2);
  if (cut == std::string::npos) return;
  const auto now = std::chrono::system_clock::now();
  writeNewStateFile(folder, olderName(name), content.substr(0, cut + 1), now);
  writeNewStateFile(folder, name, content.substr(cut + 1), now);
}

// Ends a rotation cut off before (unless LOOK_FOR_CUT_OFF is false), and
// starts one when the file is past its limit; whether it found one cut off.
bool rotate(const fs::path& folder, const std::string& name, std::size_t limit,
            bool lookForCutOff) {
  const fs::path file = folder / name;
  const fs::path olderFile = folder / olderName(name);
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Their beginnings first: only a cut rotation's agree. An older file that
  // cannot be read is replaced by the next rotation.
  constexpr std::size_t kBeginning = 4096;
  std::string olderBeginning;
  std::string beginning;
  const bool cutOff = lookForCutOff && readWholeFile(olderFile, olderBeginning, kBeginning) &&
                      !olderBeginning.empty() && readWholeFile(file, beginning, kBeginning) &&
                      beginning.starts_with(olderBeginning);
  if (!cutOff && static_cast<std::size_t>(status.st_size) <= limit) return false;
  const std::string content = readHistoryFile(file);
  const std::size_t moved = cutOff ? movedPart(readHistoryFile(olderFile), content) : 0;
  if (moved > 0) {
    writeNewStateFile(folder, name, std::string_view(content).substr(moved),
                      std::chrono::system_clock::now());
  } else if (content.size() > limit) {
    moveOlderHalf(folder, name, content);
  }
  return cutOff;
}

void appendEnded(std::string_view content, std::vector<std::string>& lines) {
  std::size_t start = 0;
  for (std::size_t end = content.find('\n'); end != std::string_view::npos;
       end = content.find('\n', start)) {
    if (end > start) lines.emplace_back(content.substr(start, end - start));
    start = end + 1;
  }
}

HistoryLog::FolderStamp folderStamp(const struct stat& status) {
  return {static_cast<unsigned long long>(status.st_dev),
          static_cast<unsigned long long>(status.st_ino),
          static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
          static_cast<long long>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
}

// Whether the folder had stood unchanged for longer than any file system's
// clock step: a change made after now gets another time.
bool settled(const struct stat& status) {
  return fileTime(status.st_ctim) + std::chrono::seconds(1) <= std::chrono::system_clock::now();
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
  // What a run killed in the middle of a rotation left: its new files, when
  // no run is writing them, and the lines it had copied but not yet removed.
  // Both are made by renames in the folder, so a folder unchanged since a
  // look found neither holds neither: that look is trusted once the folder
  // had stood unchanged for longer than its clock's step when it was made.
  struct stat folderStatus {};
  const bool looked = ::stat(folder.c_str(), &folderStatus) == 0 && cleanLook_ &&
                      cleanLook_->drive == drive && cleanLook_->folder == folderStamp(folderStatus);
  bool clean = false;
  if (!looked) clean = removeLeftovers(folder, isHistoryNewFile) == 0;
  const bool cutOff = rotate(folder, name, limit_, !looked);
  if (!looked && clean && !cutOff && settled(folderStatus)) {
    cleanLook_ = CleanLook{drive, folderStamp(folderStatus)};
  } else if (!looked) {
    cleanLook_.reset();
  }
  struct stat status {};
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
  const std::string older = readHistoryFile(file.string() + ".1");
  const std::string content = readHistoryFile(file);
  appendEnded(older, lines);
  appendEnded(std::string_view(content).substr(movedPart(older, content)), lines);
  return lines;
}

}  // namespace marqueon
