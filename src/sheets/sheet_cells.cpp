/*
 * Turns the typed cells of one sheet into rows of text for the import, and measures a zip archive
 * ahead of its reading. A SheetGrid is filled through putCell, which keeps it within the import's
 * limits; importTableOf then walks it in order and asks cellText for each cell's text or refusal.
 * cellText decides by the cell's kind. For a number it goes by the shown text where there is one,
 * and otherwise by the format code, which bareFormat strips and formatShows sorts into a class.
 * zipProblem stands apart: it works on the raw bytes and unpacks entries only to count them.
 */
#include "sheets/sheet_cells.h"

#include <unzip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/outside_text.h"
#include "sheets/memory_zip.h"
#include "sheets/part_checks.h"

namespace marqueon {

namespace {

// Starts with a semicolon because refused() joins it to the end of a reason, so a reason must not
// close with a full stop.
constexpr std::string_view kAdvice = "; format the cell as Text and type the value again";

// How a number format shows a number: as General does, with leading zeros
// to a width ("000"), as a time or a date, or otherwise.
enum class Shows { plain, zeros, time, date, other };

// The format code without its quoted texts, escapes, colours and conditions,
// and without AM/PM, in small letters.
std::string bareFormat(std::string_view code) {
  // The result serves only to tell the class of a format: "[Red]0" comes down to "0", which is
  // plain. Were the colour left in, its "d" would make the format a date.
  std::string bare;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {  // quoted text
      const std::size_t end = code.find('"', i + 1);
      // A quote or bracket that is never closed ends the scan, and what was gathered before it
      // stands.
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {  // an escaped or spacing character
      ++i;
    } else if (c == '[') {  // a colour or condition, or an elapsed [h]
      const std::size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      const std::string_view inside = code.substr(i + 1, end - i - 1);
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
        bare += inside;
      }
      i = end;
    } else {
      bare += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  for (const std::string_view marker : {"am/pm", "a/p"}) {
    for (std::size_t at; (at = bare.find(marker)) != std::string::npos;)
      bare.erase(at, marker.size());
  }
  return bare;
}

// The order of the tests matters. "m/d/yy h:mm" has an h as well, so y and d are looked for before
// h and s; "h:mm" and "mm:ss" have an m, so m counts as a month only once h and s are ruled out.
Shows formatShows(const std::string& bare) {
  if (bare.size() > 1 && bare.find_first_not_of('0') == std::string::npos) return Shows::zeros;
  if (bare.empty() || bare == "general" || bare == "standard" || bare == "0" || bare == "@") {
    return Shows::plain;
  }
  if (bare.find("e+") != std::string::npos || bare.find("e-") != std::string::npos) {
    return Shows::other;
  }
  if (bare.find_first_of("yd") != std::string::npos) return Shows::date;
  if (bare.find_first_of("hs") != std::string::npos) return Shows::time;
  if (bare.find('m') != std::string::npos) return Shows::date;  // m alone is the month
  return Shows::other;
}

// Fifteen significant digits hide the rounding of a double: the sum of 0.1 and 0.2 reads 0.3, not
// 0.30000000000000004.
std::string numberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// The whole number as the cell shows it, or nullopt.
std::optional<std::string> wholeNumber(double value) {
  // Below 1e15 a double holds whole numbers exactly and the cast to long long cannot overflow. NaN
  // and infinity are turned away first, as casting them would be undefined.
  if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) >= 1e15) {
    return std::nullopt;
  }
  return std::to_string(static_cast<long long>(value));
}

CellText refused(std::string reason) {
  return {std::nullopt, std::move(reason) + std::string(kAdvice)};
}

// Takes a fraction of a day: 0.5 is 43200 seconds, minute 720, and gives "12:00". The range is
// checked before the arithmetic, so llround gets only small finite values.
CellText timeText(double days) {
  if (!std::isfinite(days)) return refused("holds a time that cannot be read");
  if (days < 0) return refused("holds a time before midnight");
  if (days >= 1) return refused("holds a time of 24 hours or more");
  const double seconds = days * 86400;
  const long long minutes = std::llround(seconds / 60);
  char text[48];
  // Most minutes have no exact fraction of a day, so a value less than half a second from the
  // nearest minute counts as that minute. 0.5001 is 43208.64 seconds, 8.64 past minute 720, and is
  // refused as 12:00:09.
  if (std::fabs(seconds - static_cast<double>(minutes) * 60) >= 0.5) {
    const long long whole = std::llround(seconds);
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return refused(std::string("holds the time ") + text + ", which has seconds");
  }
  // Rounding can reach midnight from below: 0.999999 is about 86399.91 seconds, which rounds to
  // minute 1440 and would read 24:00.
  if (minutes >= 24 * 60) return refused("holds a time of 24 hours or more");
  std::snprintf(text, sizeof text, "%lld:%02lld", minutes / 60, minutes % 60);
  return {text, ""};
}

std::string quoted(const std::optional<std::string>& shown) {
  return shown ? " (" + quotedText(*shown) + ")" : "";
}

}  // namespace

void putCell(SheetGrid& grid, int row, int column, SheetCell cell) {
  // Nothing outside the limits enters the map, which bounds its size however large the sheet is. A
  // second cell for the same place replaces the first.
  if (row < 0 || column < 0 || row >= kSheetRows || column >= kSheetColumns) {
    grid.beyondLimit = true;
    return;
  }
  grid.cells[{row, column}] = std::move(cell);
}

std::string cellName(int row, int column) {
  std::string letters;
  // Column letters have no zero, hence the 1 taken off before each division. Column 27 starts as
  // 28: 27 % 26 gives B, 27 / 26 leaves 1, which gives A, so the name is "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  }
  return letters + std::to_string(row + 1);
}

std::optional<CellPlace> placeOfCell(std::string_view address) {
  const std::size_t bang = address.rfind('!');
  if (bang != std::string_view::npos) address.remove_prefix(bang + 1);
  std::size_t i = 0;
  long column = 0;
  long row = 0;
  if (i < address.size() && address[i] == '$') ++i;
  // The bound on the value stops the loop before a long run of letters could overflow; the letters
  // left over then fail the length check below. The digits are held in the same way.
  for (; i < address.size() && address[i] >= 'A' && address[i] <= 'Z' && column <= 1 << 20; ++i) {
    column = column * 26 + (address[i] - 'A' + 1);
  }
  if (i < address.size() && address[i] == '$') ++i;
  for (; i < address.size() && address[i] >= '0' && address[i] <= '9' && row <= 1 << 24; ++i) {
    row = row * 10 + (address[i] - '0');
  }
  // Zero means that no letter or no digit was read, or a row 0, so "C", "7" and "A0" fail. Small
  // letters and trailing characters, as in "c7" or "C7:D7", leave i short of the end.
  if (i != address.size() || column == 0 || row == 0 || column > 1 << 20 || row > 1 << 24) {
    return std::nullopt;
  }
  return CellPlace{static_cast<int>(row - 1), static_cast<int>(column - 1)};
}

std::string rangeName(int firstRow, int firstColumn, int lastRow, int lastColumn) {
  return cellName(firstRow, firstColumn) + ":" + cellName(lastRow, lastColumn);
}

CellText cellText(const SheetCell& cell) {
  using Kind = SheetCell::Kind;
  switch (cell.kind) {
    case Kind::text:
      return {cell.text, ""};
    case Kind::number: {
      const std::optional<std::string> whole = wholeNumber(cell.number);
      if (cell.shown) {
        // The text shown where it is the whole number itself, or with
        // leading zeros ("007" in a cell formatted 000).
        long long shown = -1;
        const char* end = cell.shown->data() + cell.shown->size();
        if (whole && !cell.shown->empty() &&
            cell.shown->find_first_not_of("0123456789") == std::string::npos &&
            std::from_chars(cell.shown->data(), end, shown).ptr == end &&
            static_cast<double>(shown) == cell.number) {
          return {*cell.shown, ""};
        }
        // Takes negative numbers, whose minus sign fails the digits test above: -5 shown as "-5"
        // passes here, while 1000 shown as "1,000" goes on to be refused.
        if (whole && *cell.shown == *whole) return {whole, ""};
        if (!whole) {
          const std::string number = numberText(cell.number);
          return refused("holds the number " + number +
                         (*cell.shown == number ? "" : quoted(cell.shown)));
        }
        return refused("holds the number " + *whole + ", shown as " + quotedText(*cell.shown));
      }
      const std::string bare = bareFormat(cell.format);
      switch (formatShows(bare)) {
        case Shows::plain:
          if (whole) return {whole, ""};
          return refused("holds the number " + numberText(cell.number));
        case Shows::zeros:
          if (whole && cell.number >= 0) {
            // Pads to the width of the format and never cuts: under "000", 7 gives "007" and 1234
            // stays "1234".
            return {
                std::string(bare.size() > whole->size() ? bare.size() - whole->size() : 0, '0') +
                    *whole,
                ""};
          }
          break;
        case Shows::time:
          // The number is read as days, so 1.5 in an h:mm cell is refused as 24 hours or more.
          return timeText(cell.number);
        case Shows::date:
          return refused("holds a date");
        case Shows::other:
          break;
      }
      return refused("holds the number " + numberText(cell.number) + " in the format " +
                     quotedText(cell.format));
    }
    case Kind::time:
      return timeText(cell.number);
    case Kind::date:
      return refused("holds a date" + quoted(cell.shown));
    case Kind::boolean:
      return refused("holds a truth value" + quoted(cell.shown));
    case Kind::percentage:
      return refused("holds a percentage" + quoted(cell.shown));
    case Kind::currency:
      return refused("holds an amount of money" + quoted(cell.shown));
    case Kind::formula:
      return refused("holds the formula " + quotedText(cell.text) + ", not a value");
    case Kind::error:
      return refused("holds an error value" + quoted(cell.shown));
    case Kind::unknown:
      return refused("holds a value of the type \"" + quotedText(cell.text) +
                     "\", which the import does not read" + quoted(cell.shown));
  }
  return refused("holds a value of an unknown kind");
}

ImportTable importTableOf(const SheetGrid& grid) {
  ImportTable table;
  table.problemWord = "problems";
  table.problems = grid.problems;
  if (grid.beyondLimit) {
    // The cut to two characters drops the row number from "BL1". It fits only while the last
    // column has two letters.
    table.problems.push_back("holds values beyond row " + std::to_string(kSheetRows) +
                             " or column " + cellName(0, kSheetColumns - 1).substr(0, 2) +
                             ", more than a collection of 999 movies fills");
  }
  std::vector<std::string> cellProblems;
  ImportRow* row = nullptr;
  // The map is ordered by row, then column. The header is therefore complete before a later row's
  // problem quotes it, and the cells of a row come together, so comparing with the last row's
  // number is enough to start a new one.
  for (const auto& [place, cell] : grid.cells) {
    const auto [r, c] = place;
    if (r == 0) {
      table.hasHeader = true;
      table.header.number = 1;
      row = &table.header;
    } else if (row == nullptr || row->number != r + 1) {
      table.rows.push_back({r + 1, {}});
      row = &table.rows.back();
    }
    // Columns skipped in the grid become empty texts: cells in A and D alone give a row of four. A
    // refused cell likewise stays empty.
    if (row->cells.size() <= static_cast<std::size_t>(c)) row->cells.resize(c + 1);
    CellText text = cellText(cell);
    if (text.text) {
      row->cells[c] = std::move(*text.text);
    } else {
      const bool named = static_cast<std::size_t>(c) < table.header.cells.size() && r > 0 &&
                         !table.header.cells[c].empty();
      cellProblems.push_back(cellName(r, c) +
                             (named ? " (" + quotedText(table.header.cells[c]) + ")" : "") + ": " +
                             text.refusal);
    }
  }
  table.problems.insert(table.problems.end(), cellProblems.begin(), cellProblems.end());
  return table;
}

std::string libraryReason(const std::exception& error) {
  const std::string_view what = error.what();
  return printableText(what.substr(0, what.find('\n')));
}

namespace {

// A spreadsheet file has a dozen entries or so.
constexpr uLong kLargestEntryCount = 1000;

}  // namespace

std::optional<std::string> zipProblem(std::string_view bytes, std::size_t unpackedLimit) {
  // Must outlive the zip handle, which reads through the functions it hands out.
  MemoryZip file(bytes);
  const unzFile zip = unzOpen2_64("", file.functions());
  if (zip == nullptr) return "is not a zip archive, as a spreadsheet file is";
  std::optional<std::string> problem;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
    problem = "is a damaged zip archive";
  } else if (global.number_entry > kLargestEntryCount) {
    problem =
        "holds " + std::to_string(global.number_entry) + " parts, more than a spreadsheet file has";
  }
  const std::string limit = unpackedLimit % (1 << 20) == 0
                                ? std::to_string(unpackedLimit >> 20) + " MiB"
                                : std::to_string(unpackedLimit) + " bytes";
  const std::string tooLarge =
      "unpacks to more than " + limit + ", more than the spreadsheet of any collection";
  std::size_t unpacked = 0;
  std::array<char, 1 << 16> buffer;
  int at = problem ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(zip);
  for (; !problem && at == UNZ_OK; at = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      problem = "is a damaged zip archive";
      break;
    }
    if (info.flag & 1) {  // encrypted
      problem = kProtectedByPassword;
      break;
    }
    // liborcus takes the packed size as it stands and makes room for it.
    if (info.compressed_size > bytes.size()) {
      problem = "is a damaged zip archive";
      break;
    }
    // The subtraction cannot wrap, since unpacked never exceeds the limit here, whereas adding a
    // huge declared size could. A size that is declared truthfully is refused without unpacking.
    if (info.uncompressed_size > unpackedLimit - unpacked) {
      problem = tooLarge;
      break;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
      problem = "is a zip archive whose parts cannot be unpacked";
      break;
    }
    int read = 0;
    while ((read = unzReadCurrentFile(zip, buffer.data(), buffer.size())) > 0) {
      unpacked += static_cast<std::size_t>(read);
      // Counts what really comes out, so an understated size is stopped at most one buffer past
      // the limit.
      if (unpacked > unpackedLimit) {
        problem = tooLarge;
        break;
      }
    }
    // Closing an entry that was read to its end also reports a wrong checksum, so the result
    // counts as damage unless a problem is already known.
    const int closed = unzCloseCurrentFile(zip);
    if (!problem && (read < 0 || closed != UNZ_OK)) problem = "is a damaged zip archive";
  }
  // A directory that cannot be walked to its end is damaged.
  if (!problem && at != UNZ_END_OF_LIST_OF_FILE) problem = "is a damaged zip archive";
  // The checks above leave the loop with break rather than return, so that the handle is closed on
  // each path.
  unzClose(zip);
  return problem;
}

}  // namespace marqueon
