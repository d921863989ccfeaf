#include "platform/files/conflict_copies.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>
#include <system_error>

#include "platform/runtime_error.h"

namespace marqueon {

namespace {

// What each sync tool puts between the stem and the extension.
const std::regex& conflictMark() {
  static const std::regex mark(
      // A sync tool that names the machine that lost: 8 and 6 digits, its id.
      R"(\.sync-conflict-[0-9]{8}-[0-9]{6}(-[a-z0-9]{7})?)"
      // Two machines compared by hand or in a loop: a date, a number after the first.
      R"(| \(conflict( #[0-9]+)?( on |_on_)[0-9]{4}-[0-9]{2}-[0-9]{2}\))"
      // A cloud folder that names the person: "Kim's conflicted copy".
      R"(| \(.+('|\xE2\x80\x99)s conflicted copy [0-9]{4}-[0-9]{2}-[0-9]{2}( \([0-9]+\))?\))"
      // A cloud folder that names the time, perhaps after the user.
      R"(| \(conflicted copy (.+ )?[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}\))"
      R"(|_conflict-[0-9]{8}-[0-9]{6})",
      std::regex::icase | std::regex::optimize);
  return mark;
}

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

bool isConflictCopyName(std::string_view name, std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  const std::string_view stem = fileName.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : fileName.substr(dot);
  if (name.size() <= fileName.size()) return false;
  if (!sameLetters(name.substr(0, stem.size()), stem)) return false;
  if (!sameLetters(name.substr(name.size() - extension.size()), extension)) return false;
  const std::string_view middle =
      name.substr(stem.size(), name.size() - stem.size() - extension.size());
  return std::regex_match(middle.begin(), middle.end(), conflictMark());
}

std::vector<std::string> conflictCopiesIn(const std::filesystem::path& folder,
                                          std::string_view fileName) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return names;
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!isConflictCopyName(name, fileName)) continue;
    std::error_code statusError;
    if (entry.symlink_status(statusError).type() != std::filesystem::file_type::regular) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void removeConflictCopy(const std::filesystem::path& folder, std::string_view name) {
  const std::filesystem::path path = folder / std::string(name);
  std::error_code error;
  std::filesystem::remove(path, error);
  if (!error || error == std::errc::no_such_file_or_directory) return;
  const int number =
      error == std::errc::permission_denied || error == std::errc::read_only_file_system
          ? kPermissionDenied
          : kDiskMediaError;
  throw RuntimeError(number, path.string() + ": " + error.message(), error.message());
}

}  // namespace marqueon
