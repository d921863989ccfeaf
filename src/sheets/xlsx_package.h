// The parts of an XLSX file's package found as the format names them. A
// relationship names its target by a path relative to the folder of the
// part it belongs to, or by an absolute path from the package's root
// ("/xl/worksheets/sheet1.xml", as openpyxl writes it), with %-escapes and
// in any case; [Content_Types].xml gives the workbook part its type by an
// override or by the default of its extension. liborcus's filter finds only
// a relative path that spells the archive's entry exactly, and reads as
// empty a sheet it cannot find; it takes the file for a workbook only where
// an override names "/xl/workbook.xml". So such a package's relationships
// and content types are written anew, each target relative and spelled as
// its entry and the workbook with an override of its own, before the filter
// reads it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace marqueon {

// The archive's entry names, found as part names are: spelled exactly, else
// in another case.
class PartNames {
 public:
  explicit PartNames(const std::vector<std::string>& entries);
  // The entry of that name; empty when there is none.
  std::string find(const std::string& name) const;

 private:
  std::unordered_set<std::string> exact_;
  std::unordered_map<std::string, std::string> byFolded_;  // the first in small letters
};

// The entry of the archive that a relationship's target names, from the part
// `source` ("xl/workbook.xml"); empty when no entry has that name.
std::string targetEntry(std::string_view source, std::string_view target, const PartNames& entries);

// The target as a path relative to the folder of `source` ("worksheets/
// sheet1.xml", "../media/image1.png").
std::string relativeTarget(std::string_view source, std::string_view entry);

// The package with every relationship's target relative and spelled as its
// entry, and the workbook named by an override; the bytes as they are when
// nothing needs to change. Throws
// std::exception (a liborcus or a minizip failure) when the archive cannot
// be read or written.
std::string resolvedXlsxPackage(std::string_view bytes);

}  // namespace marqueon
