// The new files that a write cut off (the process killed, the machine off)
// leaves behind, and their removal. A file being written is held by an
// exclusive advisory lock (flock) until it is put in place or dropped, so a
// leftover is known from one that another run is still writing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

// Takes the lock that a file being written holds until it is put in place or
// dropped; false when the file system keeps no locks.
bool lockWhileWritten(int descriptor);

// Removes the entries of FOLDER whose names `isLeftover` accepts, each only
// when it is a regular file (not a link) that no one holds locked. Whatever
// cannot be checked or removed stays where it is. Returns how many stayed.
std::size_t removeLeftovers(const std::filesystem::path& folder,
                            const std::function<bool(std::string_view name)>& isLeftover);
// The same for the entries NAMES of FOLDER, found in a listing made anyway.
std::size_t removeLeftovers(const std::filesystem::path& folder,
                            const std::vector<std::string>& names);

}  // namespace marqueon
