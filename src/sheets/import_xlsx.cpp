// --import xlsx: the first sheet of an Office Open XML workbook, read by
// liborcus, every cell as the text it shows (sheets/sheet_cells.h).
//
// The package's relationships are first written as liborcus finds their
// targets (sheets/xlsx_package.h). liborcus's XLSX filter then leaves out
// some cells as if they were empty: the texts that a workbook keeps in its
// cells (t="inlineStr", as openpyxl and streaming writers store them)
// instead of in its table of shared strings, error values (t="e"), ISO dates
// (t="d") and values of a type it does not know. So the first sheet's XML is
// read again through liborcus's zip and XML parsers (the sheet found through
// xl/workbook.xml and its relationships), and each such cell is put in.
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/sax_ns_parser.hpp>
#include <orcus/xml_namespace.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "sheets/sheet_cells.h"
#include "sheets/sheet_factory.h"
#include "sheets/xlsx_package.h"
#include "tools/import_table.h"

namespace marqueon {

namespace {

constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationshipNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// What an XML part's elements and attributes say, element by element.
class XmlPart {
 public:
  struct Attribute {
    std::string_view ns;
    std::string name;
    std::string value;
  };
  using Attributes = std::vector<Attribute>;

  virtual ~XmlPart() = default;
  virtual void start(std::string_view ns, std::string_view name, const Attributes& attributes) = 0;
  virtual void end(std::string_view, std::string_view) {}
  virtual void text(std::string_view) {}

  static std::string valueOf(const Attributes& attributes, std::string_view ns,
                             std::string_view name) {
    for (const Attribute& attribute : attributes) {
      if (attribute.ns == ns && attribute.name == name) return attribute.value;
    }
    return {};
  }

  // The handler that liborcus's parser calls.
  struct Handler {
    XmlPart& part;
    Attributes attributes;

    void doctype(const orcus::sax::doctype_declaration&) {}
    void start_declaration(std::string_view) {}
    void end_declaration(std::string_view) {}
    void attribute(std::string_view, std::string_view) {}
    void attribute(const orcus::sax_ns_parser_attribute& attribute) {
      attributes.push_back(
          {nsOf(attribute.ns), std::string(attribute.name), std::string(attribute.value)});
    }
    void start_element(const orcus::sax_ns_parser_element& element) {
      part.start(nsOf(element.ns), element.name, std::exchange(attributes, {}));
    }
    void end_element(const orcus::sax_ns_parser_element& element) {
      part.end(nsOf(element.ns), element.name);
    }
    void characters(std::string_view text, bool) { part.text(text); }

    static std::string_view nsOf(orcus::xmlns_id_t ns) {
      return ns == nullptr ? std::string_view() : std::string_view(ns);
    }
  };

  // Parses the entry of the archive; false when it is not there.
  bool parse(const orcus::zip_archive& archive, std::string_view entry) {
    std::vector<unsigned char> content;
    if (!archive.read_file_entry(entry, content)) return false;
    bytes_.assign(content.begin(), content.end());
    orcus::xmlns_repository repository;
    orcus::xmlns_context context = repository.create_context();
    Handler handler{*this, {}};
    orcus::sax_ns_parser<Handler> parser(bytes_.data(), bytes_.size(), context, handler);
    parser.parse();
    return true;
  }

 private:
  std::string bytes_;
};

// xl/workbook.xml: the relationship of its first sheet.
struct FirstSheet final : XmlPart {
  std::string relationship;
  void start(std::string_view ns, std::string_view name, const Attributes& attributes) override {
    if (relationship.empty() && ns == kMainNs && name == "sheet") {
      relationship = valueOf(attributes, kRelationshipNs, "id");
    }
  }
};

// xl/_rels/workbook.xml.rels: the part that a relationship names.
struct RelationshipTarget final : XmlPart {
  std::string id;
  std::string target;
  explicit RelationshipTarget(std::string relationship) : id(std::move(relationship)) {}
  void start(std::string_view, std::string_view name, const Attributes& attributes) override {
    if (name == "Relationship" && valueOf(attributes, "", "Id") == id) {
      target = valueOf(attributes, "", "Target");
    }
  }
};

// What a sheet's XML says of each cell that liborcus's filter may lose: its
// type (t=), whether it holds a formula, its value (<v>) and, for a cell that
// keeps its text inline (t="inlineStr": <is><t>text</t> or runs <r><t>..</t>
// </r>, without the phonetic <rPh>), that text.
struct SheetXmlCell {
  CellPlace place;
  std::string type;
  bool formula = false;
  bool valued = false;  // a <v> is there
  std::string value;
  std::string text;
};

struct SheetXmlCells final : XmlPart {
  std::vector<SheetXmlCell> cells;
  int row = -1;
  int column = -1;
  bool inCell = false;
  int phonetic = 0;
  enum class In { nothing, value, text } in = In::nothing;

  void start(std::string_view ns, std::string_view name, const Attributes& attributes) override {
    if (ns != kMainNs) return;
    if (name == "row") {
      const std::optional<CellPlace> place = placeOfCell("A" + valueOf(attributes, "", "r"));
      row = place ? place->first : row + 1;
      column = -1;
    } else if (name == "c") {
      const std::optional<CellPlace> place = placeOfCell(valueOf(attributes, "", "r"));
      if (place) {
        row = place->first;
        column = place->second;
      } else {
        ++column;
      }
      cells.push_back({{row, column}, valueOf(attributes, "", "t"), false, false, {}, {}});
      inCell = true;
    } else if (!inCell) {
      return;
    } else if (name == "rPh") {
      ++phonetic;
    } else if (name == "f") {
      cells.back().formula = true;
    } else if (name == "v") {
      cells.back().valued = true;
      in = In::value;
    } else if (name == "t") {
      in = phonetic == 0 ? In::text : In::nothing;
    }
  }
  void end(std::string_view ns, std::string_view name) override {
    if (ns != kMainNs) return;
    if (name == "rPh") {
      --phonetic;
    } else if (name == "t" || name == "v") {
      in = In::nothing;
    } else if (name == "c") {
      inCell = false;
    }
  }
  void text(std::string_view characters) override {
    if (in == In::value) cells.back().value += characters;
    if (in == In::text) cells.back().text += characters;
  }
};

// A cell of the sheet's XML that the filter gave nothing for, as the import
// must take it: inline text as text, a t="str" value without its formula as
// text, an error or a date (t="e", t="d") as such, any other value as one of
// a type unknown; nullopt for a cell that holds nothing.
std::optional<SheetCell> lostCell(const SheetXmlCell& xml) {
  SheetCell cell;
  if (xml.type == "inlineStr") {
    cell.text = xml.text;
  } else if (xml.formula || !xml.valued || xml.value.empty()) {
    return std::nullopt;  // a formula comes through the filter
  } else if (xml.type == "str") {
    cell.text = xml.value;
  } else if (xml.type == "e") {
    cell.kind = SheetCell::Kind::error;
    cell.shown = xml.value;
  } else if (xml.type == "d") {
    cell.kind = SheetCell::Kind::date;
    cell.shown = xml.value;
  } else {
    cell.kind = SheetCell::Kind::unknown;
    cell.text = xml.type.empty() ? "n" : xml.type;
    cell.shown = xml.value;
  }
  return cell;
}

// The first sheet's cells that the filter loses, into the grid: every cell
// it kept stays as it gave it, but inline texts, which it reads as empty.
void readLostCells(std::string_view bytes, SheetGrid& grid) {
  orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
  orcus::zip_archive archive(&stream);
  archive.load();
  FirstSheet workbook;
  if (!workbook.parse(archive, "xl/workbook.xml") || workbook.relationship.empty()) return;
  RelationshipTarget relationships(workbook.relationship);
  if (!relationships.parse(archive, "xl/_rels/workbook.xml.rels")) return;
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < archive.get_file_entry_count(); ++i) {
    entries.emplace_back(archive.get_file_entry_name(i));
  }
  SheetXmlCells sheet;
  const std::string part = targetEntry("xl/workbook.xml", relationships.target, PartNames(entries));
  if (part.empty() || !sheet.parse(archive, part)) return;
  for (const SheetXmlCell& xml : sheet.cells) {
    const auto kept = grid.cells.find(xml.place);
    if (kept != grid.cells.end() && xml.type != "inlineStr") continue;
    if (kept != grid.cells.end() && kept->second.kind == SheetCell::Kind::formula) continue;
    if (std::optional<SheetCell> cell = lostCell(xml)) {
      putCell(grid, xml.place.first, xml.place.second, std::move(*cell));
    }
  }
}

}  // namespace

ImportTable readXlsxSheet(std::string_view bytes, const ImportOptions&) {
  return readWorkbook<orcus::orcus_xlsx, orcus::orcus_ods>(
      bytes, "is a zip archive but no XLSX workbook",
      ": it is an OpenDocument spreadsheet, so import it with --import ods",
      "cannot be read as an XLSX workbook", resolvedXlsxPackage, readLostCells);
}

}  // namespace marqueon
