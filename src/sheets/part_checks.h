// The checks a spreadsheet file passes before liborcus reads it, so that a
// file built to cost the reader without bound, or to read as other cells
// than it holds, is refused with its cause: the archive's end records agree,
// every XML part is free of references to no character and of entities XML
// does not define, and nests no deeper than a spreadsheet does; a cell's
// shared string is one the file holds; and the ranges and repeats that the
// reader would spread over cells stay within the cells the import reads
// (kSheetRows, kSheetColumns).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marqueon {

// The refusal of a workbook saved with a password (encrypted by the office
// suite, or its zip entries by the zip format's own).
inline constexpr const char* kProtectedByPassword =
    "is protected by a password: save it without one";

// Why the zip archive's two end records (the classic one and, where there is
// one, the zip64 one) do not describe the same directory; nullopt when they
// do or when there is only the classic one. minizip reads the zip64 record,
// liborcus the classic one: where they disagree, what was measured would not
// be what is read.
std::optional<std::string> endRecordsProblem(std::string_view bytes);

// Why a character reference or an entity at the start of `text` (its "&")
// is not a character; nullopt when it is one. `length` is set to the
// reference's length, up to its ";".
std::optional<std::string> referenceProblem(std::string_view text, std::size_t& length);

// The first thing wrong with the XML parts of the workbook: an XLSX or an
// ODS file, whose archive has been measured (zipProblem) already.
std::optional<std::string> partsProblem(std::string_view bytes);

}  // namespace marqueon
