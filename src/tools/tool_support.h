// What the tools share: the refusal that ends a tool with one line on
// standard error, the collection of a drive read and saved by the program's
// own rules, the hold on a drive, and the forms in which a movie is printed.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>

#include "library/movie_library.h"
#include "platform/drives.h"
#include "platform/runtime_error.h"
#include "tools/collection_tools.h"
#include "tools/movie_fields.h"
#include "tools/tool_refusal.h"

namespace marqueon {

// "drive A:".
std::string driveName(char drive);

// The error's text and, where it has one, the system's reason in brackets.
std::string describe(const RuntimeError& error);

// The capacity and the collection of the drive, read as the program reads
// them at start-up. A drive without MOVIES.TPK holds no movies yet (the
// program creates the file empty); without MTOT.MAX it holds no collection.
// With `forNewCapacity` the capacity file is about to be written anew, so one
// that is missing or cannot be read leaves the capacity 0. Refusal otherwise.
MovieLibrary loadCollection(Drives& drives, char drive, bool forNewCapacity = false);

// MOVIES.TPK rewritten from the list through the crash-safe save; Refusal
// when it could not be written (the old file is then still whole).
void saveCollection(Drives& drives, char drive, MovieLibrary& library);

// Takes the drive for the rest of the run; Refusal when another run holds it.
void holdDrive(ToolMachine& machine, char drive);

// The movies of a MOVIES.TPK held in memory (a backup), read by the program's
// own rules; DamagedFile when they cannot be loaded faithfully.
MovieLibrary loadCollectionBytes(std::string content);

// At most `limit` bytes of the file `name` ("-" is the machine's standard
// input), or Refusal naming the file and the system's reason. `kind` names
// what the file should be ("a CSV file") in the refusal of a folder, a FIFO or
// a device, none of which is read or waited on; a file larger than the limit
// is refused with `tooLarge` after its name.
std::string readInputFile(const std::string& name, std::istream& in, std::size_t limit,
                          std::string_view kind, std::string_view tooLarge);

// One movie on one line: the fields in their record widths, two blanks
// between them, trailing blanks left out, in UTF-8.
std::string movieLine(const std::array<std::string, kFieldCount>& stored);

// "1 movie", "2 movies".
std::string movieCount(std::size_t count);

}  // namespace marqueon
