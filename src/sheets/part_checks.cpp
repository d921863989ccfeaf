#include "sheets/part_checks.h"

#include <orcus/sax_parser.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/outside_text.h"
#include "sheets/sheet_cells.h"
#include "sheets/sheet_factory.h"

namespace marqueon {

namespace {

// A spreadsheet's XML nests a dozen elements deep; a part that nests far
// deeper is built to fill the parser's memory.
constexpr int kDeepestNesting = 256;

// The runs of blanks of an ODS file's texts (<text:s text:c="N"/>): the
// texts of the largest collection hold far fewer.
constexpr long long kMostBlanks = 1 << 20;

// Where the import stops reading a sheet, as text for a message.
std::string beyondTheImport() {
  return "beyond row " + std::to_string(kSheetRows) + " or column " +
         cellName(0, kSheetColumns - 1).substr(0, 2) +
         ", more than a collection of 999 movies fills";
}

std::uint64_t little(std::string_view bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int k = size - 1; k >= 0; --k) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  }
  return value;
}

// The last place of `signature` in the last `span` bytes before `end`.
std::optional<std::size_t> lastSignature(std::string_view bytes, std::string_view signature,
                                         std::size_t end, std::size_t span) {
  const std::size_t from = end > span ? end - span : 0;
  const std::size_t at = bytes.substr(0, end).rfind(signature);
  if (at == std::string_view::npos || at < from) return std::nullopt;
  return at;
}

// A part's trouble, thrown from inside the parser to stop it there.
struct PartRefused {
  std::string problem;
};

// "C7:D9" as its first and last places; nullopt for anything else.
std::optional<std::pair<CellPlace, CellPlace>> rangeOf(std::string_view range) {
  const std::size_t colon = range.find(':');
  const std::optional<CellPlace> first = placeOfCell(range.substr(0, colon));
  const std::optional<CellPlace> last =
      colon == std::string_view::npos ? first : placeOfCell(range.substr(colon + 1));
  if (!first || !last) return std::nullopt;
  return std::pair{*first, *last};
}

bool beyond(long long row, long long column) {
  return row >= kSheetRows || column >= kSheetColumns;
}

// The text of a part quoted in a message, cut short.
std::string quotedPart(std::string_view text) {
  const std::string shown = printableText(text.substr(0, 40));
  return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

// The checks of one XML part as liborcus's SAX parser reads it.
class PartChecker {
 public:
  enum class Kind { other, sharedStrings, worksheet, odsContent };

  PartChecker(Kind kind, std::string part, std::size_t sharedStrings)
      : kind_(kind), part_(std::move(part)), sharedStrings_(sharedStrings) {}

  std::size_t stringsCounted() const { return strings_; }

  void doctype(const orcus::sax::doctype_declaration&) {}
  void start_declaration(std::string_view) {}
  void end_declaration(std::string_view) {}
  void attribute(const orcus::sax::parser_attribute& attribute) {
    std::string name(attribute.name);
    if (!attribute.ns.empty()) name = std::string(attribute.ns) + ":" + name;
    attributes_.emplace_back(std::move(name), std::string(attribute.value));
  }
  void characters(std::string_view text, bool) {
    if (inIndex_) index_ += text;
  }

  void start_element(const orcus::sax::parser_element& element) {
    if (++depth_ > kDeepestNesting) {
      refuse("nests its elements more than " + std::to_string(kDeepestNesting) + " deep");
    }
    const std::vector<std::pair<std::string, std::string>> attributes =
        std::exchange(attributes_, {});
    if (element.ns == "style") checkStyle(element.name, attributes);
    switch (kind_) {
      case Kind::sharedStrings:
        if (element.name == "si") ++strings_;
        break;
      case Kind::worksheet:
        startInWorksheet(element.name, attributes);
        break;
      case Kind::odsContent:
        startInContent(element.name, attributes);
        break;
      case Kind::other:
        break;
    }
  }

  void end_element(const orcus::sax::parser_element& element) {
    --depth_;
    if (element.ns == "style" && element.name == "style") family_.reset();
    if (kind_ == Kind::worksheet && element.name == "v" && inIndex_) {
      inIndex_ = false;
      checkIndex();
    } else if (kind_ == Kind::odsContent) {
      endInContent(element.name);
    }
  }

 private:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  // The attribute of the name, with its prefix ("style:family") or by its
  // name alone, whatever its prefix ("ref").
  static std::string valueOf(const Attributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes) {
      const std::string_view local = std::string_view(key).substr(key.find(':') + 1);
      if (key == name || (name.find(':') == std::string_view::npos && local == name)) return value;
    }
    return {};
  }
  static long long countOf(const Attributes& attributes, std::string_view name) {
    const std::string text = valueOf(attributes, name);
    long long number = 1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || number < 1) {
      return 1;
    }
    return std::min(number, 1LL << 24);
  }

  [[noreturn]] void refuse(const std::string& what) const {
    throw PartRefused{"is a malformed file: " + part_ + " " + what};
  }

  // An ODS style (styles.xml, content.xml): liborcus's filter takes for
  // granted that it has a family and that its properties are its family's.
  void checkStyle(std::string_view name, const Attributes& attributes) {
    if (name == "style") {
      family_ = valueOf(attributes, "style:family");
      if (family_->empty()) refuse("holds a style without a family");
      static constexpr std::string_view kFamilies[] = {
          "paragraph",    "text",         "section",    "ruby",         "table",
          "table-column", "table-row",    "table-cell", "table-page",   "chart",
          "default",      "drawing-page", "graphic",    "presentation", "control"};
      if (std::find(std::begin(kFamilies), std::end(kFamilies), *family_) == std::end(kFamilies)) {
        refuse("holds a style of the family " + quotedPart(*family_) +
               ", which OpenDocument does not have");
      }
      return;
    }
    static constexpr std::pair<std::string_view, std::string_view> kPropertiesOf[] = {
        {"table-column-properties", "table-column"},
        {"table-row-properties", "table-row"},
        {"table-properties", "table"},
        {"table-cell-properties", "table-cell"}};
    for (const auto& [properties, family] : kPropertiesOf) {
      if (name == properties && family_ && *family_ != family) {
        refuse("holds a style of the family " + quotedPart(*family_) + " with the " +
               std::string(properties) + " of another");
      }
    }
  }

  // An XLSX sheet: the ranges of its array and shared formulas and of its
  // merged cells, and the index of each shared string.
  void startInWorksheet(std::string_view name, const Attributes& attributes) {
    if (name == "c") {
      sharedCell_ = valueOf(attributes, "t") == "s";
    } else if (name == "v" && sharedCell_) {
      inIndex_ = true;
      index_.clear();
    } else if (name == "f" || name == "mergeCell") {
      const std::string ref = valueOf(attributes, "ref");
      if (ref.empty()) return;
      const auto range = rangeOf(ref);
      // liborcus's reader takes a range's first cell to come before its last.
      if (!range || range->first.first > range->second.first ||
          range->first.second > range->second.second) {
        refuse("names the range " + quotedPart(ref) + ", which is none");
      }
      if (beyond(range->second.first, range->second.second)) {
        throw PartRefused{std::string("holds ") +
                          (name == "f" ? "a formula over " : "merged cells over ") +
                          printableText(ref) + " " + beyondTheImport()};
      }
    }
  }

  void checkIndex() const {
    std::size_t index = 0;
    const char* end = index_.data() + index_.size();
    const auto [stop, error] = std::from_chars(index_.data(), end, index);
    if (index_.empty() || error != std::errc{} || stop != end || index >= sharedStrings_) {
      refuse("names the shared string " + quotedPart(index_) + ", which is not one of its " +
             std::to_string(sharedStrings_));
    }
  }

  // An ODS file's first table: its repeated rows and cells and its spans
  // within the cells the import reads, and its runs of blanks bounded.
  void startInContent(std::string_view name, const Attributes& attributes) {
    if (name == "table") ++tables_;
    if (tables_ != 1 || tableDone_) return;
    if (name == "table-row") {
      rowRepeat_ = countOf(attributes, "number-rows-repeated");
      column_ = 0;
    } else if (name == "table-cell" || name == "covered-table-cell") {
      inCell_ = true;
      cellRepeat_ = countOf(attributes, "number-columns-repeated");
      spanRows_ = countOf(attributes, "number-rows-spanned");
      spanColumns_ = countOf(attributes, "number-columns-spanned");
      filled_ =
          !valueOf(attributes, "value-type").empty() || !valueOf(attributes, "formula").empty();
    } else if (inCell_) {
      filled_ = true;
      if (name == "s") blanks_ += countOf(attributes, "c");
      if (blanks_ > kMostBlanks) {
        throw PartRefused{"holds runs of blanks of more than " + std::to_string(kMostBlanks >> 20) +
                          " MiB in its texts, more than the texts of any collection"};
      }
    }
  }

  void endInContent(std::string_view name) {
    if (tables_ != 1 || tableDone_) return;
    if (name == "table") {
      tableDone_ = true;
    } else if (name == "table-row") {
      row_ += rowRepeat_;
    } else if (name == "table-cell" || name == "covered-table-cell") {
      const long long lastRow = row_ + rowRepeat_ - 1;
      const long long lastColumn = column_ + cellRepeat_ - 1;
      if (spanRows_ > 1 || spanColumns_ > 1) {
        const long long spanRow = lastRow + spanRows_ - 1;
        const long long spanColumn = lastColumn + spanColumns_ - 1;
        if (beyond(spanRow, spanColumn)) {
          throw PartRefused{"holds merged cells " + beyondTheImport()};
        }
        // The reader names each merged range; repeated, they are one.
        if (rowRepeat_ > 1 || cellRepeat_ > 1) {
          throw PartRefused{rangeName(static_cast<int>(row_), static_cast<int>(column_),
                                      static_cast<int>(spanRow), static_cast<int>(spanColumn)) +
                            ": merged cells, in a repeated row or cell; unmerge them so that "
                            "each value has a cell of its own"};
        }
      } else if (filled_ && beyond(lastRow, lastColumn)) {
        throw PartRefused{"holds values " + beyondTheImport()};
      }
      column_ = std::min(column_ + cellRepeat_, 1LL << 30);
      inCell_ = false;
    }
  }

  Kind kind_;
  std::string part_;
  std::size_t sharedStrings_;
  Attributes attributes_;
  int depth_ = 0;
  std::optional<std::string> family_;  // inside a style:style
  std::size_t strings_ = 0;
  bool sharedCell_ = false;
  bool inIndex_ = false;
  std::string index_;
  int tables_ = 0;
  bool tableDone_ = false;
  bool inCell_ = false;
  bool filled_ = false;
  long long row_ = 0;
  long long column_ = 0;
  long long rowRepeat_ = 1;
  long long cellRepeat_ = 1;
  long long spanRows_ = 1;
  long long spanColumns_ = 1;
  long long blanks_ = 0;
};

// The references of a part's text and attributes: outside comments and
// CDATA sections, every "&" starts a reference to a character or to one of
// the entities XML defines. Each comment and CDATA section closes, and a
// comment holds what XML allows.
std::optional<std::string> referencesProblem(std::string_view xml) {
  // (A declaration's values are read with their references, as a tag's.)
  constexpr std::pair<std::string_view, std::string_view> kLiteral[] = {{"<!--", "-->"},
                                                                        {"<![CDATA[", "]]>"}};
  for (std::size_t at = 0; at < xml.size(); ++at) {
    if (xml[at] == '<') {
      for (const auto& [open, close] : kLiteral) {
        if (xml.substr(at).starts_with(open)) {
          const std::size_t end = xml.find(close, at + open.size());
          if (end == std::string_view::npos) {
            return "holds a" + std::string(open == "<!--" ? " comment" : " CDATA section") +
                   " that never closes";
          }
          // XML allows no "--" in a comment; liborcus's parser fails on an
          // empty one.
          const std::string_view inside = xml.substr(at + open.size(), end - at - open.size());
          if (open == "<!--" && (inside.empty() || inside.find("--") != std::string_view::npos ||
                                 inside.ends_with('-'))) {
            return std::string("holds a comment that XML does not allow");
          }
          at = end + close.size() - 1;
          break;
        }
      }
    } else if (xml[at] == '&') {
      std::size_t length = 0;
      if (std::optional<std::string> problem = referenceProblem(xml.substr(at), length)) {
        return problem;
      }
      at += length - 1;
    }
  }
  return std::nullopt;
}

PartChecker::Kind kindOf(std::string_view name) {
  using Kind = PartChecker::Kind;
  if (name.ends_with("sharedStrings.xml")) return Kind::sharedStrings;
  if (name.starts_with("xl/worksheets/") && name.ends_with(".xml")) return Kind::worksheet;
  if (name == "content.xml") return Kind::odsContent;
  return Kind::other;
}

// What follows a part when it is checked: more than liborcus's parser reads
// past its end, of characters that end a value, a name or a tag and begin
// none that the parser could read on (a NUL it would skip as a control).
constexpr std::size_t kPadding = 24;
constexpr std::string_view kStops = "\"'<";

// Checks one part; the strings it holds when it is the shared strings.
std::size_t checkPart(const orcus::zip_archive& archive, std::string_view name,
                      std::size_t sharedStrings) {
  std::vector<unsigned char> content;
  if (!archive.read_file_entry(name, content)) return 0;
  // liborcus's parser reads a few bytes past the end of a part cut short
  // inside a tag: the part is parsed with stops after it.
  const std::size_t size = content.size();
  for (std::size_t k = 0; k < kPadding; ++k) content.push_back(kStops[k % kStops.size()]);
  const std::string_view xml(reinterpret_cast<const char*>(content.data()), size);
  // An OpenDocument file saved with a password keeps its parts encrypted,
  // as the manifest says.
  if (name == "META-INF/manifest.xml" && xml.find("encryption-data") != std::string_view::npos) {
    throw PartRefused{kProtectedByPassword};
  }
  if (std::optional<std::string> problem = referencesProblem(xml)) {
    throw PartRefused{"is a malformed file: " + std::string(name) + " " + *problem};
  }
  PartChecker checker(kindOf(name), std::string(name), sharedStrings);
  // The stops parsed too: the parser stops there, inside the bytes it was
  // given, where it would read past a part cut short.
  orcus::sax_parser<PartChecker> parser(xml.data(), content.size(), checker);
  try {
    parser.parse();
  } catch (const orcus::parse_error& error) {
    // Cut short inside a tag: liborcus's readers would read past the part.
    if (error.offset() >= static_cast<std::ptrdiff_t>(size)) {
      throw PartRefused{"is a malformed file: " + std::string(name) +
                        " ends in the middle of its XML"};
    }
    throw;
  }
  return checker.stringsCounted();
}

// What an office suite saves for a workbook with a password: no zip
// archive but a compound file holding the stream EncryptedPackage.
bool encryptedPackage(std::string_view bytes) {
  constexpr std::string_view kCompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  std::string stream;
  for (const char c : std::string_view("EncryptedPackage")) stream += std::string{c, '\0'};
  return bytes.starts_with(kCompoundFile) && bytes.find(stream) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> endRecordsProblem(std::string_view bytes) {
  constexpr std::size_t kClassicSize = 22;
  constexpr std::size_t kLocatorSize = 20;
  constexpr std::size_t kZip64Size = 56;
  constexpr std::size_t kLongestComment = 0xFFFF;
  const std::optional<std::size_t> classic =
      lastSignature(bytes, "PK\x05\x06", bytes.size(), kClassicSize + kLongestComment);
  if (!classic || *classic + kClassicSize > bytes.size()) return std::nullopt;
  // minizip looks for the zip64 locator in the same way, from the end.
  const std::optional<std::size_t> locator = lastSignature(
      bytes, "PK\x06\x07", bytes.size(), kClassicSize + kLongestComment + kLocatorSize);
  if (!locator || *locator + kLocatorSize > bytes.size()) return std::nullopt;
  const std::uint64_t record = little(bytes, *locator + 8, 8);
  if (bytes.size() < kZip64Size || record > bytes.size() - kZip64Size ||
      bytes.substr(record, 4) != "PK\x06\x06") {
    return std::nullopt;
  }
  const auto agree = [](std::uint64_t narrow, std::uint64_t wide, std::uint64_t saturated) {
    return narrow == wide || narrow == saturated;
  };
  if (!agree(little(bytes, *classic + 10, 2), little(bytes, record + 32, 8), 0xFFFF) ||
      !agree(little(bytes, *classic + 12, 4), little(bytes, record + 40, 8), 0xFFFFFFFF) ||
      !agree(little(bytes, *classic + 16, 4), little(bytes, record + 48, 8), 0xFFFFFFFF)) {
    return "is a damaged zip archive: its two end records name different directories";
  }
  return std::nullopt;
}

std::optional<std::string> referenceProblem(std::string_view text, std::size_t& length) {
  const std::size_t semicolon = text.find(';');
  const std::string_view name =
      text.substr(1, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - 1);
  length = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
  if (semicolon == std::string_view::npos || semicolon > 32) {
    return "holds an \"&\" that starts no reference (" + quotedPart(text.substr(0, 12)) + ")";
  }
  const std::string reference = quotedPart(text.substr(0, length));
  for (const std::string_view known : {"amp", "lt", "gt", "quot", "apos"}) {
    if (name == known) return std::nullopt;
  }
  if (!name.starts_with('#')) {
    return "holds the entity " + reference + ", which XML does not define";
  }
  const bool hex = name.size() > 1 && name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  const bool scalar = value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() || !scalar) {
    return "holds the character reference " + reference + ", which names no character";
  }
  return std::nullopt;
}

std::optional<std::string> checkedWorkbookProblem(std::string_view bytes) {
  if (encryptedPackage(bytes)) return kProtectedByPassword;
  if (std::optional<std::string> problem = endRecordsProblem(bytes)) return problem;
  if (std::optional<std::string> problem = zipProblem(bytes, kSheetUnpackedLimit)) return problem;
  return partsProblem(bytes);
}

std::optional<std::string> partsProblem(std::string_view bytes) {
  try {
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < archive.get_file_entry_count(); ++k) {
      const std::string name(archive.get_file_entry_name(k));
      if (name.ends_with(".xml") || name.ends_with(".rels")) parts.push_back(name);
    }
    // The shared strings first: the sheets' cells are checked against them.
    std::stable_partition(parts.begin(), parts.end(), [](const std::string& name) {
      return kindOf(name) == PartChecker::Kind::sharedStrings;
    });
    std::size_t sharedStrings = 0;
    for (const std::string& name : parts) {
      const std::size_t counted = checkPart(archive, name, sharedStrings);
      if (kindOf(name) == PartChecker::Kind::sharedStrings) sharedStrings += counted;
    }
  } catch (const PartRefused& refused) {
    return refused.problem;
  } catch (const std::exception&) {
    // What the checks cannot parse, the reader refuses with its own reason.
  }
  return std::nullopt;
}

}  // namespace marqueon
