// --import xlsx: the first sheet of an Office Open XML workbook, read by
// liborcus, every cell as the text it shows (sheets/sheet_cells.h).
//
// liborcus's XLSX filter leaves out the texts that a workbook keeps in its
// cells (t="inlineStr", as streaming writers store them) instead of in its
// table of shared strings, as if those cells were empty. Where the first
// sheet holds such cells, they are read from its XML through liborcus's zip
// and XML parsers (the sheet found through xl/workbook.xml and its
// relationships).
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
#include "tools/import_formats.h"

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

// A sheet's cells that keep their text inline: <c r="B2" t="inlineStr"><is>
// <t>text</t> or runs <r><t>..</t></r>, without the phonetic <rPh>.
struct InlineTexts final : XmlPart {
  SheetGrid& grid;
  int row = -1;
  int column = -1;
  bool inline_ = false;
  int phonetic = 0;
  bool inText = false;
  std::string cellText;
  explicit InlineTexts(SheetGrid& cells) : grid(cells) {}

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
      inline_ = valueOf(attributes, "", "t") == "inlineStr";
      cellText.clear();
    } else if (name == "rPh") {
      ++phonetic;
    } else if (name == "t") {
      inText = inline_ && phonetic == 0;
    }
  }
  void end(std::string_view ns, std::string_view name) override {
    if (ns != kMainNs) return;
    if (name == "rPh") {
      --phonetic;
    } else if (name == "t") {
      inText = false;
    } else if (name == "c" && inline_) {
      SheetCell cell;
      cell.text = cellText;
      putCell(grid, row, column, std::move(cell));
      inline_ = false;
    }
  }
  void text(std::string_view characters) override {
    if (inText) cellText += characters;
  }
};

// The inline texts of the first sheet into the grid.
void readInlineTexts(std::string_view bytes, SheetGrid& grid) {
  orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
  orcus::zip_archive archive(&stream);
  archive.load();
  FirstSheet workbook;
  if (!workbook.parse(archive, "xl/workbook.xml") || workbook.relationship.empty()) return;
  RelationshipTarget relationships(workbook.relationship);
  if (!relationships.parse(archive, "xl/_rels/workbook.xml.rels")) return;
  std::string part = relationships.target;
  if (part.starts_with('/')) {
    part.erase(0, 1);
  } else {
    part.insert(0, "xl/");
  }
  InlineTexts texts(grid);
  texts.parse(archive, part);
}

}  // namespace

ImportTable readXlsxSheet(std::string_view bytes, const ImportOptions&) {
  return readWorkbook<orcus::orcus_xlsx, orcus::orcus_ods>(
      bytes, "is a zip archive but no XLSX workbook",
      ": it is an OpenDocument spreadsheet, so import it with --import ods",
      "cannot be read as an XLSX workbook", readInlineTexts);
}

}  // namespace marqueon
