/*
 * Rewrites the relationship and content-type parts of an XLSX archive so that their names match
 * the archive's entries, and hands the bytes back unchanged when they already do.
 * resolvedXlsxPackage drives it: it lists the entry names into a PartNames, unpacks each part, and
 * parses only the .rels parts and [Content_Types].xml into flat element lists. resolveTargets and
 * nameWorkbook edit those lists in place and report whether they changed anything; only then does
 * partXml write the part again. One changed part is enough for packed to build a whole new
 * archive, with the other parts' content carried over.
 */
#include "sheets/xlsx_package.h"

#include <zip.h>
#include <orcus/sax_ns_parser.hpp>
#include <orcus/xml_namespace.hpp>
#include <orcus/xml_writer.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "sheets/memory_zip.h"

namespace marqueon {

namespace {

// Each namespace serves twice, to pick the elements that are read and to write the new root, so a
// rewritten part stays in the namespace it was read from.
constexpr std::string_view kRelationshipsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kContentTypesNs =
    "http://schemas.openxmlformats.org/package/2006/content-types";

// The folder of a part name, with its "/": "xl/" of "xl/workbook.xml".
std::string_view folderOf(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
}

// Empty segments are kept: "xl/worksheets/" gives "xl", "worksheets" and "", and an empty path
// gives one empty segment. The result therefore has at least one element, which relativeTarget
// relies on when it drops the last one.
std::vector<std::string> segmentsOf(std::string_view path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    segments.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// The value of a hex digit in either case, or -1, which unescaped takes as the sign that a "%"
// starts no escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A part name's %-escapes as the bytes they stand for.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands. "%20" becomes 2 * 16 + 0 = 32, a
    // space, and the index then skips the two digits.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Only A to Z are changed, whatever the locale, so the bytes of a UTF-8 name beyond ASCII must
// match exactly.
std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return folded(a) == folded(b);
}

// A child of the root of a .rels part or of [Content_Types].xml: its name
// and its attributes (all without a namespace), in their order.
struct PackageElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;

  // The pointer leads into the attributes, so resolveTargets can change a value in place; adding
  // an attribute may invalidate it.
  std::string* find(std::string_view attribute) {
    for (auto& [key, value] : attributes) {
      if (key == attribute) return &value;
    }
    return nullptr;
  }
  // A copy, and empty for a missing attribute, so callers cannot tell a missing one from an empty
  // one.
  std::string value(std::string_view attribute) {
    const std::string* found = find(attribute);
    return found == nullptr ? std::string() : *found;
  }
};

// The elements in one namespace of such a part.
class PackageElements {
 public:
  explicit PackageElements(std::string_view ns) : ns_(ns) {}
  std::vector<PackageElement> elements;

  void doctype(const orcus::sax::doctype_declaration&) {}
  void start_declaration(std::string_view) {}
  void end_declaration(std::string_view) {}
  void attribute(std::string_view, std::string_view) {}
  // The parser reports an element's attributes before the element itself, so they gather in
  // current_ until start_element takes them.
  void attribute(const orcus::sax_ns_parser_attribute& attribute) {
    if (attribute.ns != nullptr && *attribute.ns != '\0') return;
    current_.attributes.emplace_back(attribute.name, attribute.value);
  }
  void start_element(const orcus::sax_ns_parser_element& element) {
    // Emptied for every element, also one that is not kept, or its attributes would pass to the
    // next element.
    PackageElement read = std::exchange(current_, {});
    read.name = element.name;
    // Elements of another namespace are neither counted nor kept. The first one in the namespace
    // is the root and is left out.
    if (element.ns != nullptr && std::string_view(element.ns) == ns_ && ++depth_ > 1) {
      elements.push_back(std::move(read));
    }
  }
  void end_element(const orcus::sax_ns_parser_element&) {}
  void characters(std::string_view, bool) {}

 private:
  std::string_view ns_;
  // Counts the elements started in the namespace and never goes down, so an element nested deeper
  // than the root's children would be listed too, as one more entry of the flat list.
  int depth_ = 0;  // the root comes first
  PackageElement current_;
};

// Names and values are copied into strings, so the list outlives the content it was parsed from.
// Text between the elements is not kept, and malformed XML leaves as the parser's exception.
std::vector<PackageElement> elementsOf(const std::vector<unsigned char>& content,
                                       std::string_view ns) {
  orcus::xmlns_repository repository;
  orcus::xmlns_context context = repository.create_context();
  PackageElements list(ns);
  orcus::sax_ns_parser<PackageElements> parser(reinterpret_cast<const char*>(content.data()),
                                               content.size(), context, list);
  parser.parse();
  return std::move(list.elements);
}

// An attribute's value as XML writes it: liborcus's writer puts it as given.
std::string escaped(std::string_view value) {
  // Each character is looked at once, so the "&" of an entity just written is not escaped again:
  // "a&b" becomes "a&amp;b".
  std::string out;
  for (char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The part anew: the root in the namespace, with the elements, after the
// declaration that liborcus's writer begins with.
std::vector<unsigned char> partXml(std::string_view root, std::string_view ns,
                                   const std::vector<PackageElement>& elements) {
  std::ostringstream out;
  {
    orcus::xmlns_repository repository;
    orcus::xml_writer writer(repository, out);
    // The empty alias makes this the default namespace, so the elements are written without a
    // prefix.
    const orcus::xmlns_id_t id = writer.add_namespace("", ns);
    // The element is closed when the scope is destroyed. The surrounding block ends before
    // out.str() is read, so the root's end tag is in the text.
    const auto scope = writer.push_element_scope({id, root});
    for (const PackageElement& element : elements) {
      for (const auto& [key, value] : element.attributes) {
        // The writer holds attributes for the next element pushed, so they have to be added before
        // it.
        writer.add_attribute({orcus::XMLNS_UNKNOWN_ID, key}, escaped(value));
      }
      // The returned scope is dropped at once, which closes the element and makes the next one its
      // sibling, not its child.
      writer.push_element_scope({id, element.name});
    }
  }
  const std::string xml = out.str();
  return {xml.begin(), xml.end()};
}

// The relationships of the part `source` with every target relative and
// spelled as its entry; false when each already was.
bool resolveTargets(std::vector<PackageElement>& relationships, std::string_view source,
                    const PartNames& entries) {
  bool rewritten = false;
  for (PackageElement& relationship : relationships) {
    std::string* target = relationship.find("Target");
    // An external target is an address outside the package and matches no entry, so it must not be
    // resolved as a path.
    if (target == nullptr || relationship.value("TargetMode") == "External") continue;
    const std::string entry = targetEntry(source, *target, entries);
    // A target that names no entry is left as the file has it.
    if (entry.empty()) continue;
    std::string relative = relativeTarget(source, entry);
    // For the source "xl/workbook.xml", "/xl/worksheets/Sheet1.xml" may resolve to the entry
    // "xl/worksheets/sheet1.xml" and become "worksheets/sheet1.xml". A target already in that form
    // does not count as a change.
    if (relative == *target) continue;
    *target = std::move(relative);
    rewritten = true;
  }
  return rewritten;
}

// The content types with the workbook part "/xl/workbook.xml" named by an
// override of its own, spelled so, as liborcus looks for it (the format
// also lets an override spell it in another case, or a default give the
// type of every part with its extension); false when it already is.
bool nameWorkbook(std::vector<PackageElement>& types) {
  constexpr std::string_view kWorkbook = "/xl/workbook.xml";
  constexpr std::string_view kMainType =
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
  std::string type;
  for (PackageElement& element : types) {
    if (element.name == "Override" && unescaped(element.value("PartName")) == kWorkbook) {
      return false;
    }
  }
  // The misspelled override is taken out so that the part does not end up with two. The loop must
  // stop after the erase, which invalidates its iterator.
  for (auto it = types.begin(); it != types.end(); ++it) {
    if (it->name == "Override" && sameIgnoringCase(unescaped(it->value("PartName")), kWorkbook)) {
      type = it->value("ContentType");
      types.erase(it);
      break;
    }
  }
  for (PackageElement& element : types) {
    // The default counts only when no override gave a type, since an override takes precedence
    // over it.
    if (type.empty() && element.name == "Default" &&
        sameIgnoringCase(element.value("Extension"), "xml")) {
      type = element.value("ContentType");
    }
  }
  // The list may have lost its override by now, but on false the caller throws the list away and
  // keeps the part's own bytes.
  if (type != kMainType) return false;
  types.push_back({"Override", {{"PartName", std::string(kWorkbook)}, {"ContentType", type}}});
  return true;
}

// The part whose relationships a .rels entry holds ("xl/_rels/workbook.xml.rels"
// those of "xl/workbook.xml", "_rels/.rels" those of the package); nullopt
// for any other entry.
std::optional<std::string> sourceOfRelationships(std::string_view entry) {
  if (!entry.ends_with(".rels")) return std::nullopt;
  const std::string_view folder = folderOf(entry);
  // The folder must be named "_rels" in full: in "my_rels/" the character before the last six is
  // "y", not "/", and the entry is refused.
  if (!folder.ends_with("_rels/") || (folder.size() > 6 && folder[folder.size() - 7] != '/')) {
    return std::nullopt;
  }
  // The last "/" comes before ".rels", so at least those five characters follow the folder and the
  // length cannot go below zero. "_rels/.rels" leaves an empty name and so an empty source, the
  // package's root.
  const std::string_view name = entry.substr(folder.size(), entry.size() - folder.size() - 5);
  return std::string(folder.substr(0, folder.size() - 6)) + std::string(name);
}

// A zip archive of the entries, in their order, each with its content.
std::string packed(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& entries) {
  MemoryZip file;
  const zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, file.functions());
  if (zip == nullptr) throw std::runtime_error("the workbook could not be packed again");
  bool written = true;
  for (const auto& [name, content] : entries) {
    zip_fileinfo info{};
    // After the first failure nothing more is written, but the loop runs out so that the archive
    // is still closed below.
    written =
        written &&
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              1, 0) == ZIP_OK &&
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK &&
        zipCloseFileInZip(zip) == ZIP_OK;
  }
  // zipClose stands first so that it runs whether or not the entries were written. It also writes
  // the archive's directory, so the bytes are taken only after it.
  if (zipClose(zip, nullptr) != ZIP_OK || !written) {
    throw std::runtime_error("the workbook could not be packed again");
  }
  return file.take();
}

}  // namespace

PartNames::PartNames(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    exact_.insert(entry);
    // emplace keeps the first of several entries that differ only in case; the others are still
    // found by their exact spelling.
    byFolded_.emplace(folded(entry), entry);
  }
}

std::string PartNames::find(const std::string& name) const {
  if (exact_.contains(name)) return name;
  const auto found = byFolded_.find(folded(name));
  return found == byFolded_.end() ? std::string() : found->second;
}

std::string targetEntry(std::string_view source, std::string_view target,
                        const PartNames& entries) {
  // Unescaping comes before the split, so an escaped "/" or ".." acts as a plain one. The joined
  // string is a temporary that lasts until the end of this statement, by which time unescaped has
  // made its copy.
  const std::string path =
      unescaped(target.starts_with('/') ? target.substr(1)
                                        : std::string(folderOf(source)) + std::string(target));
  std::vector<std::string> resolved;
  for (std::string& segment : segmentsOf(path)) {
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // A path that climbs above the package's root names no entry.
      if (resolved.empty()) return {};
      resolved.pop_back();
      continue;
    }
    resolved.push_back(std::move(segment));
  }
  std::string name;
  for (const std::string& segment : resolved) name += (name.empty() ? "" : "/") + segment;
  return entries.find(name);
}

std::string relativeTarget(std::string_view source, std::string_view entry) {
  // From "xl/worksheets/sheet1.xml" to "xl/media/image1.png" the folders share "xl"; one folder
  // remains to leave, which gives "../", and then "media/image1.png" follows.
  std::vector<std::string> from = segmentsOf(folderOf(source));
  from.pop_back();  // the empty name after the folder's last "/"
  const std::vector<std::string> to = segmentsOf(entry);
  // The entry's last segment is its file name and is never counted as shared, so the path does not
  // come out empty.
  std::size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string path;
  for (std::size_t k = common; k < from.size(); ++k) path += "../";
  for (std::size_t k = common; k < to.size(); ++k) path += (k > common ? "/" : "") + to[k];
  return path;
}

std::string resolvedXlsxPackage(std::string_view bytes) {
  orcus::zip_archive_stream_blob stream(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
  orcus::zip_archive archive(&stream);
  archive.load();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < archive.get_file_entry_count(); ++i) {
    names.emplace_back(archive.get_file_entry_name(i));
  }
  // Built from all the names before any part is read, because a relationship may name an entry
  // that comes later in the archive.
  const PartNames parts(names);
  std::vector<std::pair<std::string, std::vector<unsigned char>>> entries;
  bool changed = false;
  for (const std::string& name : names) {
    if (name.ends_with('/')) continue;  // a folder
    std::vector<unsigned char> content;
    if (!archive.read_file_entry(name, content)) {
      throw std::runtime_error("a part of the archive cannot be unpacked");
    }
    // liborcus ends what it unpacks with a NUL of its own, for its parsers.
    if (!content.empty() && content.back() == 0) content.pop_back();
    if (const std::optional<std::string> source = sourceOfRelationships(name)) {
      std::vector<PackageElement> relationships = elementsOf(content, kRelationshipsNs);
      if (resolveTargets(relationships, *source, parts)) {
        content = partXml("Relationships", kRelationshipsNs, relationships);
        changed = true;
      }
    } else if (name == "[Content_Types].xml") {
      std::vector<PackageElement> types = elementsOf(content, kContentTypesNs);
      if (nameWorkbook(types)) {
        content = partXml("Types", kContentTypesNs, types);
        changed = true;
      }
    }
    entries.emplace_back(name, std::move(content));
  }
  // Without a change the unpacked parts are dropped and the caller gets a copy of the original
  // archive, not a repacked one.
  return changed ? packed(entries) : std::string(bytes);
}

}  // namespace marqueon
