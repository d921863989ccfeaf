// --import ods: the first sheet of an OpenDocument spreadsheet, every cell as
// the text it shows (sheets/sheet_cells.h).
//
// liborcus's ODS filter gives the text cells, numbers, dates and formulas,
// but it leaves out time, truth-value, percentage and currency cells as if
// they were empty, it keeps no number format of a cell, and it reads a text's
// run of blanks (<text:s text:c="3"/>) as none, so " 4NONAME" would come in as
// "4NONAME". So the cells are also read from the sheet's content.xml, through
// liborcus's zip and XML parsers: office:value-type, office:value,
// office:time-value, table:formula, the text the cell shows (its blanks,
// tabs and paragraphs; not its comment), and the merged (spanned) cells.
// Those cells take the place of what the filter gave for them.
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/sax_ns_parser.hpp>
#include <orcus/xml_namespace.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "sheets/sheet_cells.h"
#include "sheets/sheet_factory.h"
#include "tools/import_table.h"

namespace marqueon {

namespace {

constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kDrawNs = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";

double decimal(std::string_view text) {
  double value = std::numeric_limits<double>::quiet_NaN();
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return value;
}

// An ISO 8601 duration ("PT02H04M00S", "P0DT2H4M30.5S") as a fraction of a
// day; NaN when it is none.
double durationDays(std::string_view text) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double sign = 1;
  if (text.starts_with('-')) {
    sign = -1;
    text.remove_prefix(1);
  }
  if (!text.starts_with('P')) return nan;
  text.remove_prefix(1);
  double seconds = 0;
  bool inTime = false;
  while (!text.empty()) {
    if (text.front() == 'T') {
      inTime = true;
      text.remove_prefix(1);
      continue;
    }
    const std::size_t unit = text.find_first_of("DHMS");
    if (unit == std::string_view::npos || unit == 0) return nan;
    const double amount = decimal(text.substr(0, unit));
    if (std::isnan(amount)) return nan;
    const char letter = text[unit];
    if (letter == 'D' && !inTime)
      seconds += amount * 86400;
    else if (letter == 'H' && inTime)
      seconds += amount * 3600;
    else if (letter == 'M' && inTime)
      seconds += amount * 60;
    else if (letter == 'S' && inTime)
      seconds += amount;
    else
      return nan;
    text.remove_prefix(unit + 1);
  }
  return sign * seconds / 86400;
}

// The typed cells and spans of the first table of content.xml.
class TypedCells {
 public:
  explicit TypedCells(SheetGrid& grid) : grid_(grid) {}

  void doctype(const orcus::sax::doctype_declaration&) {}
  void start_declaration(std::string_view) {}
  void end_declaration(std::string_view) {}
  void attribute(std::string_view, std::string_view) {}
  void attribute(const orcus::sax_ns_parser_attribute& attribute) {
    attributes_.push_back(
        {namespaceOf(attribute.ns), std::string(attribute.name), std::string(attribute.value)});
  }

  void start_element(const orcus::sax_ns_parser_element& element) {
    const std::string_view ns = namespaceOf(element.ns);
    const std::vector<Attribute> attributes = std::exchange(attributes_, {});
    if (skipped_ > 0) {
      ++skipped_;
      return;
    }
    // A comment on a cell, or a drawing in it, is no part of its text.
    if (inCell_ && ((ns == kOfficeNs && element.name == "annotation") || ns == kDrawNs)) {
      skipped_ = 1;
      return;
    }
    if (ns == kTableNs && element.name == "table") {
      ++tables_;
      return;
    }
    if (tables_ != 1 || tableDone_) return;
    if (ns == kTableNs && element.name == "table-row") {
      column_ = 0;
      rowRepeat_ = count(attributes, kTableNs, "number-rows-repeated");
      rowCells_.clear();
    } else if (ns == kTableNs &&
               (element.name == "table-cell" || element.name == "covered-table-cell")) {
      inCell_ = true;
      cell_ = {};
      paragraphs_ = 0;
      cellRepeat_ = count(attributes, kTableNs, "number-columns-repeated");
      valueType_ = value(attributes, kOfficeNs, "value-type");
      const std::string formula = value(attributes, kTableNs, "formula");
      if (!formula.empty()) {
        cell_.kind = SheetCell::Kind::formula;
        cell_.text = formula.starts_with("of:") ? formula.substr(3) : formula;
        typed_ = true;
      } else if (valueType_ == "string") {
        cell_.kind = SheetCell::Kind::text;
        typed_ = true;
      } else {
        typed_ = setType(attributes);
      }
      const long columns = count(attributes, kTableNs, "number-columns-spanned");
      const long rows = count(attributes, kTableNs, "number-rows-spanned");
      if (columns > 1 || rows > 1) {
        spans_.push_back({column_, static_cast<int>(std::min<long>(columns, kSheetColumns)),
                          static_cast<int>(std::min<long>(rows, kSheetRows))});
      }
    } else if (inCell_ && ns == kTextNs) {
      if (element.name == "p") {
        if (paragraphs_++ > 0) text_ += '\n';
      } else if (element.name == "s") {
        text_.append(static_cast<std::size_t>(std::min(count(attributes, kTextNs, "c"), 1000L)),
                     ' ');
      } else if (element.name == "tab") {
        text_ += '\t';
      } else if (element.name == "line-break") {
        text_ += '\n';
      }
    }
  }

  void end_element(const orcus::sax_ns_parser_element& element) {
    if (skipped_ > 0) {
      --skipped_;
      return;
    }
    const std::string_view ns = namespaceOf(element.ns);
    if (ns != kTableNs || tables_ != 1 || tableDone_) return;
    if (element.name == "table") {
      tableDone_ = true;
    } else if (element.name == "table-cell" || element.name == "covered-table-cell") {
      if (!typed_ && !text_.empty()) untypedCell();
      if (typed_) {
        if (cell_.kind == SheetCell::Kind::text) {
          cell_.text = text_;
        } else if (cell_.kind != SheetCell::Kind::formula) {
          cell_.shown = text_;
        }
        for (long c = 0; c < cellRepeat_; ++c) {
          if (column_ + c >= kSheetColumns) {
            grid_.beyondLimit = true;
            break;
          }
          rowCells_.push_back({static_cast<int>(column_ + c), cell_});
        }
      }
      column_ += cellRepeat_;
      inCell_ = false;
      typed_ = false;
      text_.clear();
    } else if (element.name == "table-row") {
      for (long r = 0; r < rowRepeat_ && (!rowCells_.empty() || !spans_.empty()); ++r) {
        if (row_ + r >= kSheetRows) {
          grid_.beyondLimit = true;
          break;
        }
        const int row = static_cast<int>(row_ + r);
        for (const auto& [column, cell] : rowCells_) putCell(grid_, row, column, cell);
        for (const Span& span : spans_) {
          grid_.problems.push_back(rangeName(row, static_cast<int>(span.column),
                                             row + span.rows - 1,
                                             static_cast<int>(span.column) + span.columns - 1) +
                                   ": merged cells; unmerge them so that each value has a cell "
                                   "of its own");
        }
      }
      spans_.clear();
      row_ += rowRepeat_;
    }
  }

  void characters(std::string_view text, bool) {
    if (inCell_ && paragraphs_ > 0 && skipped_ == 0) text_ += text;
  }

 private:
  struct Attribute {
    std::string_view ns;
    std::string name;
    std::string value;
  };
  struct Span {
    long column;
    int columns;
    int rows;
  };

  static std::string_view namespaceOf(orcus::xmlns_id_t ns) {
    return ns == nullptr ? std::string_view() : std::string_view(ns);
  }
  static std::string value(const std::vector<Attribute>& attributes, std::string_view ns,
                           std::string_view name) {
    for (const Attribute& attribute : attributes) {
      if (attribute.ns == ns && attribute.name == name) return attribute.value;
    }
    return {};
  }
  // A repeat or span count: 1 where absent or not a count, at most a
  // million (LibreOffice repeats the empty rows to the end of the sheet).
  static long count(const std::vector<Attribute>& attributes, std::string_view ns,
                    std::string_view name) {
    const std::string text = value(attributes, ns, name);
    long number = 1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || number < 1) {
      return 1;
    }
    return std::min(number, 1L << 24);
  }

  // The cell's type from office:value-type; false for a text cell or none.
  bool setType(const std::vector<Attribute>& attributes) {
    using Kind = SheetCell::Kind;
    if (valueType_ == "float") {
      cell_.kind = Kind::number;
      cell_.number = decimal(value(attributes, kOfficeNs, "value"));
    } else if (valueType_ == "time") {
      cell_.kind = Kind::time;
      cell_.number = durationDays(value(attributes, kOfficeNs, "time-value"));
    } else if (valueType_ == "date") {
      cell_.kind = Kind::date;
    } else if (valueType_ == "boolean") {
      cell_.kind = Kind::boolean;
    } else if (valueType_ == "percentage") {
      cell_.kind = Kind::percentage;
    } else if (valueType_ == "currency") {
      cell_.kind = Kind::currency;
    } else {
      return false;
    }
    return true;
  }

  // A cell that shows text without a value type is a text cell (Gnumeric
  // and hand-written files leave the type out); one of a type unknown is
  // kept as such, to be refused rather than read as empty.
  void untypedCell() {
    if (valueType_.empty()) {
      cell_.kind = SheetCell::Kind::text;
    } else {
      cell_.kind = SheetCell::Kind::unknown;
      cell_.text = valueType_;
    }
    typed_ = true;
  }

  SheetGrid& grid_;
  std::vector<Attribute> attributes_;
  int tables_ = 0;
  bool tableDone_ = false;
  long row_ = 0;
  long column_ = 0;
  long rowRepeat_ = 1;
  long cellRepeat_ = 1;
  bool inCell_ = false;
  bool typed_ = false;
  int paragraphs_ = 0;
  int skipped_ = 0;  // the depth inside an element whose text is no part of the cell's
  std::string valueType_;
  std::string text_;
  SheetCell cell_;
  std::vector<std::pair<int, SheetCell>> rowCells_;
  std::vector<Span> spans_;
};

// The typed cells of content.xml in place of what the filter gave for them.
void readTypedCells(std::string_view bytes, SheetGrid& grid) {
  orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
  orcus::zip_archive archive(&stream);
  archive.load();
  std::vector<unsigned char> content;
  if (!archive.read_file_entry("content.xml", content)) {
    throw std::runtime_error("no content.xml");
  }
  orcus::xmlns_repository repository;
  orcus::xmlns_context context = repository.create_context();
  TypedCells cells(grid);
  orcus::sax_ns_parser<TypedCells> parser(reinterpret_cast<const char*>(content.data()),
                                          content.size(), context, cells);
  parser.parse();
}

}  // namespace

ImportTable readOdsSheet(std::string_view bytes, const ImportOptions&) {
  return readWorkbook<orcus::orcus_ods, orcus::orcus_xlsx>(
      bytes, "is a zip archive but no OpenDocument spreadsheet",
      ": it is an XLSX workbook, so import it with --import xlsx",
      "cannot be read as an OpenDocument spreadsheet",
      [](std::string_view file) { return std::string(file); }, readTypedCells);
}

}  // namespace marqueon
