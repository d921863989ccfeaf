// The files the program keeps outside the drive folders, under its state
// folder (the backups, the history): each folder made for this user only,
// each whole file written as a hidden new file (".NAME.new") that is renamed
// over its name.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace marqueon {

// What ends the name of a new file being written: "." + its name + ".new".
inline constexpr std::string_view kNewFileSuffix = ".new";

// "PATH: the system's message for ERROR".
std::string systemMessage(const std::filesystem::path& path, int error);

// Reads a regular file as far as `limit` bytes; false (with errno set) on
// failure, EINVAL for what is no regular file. A FIFO or a device is opened
// without waiting and never read; a link is not followed.
bool readWholeFile(const std::filesystem::path& path, std::string& content,
                   std::size_t limit = std::string::npos);

// Creates the folder and those above it that are missing, each for this user
// only. Throws std::runtime_error on failure.
void createStateFolders(const std::filesystem::path& folder);

// Writes CONTENT as the file NAME in FOLDER, whole and on the disk, with TIME
// as its file time, or throws std::runtime_error; nothing is left behind on
// failure. The new file is locked while it is written, so the clean-up of
// another run leaves it alone.
void writeNewStateFile(const std::filesystem::path& folder, const std::string& name,
                       std::string_view content, std::chrono::system_clock::time_point time);

}  // namespace marqueon
