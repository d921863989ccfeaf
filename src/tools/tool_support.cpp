/*
 * Reads and saves a drive's collection for the tools, reads their input files and words the lines
 * they print. Errors of the file layer are turned into a Refusal that names the drive or the file,
 * so a tool can let them pass. The exception is loadCollectionBytes, which runs the same
 * collection reader over bytes in memory and leaves DamagedFile to its caller. A tool that writes
 * calls holdDrive before loadCollection and saves afterwards, so that no other run changes the
 * drive in between.
 */
#include "tools/tool_support.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>

#include "library/library_files.h"
#include "platform/code_page_437.h"
#include "platform/files/input_file.h"
#include "platform/outside_text.h"

namespace marqueon {

std::string driveName(char drive) {
  return std::string("drive ") + drive + ":";
}

std::string describe(const RuntimeError& error) {
  std::string text(error.what());
  if (!error.detail().empty()) text += " (" + error.detail() + ")";
  return text;
}

// The inner handlers decide which failures are tolerated; what they rethrow reaches the outer
// ones, which add the drive's name. The Refusal for a missing capacity file matches no outer
// handler and leaves unchanged.
MovieLibrary loadCollection(Drives& drives, char drive, bool forNewCapacity) {
  MovieLibrary library;
  const DataFiles files{drives, drive, nullptr};
  try {
    try {
      readCapacityFile(library, files);
    } catch (const RuntimeError& error) {
      if (!forNewCapacity && error.number() == kFileNotFound) {
        throw Refusal{driveName(drive) + " holds no collection yet: " + kCapacityFileName +
                      " is missing (tpk320 --capacity N " + drive +
                      " creates it, or a first run of tpk320)"};
      }
      if (!forNewCapacity) throw;
    } catch (const DamagedFile&) {
      if (!forNewCapacity) throw;
    }
    try {
      readCollectionFile(library, files);
    } catch (const RuntimeError& error) {
      // A missing collection file is an empty collection, not an error; the library is returned
      // with no movies read.
      if (error.number() != kFileNotFound) throw;
    }
  } catch (const DamagedFile& damaged) {
    throw Refusal{driveName(drive) + " " + damaged.what() + "; the file is left as it is"};
  } catch (const NameClash& clash) {
    throw Refusal{driveName(drive) + " " + printableText(clash.what()) + "; neither file is read"};
  } catch (const RuntimeError& error) {
    throw Refusal{driveName(drive) + " " + describe(error)};
  }
  return library;
}

void saveCollection(Drives& drives, char drive, MovieLibrary& library) {
  try {
    writeCollectionFile(library, DataFiles{drives, drive, nullptr});
  } catch (const RuntimeError& error) {
    throw Refusal{driveName(drive) + " " + kCollectionFileName +
                  " not written: " + describe(error)};
  }
}

// A machine without a holdDrive function goes on without a hold. Otherwise a returned text means
// the drive is taken, and that text becomes the whole refusal.
void holdDrive(ToolMachine& machine, char drive) {
  if (!machine.holdDrive) return;
  if (std::optional<std::string> holder = machine.holdDrive(drive)) throw Refusal{*holder};
}

namespace {

// A drive holding one file, MOVIES.TPK with the given bytes: a backup read
// through the program's own reading rules. Nothing can be written to it.
class OneFileDrives final : public Drives {
 public:
  explicit OneFileDrives(std::string content) : content_(std::move(content)) {}
  std::string readFile(char, std::string_view name, std::size_t limit) override {
    if (name != kCollectionFileName) throw RuntimeError(kFileNotFound);
    // Cuts at the limit, as a read of at most that many bytes would.
    return content_.substr(0, limit);
  }
  std::unique_ptr<WritableFile> openForWriting(char, std::string_view) override {
    throw RuntimeError(kPermissionDenied);
  }

 private:
  std::string content_;
};

// "FILE: cannot be read: Permission denied": the system's reason, where the
// stream left one in errno.
[[noreturn]] void cannotBeRead(const std::string& name, int error) {
  throw Refusal{printableText(name) + ": cannot be read" +
                (error != 0 ? std::string(": ") + std::strerror(error) : std::string())};
}

std::string readLimited(const std::string& name, std::istream& in, std::size_t limit,
                        std::string_view tooLarge) {
  // One byte more than the limit tells a full file from one too large: with a limit of 4, a file
  // of 4 bytes gives 4 and passes, one of 5 or more gives 5 and is refused.
  std::string text(limit + 1, '\0');
  // Cleared so that an error left by an earlier call is not reported as the reason. Reaching the
  // end early sets eof and fail but not bad, so a short file is no error.
  errno = 0;
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) cannotBeRead(name, errno);
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > limit) throw Refusal{printableText(name) + " " + std::string(tooLarge)};
  return text;
}

}  // namespace

MovieLibrary loadCollectionBytes(std::string content) {
  OneFileDrives drives(std::move(content));
  MovieLibrary library;
  // The letter is arbitrary, since OneFileDrives ignores it. The capacity file is not read here.
  readCollectionFile(library, DataFiles{drives, 'A', nullptr});
  return library;
}

std::string readInputFile(const std::string& name, std::istream& in, std::size_t limit,
                          std::string_view kind, std::string_view tooLarge) {
  // A file really named "-" has to be given as "./-".
  if (name == "-") return readLimited(name, in, limit, tooLarge);
  std::string content;
  const InputFileRead read = readInputBytes(name, limit + 1, content);
  if (read.kind == InputFileRead::Kind::folder) {
    throw Refusal{printableText(name) + ": a folder, not " + std::string(kind)};
  }
  if (read.kind == InputFileRead::Kind::other) {
    throw Refusal{printableText(name) + ": a pipe or a device, not " + std::string(kind) +
                  "; give - to read standard input"};
  }
  if (read.error != 0) cannotBeRead(name, read.error);
  if (content.size() > limit) throw Refusal{printableText(name) + " " + std::string(tooLarge)};
  return content;
}

std::string movieLine(const std::array<std::string, kFieldCount>& stored) {
  std::string line;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i > 0) line += "  ";
    line += stored[i];
    // Widths are counted before the conversion, while one byte is one column; an accented letter
    // takes two bytes in UTF-8 and would throw the columns out. A longer value is not cut.
    if (stored[i].size() < static_cast<std::size_t>(kFieldColumns[i].width)) {
      line.append(static_cast<std::size_t>(kFieldColumns[i].width) - stored[i].size(), ' ');
    }
  }
  // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
  // is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return cp437ToUtf8(line);
}

std::string movieCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " movie" : " movies");
}

}  // namespace marqueon
