// Hostile files through the real program: workbooks and JSON built to cost
// the reader without bound, to end the run by a signal or to read as other
// cells than they hold. Each is refused in one line with exit code 1,
// nothing on standard output, the program and its reader within 256 MiB at
// their peak, and the drive and the state folder as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/library_files.h"
#include "support/library_records.h"
#include "support/scenario.h"
#include "support/zip_archive.h"

// Builds import files part by part, runs the program on them in a child process and checks what it
// leaves behind. The XML helpers make the parts, zipOf packs them, and a Hostile pairs the maker
// of a file with the refusal expected for it. Both tests hand the file's path to runProgram, which
// returns the exit status, the two outputs and the peak as a Ran. The first test imports the same
// parts unspoiled, so that a refusal in the second comes from what was spoiled and not from the
// helpers. The hostile cases share one folder and run in turn against one snapshot of it.
extern char** environ;

namespace marqueon {
namespace {

namespace fs = std::filesystem;
using testing::collectionFile;
using testing::readBytes;
using testing::recordOf;
using testing::writeBytes;
using testing::zipOf;

// In KiB because that is the unit of GNU time's %M: 256 * 1024 = 262144 KiB are 256 MiB. The peak
// has to stay below this figure, not at it.
constexpr long kBudgetKiB = 256 * 1024;

// The status is the raw value from waitpid, to be taken apart with WIFEXITED and WEXITSTATUS, and
// it is that of GNU time, which passes on the program's exit code. When fork fails the defaults
// come back, after an expectation has already failed.
struct Ran {
  int status = 0;
  std::string out;
  std::string err;
  long peakKiB = 0;  // the program's and its reader's peak resident size
};

// The program with `words`, its data and state in `folder`, its input empty.
Ran runProgram(const fs::path& folder, const std::vector<std::string>& words) {
  // GNU time starts the program as a child of a small process and writes
  // its peak, the reader's included: a program started from this process
  // counts this process's own size into its peak.
  const fs::path peak = folder / "peak";
  // With -o the peak goes to a file of its own. On standard error it would mix with the program's
  // message, which the tests compare to the last byte.
  std::vector<std::string> arguments = {"/usr/bin/time", "-f", "%M", "-o", peak.string(),
                                        MARQUEON_PROGRAM};
  arguments.insert(arguments.end(), words.begin(), words.end());
  // The pointers lead into the strings of `arguments`, so that vector must not change from here
  // until execve. execve finds the end of the list by the null pointer.
  std::vector<char*> argv;
  for (std::string& word : arguments) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The environment is built anew instead of inherited, so settings of the person running the
  // tests do not reach the program. Data and state lie in the test's folder, where filesUnder can
  // compare them.
  std::vector<std::string> variables = {
      "MARQUEON_DATA=" + (folder / "data").string(), "MARQUEON_SOUND=silent",
      "HOME=" + (folder / "home").string(), "XDG_STATE_HOME=" + (folder / "state").string(),
      "PATH=/usr/bin:/bin"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // The sanitizers' settings of the test run hold for the program too.
    if (std::string_view(*variable).find("SAN_OPTIONS=") != std::string_view::npos) {
      // One search finds ASAN_OPTIONS, UBSAN_OPTIONS and their like, since these names all end in
      // SAN_OPTIONS. The entry is copied whole, name and value.
      variables.emplace_back(*variable);
    }
  }
  // Taken after the last variable is added: a growing vector moves its strings, and pointers taken
  // earlier would lead nowhere.
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const std::string out = (folder / "out").string();
  const std::string err = (folder / "err").string();
  Ran ran;
  // Strings and pointer lists are ready before the fork, so the child has nothing to allocate. It
  // opens its three streams, puts them in place and becomes GNU time.
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int toOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int toErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit leaves without flushing buffers or running exit handlers copied from the test process,
    // which would print its pending output twice. The codes 126 and 127 lie below 128, so they are
    // not taken for a signal, and they fail the comparison with the expected exit code.
    if (in < 0 || toOut < 0 || toErr < 0) _exit(126);
    dup2(in, 0);
    dup2(toOut, 1);
    dup2(toErr, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  EXPECT_GT(child, 0) << "cannot start " << argv[0];
  if (child <= 0) return ran;
  // A signal can interrupt the wait with EINTR before the child has ended. Without the loop the
  // outputs might be read while they are still being written.
  while (waitpid(child, &ran.status, 0) < 0 && errno == EINTR) {
  }
  // Read once the child is gone, so the files are complete. O_TRUNC empties them at the start of a
  // run, which lets runs in one folder use the same names.
  ran.out = readBytes(out);
  ran.err = readBytes(err);
  // The last line; a line before it tells an exit code other than 0.
  const std::string peakLines = readBytes(peak);
  // The search starts at size - 2 to step over the newline that ends the file. In "Command exited
  // with non-zero status 1\n24000\n" it finds the newline after the 1, and the number starts
  // behind it. A file of one line gives npos and is read from its start; from an empty file stol
  // throws.
  const std::size_t lastLine = peakLines.find_last_of('\n', peakLines.size() - 2);
  ran.peakKiB = std::stol(peakLines.substr(lastLine == std::string::npos ? 0 : lastLine + 1));
  return ran;
}

// Every file under the folder with its bytes.
std::map<fs::path, std::string> filesUnder(const fs::path& folder) {
  // Keyed by path, so comparing two maps with == shows an added, a removed and a changed file
  // alike. Directories are not entered: a new empty one does not count as a change, and a missing
  // folder equals an empty one.
  std::map<fs::path, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path()] = readBytes(entry.path());
  }
  return files;
}

// The parts of an XLSX workbook of one sheet and its shared strings.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Both texts go in as they are, unescaped, which lets a case pass broken markup. `after` lands
// behind the cell data, the place for merged cells.
std::string sheetXml(const std::string& rows, const std::string& after = "") {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMain +
         "\"><sheetData>" + rows + "</sheetData>" + after + "</worksheet>";
}

// A text's position in the list is the index by which cells name it. The texts are not escaped, so
// "&#x110000;" reaches the reader as a character reference and not as plain letters.
std::string stringsXml(const std::vector<std::string>& texts) {
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMain +
                    "\" count=\"" + std::to_string(texts.size()) + "\">";
  for (const std::string& text : texts) xml += "<si><t>" + text + "</t></si>";
  return xml + "</sst>";
}

// Cells with t="s" hold indexes into kStrings: 0 is "tape", 1 "title" and 2 "Jaws", so the two
// constants must change together. A2 has no type and is the number 1, which the dry run lists as
// tape 001.
const std::string kHeaderAndJaws =
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c></row>";
// Three texts, hence the "not one of its 3" in the refusals; the valid indexes are 0 to 2.
const std::vector<std::string> kStrings = {"tape", "title", "Jaws"};

// Gives the parts as pairs of name in the archive and bytes, ready for zipOf. A caller replaces
// the one part it wants to spoil and keeps the defaults for the others; empty `styles` means a
// workbook without a styles part.
std::vector<std::pair<std::string, std::string>> xlsxParts(
    const std::string& sheet, const std::string& strings = stringsXml(kStrings),
    const std::string& styles = "") {
  // The list declares the styles part in any case, while the part and its relationship are added
  // only when `styles` is given.
  const std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>";
  const std::string relationships =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      relationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  const std::string workbook =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kMain +
      "\" xmlns:r=\"" + relationships +
      "\"><sheets><sheet name=\"Movies\" sheetId=\"1\" r:id=\"rId1\"/>"
      "</sheets></workbook>";
  // rId1 is the id by which the sheet in the workbook part is named, so the two must agree. The
  // targets are relative to xl/, the folder of the workbook part.
  std::string workbookRels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
      "<Relationship Id=\"rId2\" Type=\"" + relationships +
      "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  if (!styles.empty()) {
    workbookRels +=
        "<Relationship Id=\"rId3\" Type=\"" + relationships + "/styles\" Target=\"styles.xml\"/>";
  }
  workbookRels += "</Relationships>";
  std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml", types},      {"_rels/.rels", rels},
      {"xl/workbook.xml", workbook},       {"xl/_rels/workbook.xml.rels", workbookRels},
      {"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", strings}};
  if (!styles.empty()) parts.emplace_back("xl/styles.xml", styles);
  return parts;
}

// The parts of an ODS file of one table.
std::string contentXml(const std::string& rows, const std::string& styles = "") {
  // Rows and styles go in unescaped. The styles stand before the body, as OpenDocument orders
  // them, and their element is left out altogether when there are none.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">" +
         (styles.empty() ? ""
                         : "<office:automatic-styles>" + styles + "</office:automatic-styles>") +
         "<office:body><office:spreadsheet><table:table table:name=\"Movies\">" + rows +
         "</table:table></office:spreadsheet></office:body></office:document-content>";
}

// The attributes follow the value type directly, so they must begin with a blank, as "
// table:number-columns-spanned=\"2\"" does. The text is taken as XML and may hold elements or
// references.
std::string textCell(const std::string& text, const std::string& attributes = "") {
  return "<table:table-cell office:value-type=\"string\"" + attributes + "><text:p>" + text +
         "</text:p></table:table-cell>";
}

// Here the tape is the text "001", where the XLSX sheet has the number 1. Both must list as "001
// Jaws", so one expected output serves both formats.
const std::string kOdsRows = "<table:table-row>" + textCell("tape") + textCell("title") +
                             "</table:table-row><table:table-row>" + textCell("001") +
                             textCell("Jaws") + "</table:table-row>";

// Empty content leaves content.xml out of the archive though the manifest still names it.
// `manifestInside` goes into the manifest's entry for content.xml, the place where OpenDocument
// records that a part is encrypted.
std::vector<std::pair<std::string, std::string>> odsParts(const std::string& content,
                                                          const std::string& manifestInside = "") {
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">" +
      manifestInside + "</manifest:file-entry></manifest:manifest>";
  std::vector<std::pair<std::string, std::string>> parts = {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
      {"META-INF/manifest.xml", manifest}};
  if (!content.empty()) parts.emplace_back("content.xml", content);
  return parts;
}

// Reserves the full length first, as some results run to many megabytes: a million times the 23
// bytes of a blanks element is 23 million bytes.
std::string repeated(const std::string& text, std::size_t times) {
  std::string all;
  all.reserve(text.size() * times);
  for (std::size_t k = 0; k < times; ++k) all += text;
  return all;
}

// The archive with a zip64 end record whose directory is not the one the
// classic record names, as one that shows a small directory to one reader
// and a large one to another.
std::string withDisagreeingZip64Record(const std::string& zip) {
  // The classic end record is 22 bytes long when the archive has no comment, and zipOf closes its
  // archives without one. The zip64 record and its locator are put in between the directory and
  // this record.
  const std::string classic = zip.substr(zip.size() - 22);
  std::string bytes = zip.substr(0, zip.size() - 22);
  // Writes the lowest byte first, the byte order of zip: put(46, 8) gives 2E and seven zero bytes.
  const auto put = [&](std::uint64_t value, int size) {
    for (int k = 0; k < size; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  // Offset at which the zip64 record begins; the locator needs it further down.
  const std::uint64_t record = bytes.size();
  // The low byte of the classic record's total of entries, enough for archives of up to 255
  // entries.
  const std::uint64_t entries = static_cast<unsigned char>(classic[10]);
  bytes += "PK\x06\x06";
  // The bytes that follow this field: two of 2, two of 4 and four of 8 make 44. With the signature
  // and this field itself the record takes 56.
  put(44, 8);
  put(45, 2);
  put(45, 2);
  put(0, 4);
  put(0, 4);
  // The counts agree with the classic record, so the two records differ in the directory's size
  // and offset alone.
  put(entries, 8);
  put(entries, 8);
  put(46, 8);  // one entry's directory, at the start of the file
  put(0, 8);
  // The locator takes 4 + 4 + 8 + 4 = 20 bytes and must stand directly before the classic record,
  // where readers look for it.
  bytes += "PK\x06\x07";
  put(0, 4);
  put(record, 8);
  put(1, 4);
  return bytes + classic;
}

// An archive whose one entry is encrypted with the zip format's password.
std::string passwordZip(const fs::path& file) {
  zipFile zip = zipOpen(file.c_str(), APPEND_STATUS_CREATE);
  const std::string bytes = sheetXml(kHeaderAndJaws);
  // The zip password scheme puts check bytes from the CRC of the plain bytes ahead of the data, so
  // the CRC has to be known before anything is written. Negative window bits ask for raw deflate
  // without a zlib header, the form zip stores.
  zipOpenNewFileInZip3(
      zip, "xl/worksheets/sheet1.xml", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0,
      -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, "secret",
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
  zipCloseFileInZip(zip);
  zipClose(zip, nullptr);
  return readBytes(file);
}

// What an office suite writes for a workbook it encrypts: a compound file
// (its signature) holding the streams EncryptionInfo and EncryptedPackage.
std::string encryptedPackage() {
  std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  // The header of a compound file takes 512 bytes; apart from the signature it is left zero here.
  bytes.resize(512, '\0');
  for (const char* name : {"EncryptionInfo", "EncryptedPackage"}) {
    std::string entry;
    // Names in a compound file are UTF-16 with the low byte first, so a zero byte follows each
    // letter: "E" becomes 45 00. An entry of its directory is 128 bytes long.
    for (const char* c = name; *c != '\0'; ++c) entry += std::string(1, *c) + '\0';
    entry.resize(128, '\0');
    bytes += entry;
  }
  // Signature, header and two entries make 512 + 2 * 128 = 768 bytes; zeros fill the rest. There
  // are no streams behind the names.
  bytes.resize(4096, '\0');
  return bytes;
}

// Many number formats, the cells' the last of them ("0"): each cell looked
// up through the whole table costs the cells times the formats.
std::string manyFormatsStyles(int formats) {
  // The ids start at 164, where a workbook's own formats begin after the built-in ones; 20000
  // formats take 164 to 20163.
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"") +
                    kMain + "\"><numFmts count=\"" + std::to_string(formats) + "\">";
  for (int k = 0; k < formats; ++k) {
    // Each format but the last carries its own number as quoted text, so no two are alike: for k =
    // 5 the code is 0;"5".
    xml += "<numFmt numFmtId=\"" + std::to_string(164 + k) + "\" formatCode=\"0" +
           (k == formats - 1 ? "" : ";&quot;" + std::to_string(k) + "&quot;") + "\"/>";
  }
  // Cell style 0 is the plain one and style 1 uses the last format; the s="1" of manyNumberCells
  // picks the latter.
  return xml + "</numFmts><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"" +
         std::to_string(164 + formats - 1) + "\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
}

// `rows` is the number of the last row, and counting starts at 2: 600 and 64 give 599 * 64 = 38336
// cells. Searching 20000 formats for each would take some 767 million steps. Both figures stay
// within row 2000 and column BL, so size is no ground for refusal, and the missing first row
// leaves no header.
std::string manyNumberCells(int rows, int columns) {
  std::string xml;
  for (int r = 2; r <= rows; ++r) {
    xml += "<row r=\"" + std::to_string(r) + "\">";
    for (int c = 0; c < columns; ++c) xml += "<c s=\"1\"><v>7</v></c>";
    xml += "</row>";
  }
  return xml;
}

struct Hostile {
  std::string name;    // the file's name in the test's folder
  std::string format;  // --import FORMAT
  using Make = std::function<std::string(const fs::path&)>;
  // Has to leave the finished file at the path it is given: the test calls it for that and drops
  // the returned bytes.
  Make bytes;
  std::string refusal;  // after the file's name
};

class BoundedImportTest : public ::testing::Test {
 protected:
  // googletest makes a new fixture for each test, so each starts with its own folder, two movies
  // held and room for 50. The dry run's expected output quotes both numbers.
  BoundedImportTest() {
    writeBytes(folder() / "data" / "A" / "MTOT.MAX", numberLine(50));
    writeBytes(folder() / "data" / "A" / "MOVIES.TPK",
               collectionFile({recordOf("100", "Held"), recordOf("101", "Kept")}));
    fs::create_directories(folder() / "home");
    fs::create_directories(folder() / "state");
  }
  fs::path folder() const { return temporary.path(); }

  testing::TemporaryFolder temporary;
};

TEST_F(BoundedImportTest, TheWellFormedFilesOfTheTableImport) {
  // The files the hostile ones are made from, as they are: read in full.
  const fs::path xlsx = folder() / "plain.xlsx";
  zipOf(xlsx, xlsxParts(sheetXml(kHeaderAndJaws)));
  const fs::path ods = folder() / "plain.ods";
  zipOf(ods, odsParts(contentXml(kOdsRows)));
  for (const auto& [format, file] : {std::pair{"xlsx", xlsx}, std::pair{"ods", ods}}) {
    // --dry-run leaves the drive as it was, so the second format also finds 2 movies held.
    const Ran ran = runProgram(folder(), {"--import", format, file.string(), "--dry-run"});
    EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << format << ": " << ran.err;
    EXPECT_EQ(ran.out,
              "001  Jaws\n1 movie would be added to drive A: (2 held, capacity 50); nothing "
              "written\n")
        << format;
  }
}

// A file made of the parts given.
Hostile::Make zipped(std::vector<std::pair<std::string, std::string>> parts) {
  // The closure keeps its own copy of the parts, since the archive is made when the test reaches
  // the case, long after the caller's list is gone.
  return [parts](const fs::path& file) { return zipOf(file, parts); };
}

// A workbook whose first cell names the shared string `index`.
Hostile::Make sharedIndex(const std::string& index) {
  // The index is put in as text, so it can be a fraction, a word or a number too large for 64
  // bits. The strings are the default three.
  return zipped(
      xlsxParts(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + index + "</v></c></row>")));
}

// An ODS file whose one cell holds the text's XML.
Hostile::Make odsText(const std::string& text) {
  // The text goes in as XML: a million blanks elements of 1000 each stand for a thousand million
  // characters in a file that deflates to very little.
  return [text](const fs::path& file) {
    return zipOf(file,
                 odsParts(contentXml("<table:table-row>" + textCell(text) + "</table:table-row>")));
  };
}

// Column BL is the 64th (2 * 26 + 12). The wording is shared by the refusals of formulas, merged
// cells and values that reach too far.
const std::string kBeyond =
    "beyond row 2000 or column BL, more than a collection of 999 movies fills";

// The workbooks of the attacks on the XLSX reader, each with its refusal.
std::vector<Hostile> hostileWorkbooks() {
  // The good sheet, for cases that spoil another part, the archive around it or its end. Where a
  // case spoils the sheet, the other parts stay good, so that one refusal alone fits.
  const std::string xlsxSheet = sheetXml(kHeaderAndJaws);
  return {
      {"zip64.xlsx", "xlsx",
       [xlsxSheet](const fs::path& file) {
         // zipOf writes the good archive to the path and reads it back before writeBytes replaces
         // it with the altered bytes.
         writeBytes(file, withDisagreeingZip64Record(zipOf(file, xlsxParts(xlsxSheet))));
         return readBytes(file);
       },
       "is a damaged zip archive: its two end records name different directories"},
      {"array.xlsx", "xlsx",
       zipped(xlsxParts(sheetXml("<row r=\"2\"><c r=\"A2\"><f t=\"array\" ref=\"A2:XFD8000\">1</f>"
                                 "<v>1</v></c></row>"))),
       "holds a formula over A2:XFD8000 " + kBeyond},
      {"merged.xlsx", "xlsx",
       zipped(xlsxParts(sheetXml(kHeaderAndJaws,
                                 "<mergeCells count=\"1\"><mergeCell "
                                 "ref=\"A3:XFD1048576\"/></mergeCells>"))),
       "holds merged cells over A3:XFD1048576 " + kBeyond},
      {"beyond_unicode.xlsx", "xlsx",
       zipped(xlsxParts(xlsxSheet, stringsXml({"&#x110000;", "title", "Jaws"}))),
       "is a malformed file: xl/sharedStrings.xml holds the character reference \"&#x110000;\", "
       "which names no character"},
      {"negative_reference.xlsx", "xlsx",
       zipped(xlsxParts(
           sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&#-1;</t></is></c></row>"))),
       "is a malformed file: xl/worksheets/sheet1.xml holds the character reference \"&#-1;\", "
       "which names no character"},
      {"surrogate.xlsx", "xlsx", zipped(xlsxParts(xlsxSheet, stringsXml({"&#xD800;", "title"}))),
       "is a malformed file: xl/sharedStrings.xml holds the character reference \"&#xD800;\", "
       "which names no character"},
      {"empty_reference.xlsx", "xlsx", zipped(xlsxParts(xlsxSheet, stringsXml({"&#;", "title"}))),
       "is a malformed file: xl/sharedStrings.xml holds the character reference \"&#;\", which "
       "names no character"},
      {"entity.xlsx", "xlsx", zipped(xlsxParts(xlsxSheet, stringsXml({"&nbsp;", "title"}))),
       "is a malformed file: xl/sharedStrings.xml holds the entity \"&nbsp;\", which XML does not "
       "define"},
      {"fraction_index.xlsx", "xlsx", sharedIndex("1.5"),
       "is a malformed file: xl/worksheets/sheet1.xml names the shared string \"1.5\", which is "
       "not one of its 3"},
      {"exponent_index.xlsx", "xlsx", sharedIndex("1e300"),
       "is a malformed file: xl/worksheets/sheet1.xml names the shared string \"1e300\", which is "
       "not one of its 3"},
      {"word_index.xlsx", "xlsx", sharedIndex("abc"),
       "is a malformed file: xl/worksheets/sheet1.xml names the shared string \"abc\", which is "
       "not one of its 3"},
      {"huge_index.xlsx", "xlsx", sharedIndex("18446744073709551616"),
       "is a malformed file: xl/worksheets/sheet1.xml names the shared string "
       "\"18446744073709551616\", which is not one of its 3"},
      {"index_past_end.xlsx", "xlsx", sharedIndex("3"),
       "is a malformed file: xl/worksheets/sheet1.xml names the shared string \"3\", which is not "
       "one of its 3"},
      {"deep.xlsx", "xlsx", zipped(xlsxParts(sheetXml(repeated("<a>", 200000)))),
       "is a malformed file: xl/worksheets/sheet1.xml nests its elements more than 256 deep"},
      {"formats.xlsx", "xlsx",
       zipped(xlsxParts(sheetXml(manyNumberCells(600, 64)), stringsXml(kStrings),
                        manyFormatsStyles(20000))),
       "holds no header row; nothing added"},
      {"short_zip64.xlsx", "xlsx",
       [](const fs::path& file) {
         // Both end records' signatures in fewer bytes than a zip64 record
         // takes, the locator naming a record past the end.
         writeBytes(file, std::string("PK\x06\x07", 4) + std::string(4, '\0') + "\x64" +
                              std::string(11, '\0') + std::string("PK\x05\x06", 4) +
                              std::string(18, '\0'));
         // The file is 20 + 22 = 42 bytes, less than the 56 of a zip64 end record, and the
         // locator's offset 0x64 is 100, past the end. A reader that subtracts or seeks without
         // comparing sizes first would leave the file's bounds.
         return readBytes(file);
       },
       "is a damaged zip archive"},
      {"reversed_range.xlsx", "xlsx",
       zipped(xlsxParts(sheetXml("<row r=\"2\"><c r=\"A2\"><f t=\"array\" ref=\"B4:B3\">1</f>"
                                 "<v>1</v></c></row>"))),
       "is a malformed file: xl/worksheets/sheet1.xml names the range \"B4:B3\", which is none"},
      {"cut_short.xlsx", "xlsx",
       zipped(xlsxParts(xlsxSheet.substr(0, xlsxSheet.find("t=\"s\"") + 3))),
       "is a malformed file: xl/worksheets/sheet1.xml ends in the middle of its XML"},
      {"password.xlsx", "xlsx", passwordZip, "is protected by a password: save it without one"},
      {"encrypted.xlsx", "xlsx",
       [](const fs::path& file) {
         // This is no zip archive, yet the refusal expected is that of password.xlsx, so the
         // compound file has to be recognised before it is judged as a damaged archive.
         writeBytes(file, encryptedPackage());
         return readBytes(file);
       },
       "is protected by a password: save it without one"},
  };
}

// The ODS files and the JSON of the attacks on their readers.
std::vector<Hostile> hostileSheetsAndJson() {
  return {
      {"merged_rows.ods", "ods",
       [](const fs::path& file) {
         // 32 pairs of a spanning cell and the cell it covers make 64 columns, and with 2000 rows
         // the table ends exactly at BL2000. The limits on size therefore let it pass, and the
         // merged cells are what is refused.
         return zipOf(
             file,
             odsParts(contentXml("<table:table-row table:number-rows-repeated=\"2000\">" +
                                 repeated(textCell("x", " table:number-columns-spanned=\"2\"") +
                                              "<table:covered-table-cell/>",
                                          32) +
                                 "</table:table-row>")));
       },
       "A1:B2000: merged cells, in a repeated row or cell; unmerge them so that each value has a "
       "cell of its own"},
      {"blanks.ods", "ods", odsText(repeated("<text:s text:c=\"1000\"/>", 1000000)),
       "holds runs of blanks of more than 1 MiB in its texts, more than the texts of any "
       "collection"},
      {"values_beyond.ods", "ods",
       [](const fs::path& file) {
         // One short cell stands for 1048576 * 16384 values, over 17 thousand million, so the
         // repeat counts must be judged before the cells are laid out.
         return zipOf(
             file, odsParts(contentXml("<table:table-row table:number-rows-repeated=\"1048576\">" +
                                       textCell("x", " table:number-columns-repeated=\"16384\"") +
                                       "</table:table-row>")));
       },
       "holds values " + kBeyond},
      {"deep.ods", "ods", odsText(repeated("<text:span>", 200000)),
       "is a malformed file: content.xml nests its elements more than 256 deep"},
      {"beyond_unicode.ods", "ods", odsText("&#x110000;"),
       "is a malformed file: content.xml holds the character reference \"&#x110000;\", which "
       "names no character"},
      {"unclosed_declaration.ods", "ods",
       [](const fs::path& file) {
         // The declaration lacks both its closing quote and its "?>". The refusal names the
         // reference behind it, so the search for bad references must get past the broken
         // declaration.
         return zipOf(file, odsParts("<?xml version=\"1.0\" encoding=\"UTF-8>\n"
                                     "<office:document-content a=\"&#x11FFFF;\">"));
       },
       "is a malformed file: content.xml holds the character reference \"&#x11FFFF;\", which "
       "names no character"},
      {"entity.ods", "ods", odsText("&nbsp;"),
       "is a malformed file: content.xml holds the entity \"&nbsp;\", which XML does not define"},
      {"style_without_family.ods", "ods",
       [](const fs::path& file) {
         // The rows are the good ones here and in the next two cases, which leaves the style as
         // the reason for the refusal.
         return zipOf(
             file, odsParts(contentXml(kOdsRows,
                                       "<style:style style:name=\"ro1\"><style:table-row-"
                                       "properties style:row-height=\"0.2in\"/></style:style>")));
       },
       "is a malformed file: content.xml holds a style without a family"},
      {"style_of_another_family.ods", "ods",
       [](const fs::path& file) {
         return zipOf(
             file, odsParts(contentXml(kOdsRows,
                                       "<style:style style:name=\"ro1\" style:family=\"table-row\">"
                                       "<style:table-column-properties "
                                       "style:column-width=\"1in\"/></style:style>")));
       },
       "is a malformed file: content.xml holds a style of the family \"table-row\" with the "
       "table-column-properties of another"},
      {"unknown_style_family.ods", "ods",
       [](const fs::path& file) {
         // The family differs from the valid "table" by one letter, so a look at the name's length
         // or ending would not be enough.
         return zipOf(file,
                      odsParts(contentXml(kOdsRows,
                                          "<style:style style:name=\"co1\" style:family=\"zable\">"
                                          "<style:table-column-properties/></style:style>")));
       },
       "is a malformed file: content.xml holds a style of the family \"zable\", which "
       "OpenDocument does not have"},
      {"empty_comment.ods", "ods", odsText("<!---->"),
       "is a malformed file: content.xml holds a comment that XML does not allow"},
      {"no_content.ods", "ods", [](const fs::path& file) { return zipOf(file, odsParts("")); },
       "cannot be read as an OpenDocument spreadsheet (no content.xml)"},
      {"encrypted.ods", "ods",
       [](const fs::path& file) {
         // The content itself is plain and readable; the manifest's entry alone says it is
         // encrypted, and that must suffice for the refusal.
         return zipOf(file,
                      odsParts(contentXml(kOdsRows),
                               "<manifest:encryption-data manifest:checksum-type=\"SHA1\"/>"));
       },
       "is protected by a password: save it without one"},
      {"deep.json", "json",
       [](const fs::path& file) {
         // 1048576 opened lists and none closed. The depth must be refused at the 65th, before the
         // missing ends come into question.
         writeBytes(file, std::string(1 << 20, '['));
         return readBytes(file);
       },
       "nests its lists and objects more than 64 deep, where the JSON of a collection nests 2"},
  };
}

TEST_F(BoundedImportTest, HostileFilesAreRefusedInOneLineWithinTheBudget) {
  std::vector<Hostile> cases = hostileWorkbooks();
  for (Hostile& c : hostileSheetsAndJson()) cases.push_back(std::move(c));
  // Taken once, before the first case. If a case changes the drive, the later ones fail this
  // comparison too, so the first name reported is the one to look into.
  const std::map<fs::path, std::string> before = filesUnder(folder() / "data");
  const std::map<fs::path, std::string> stateBefore = filesUnder(folder() / "state");
  for (const Hostile& c : cases) {
    const fs::path file = folder() / c.name;
    c.bytes(file);
    // Run without --dry-run, so an unchanged drive shows that the refusal itself wrote nothing.
    const Ran ran = runProgram(folder(), {"--import", c.format, file.string()});
    // GNU time exits with 128 and the signal's number when one ends the program.
    ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) < 128)
        << c.name << " ended by signal " << WEXITSTATUS(ran.status) - 128;
    // Codes from 128 on have ended the test above, as 139 would for signal 11. What is left to
    // catch is an import that succeeded or a start that failed with 126 or 127.
    EXPECT_EQ(WEXITSTATUS(ran.status), 1) << c.name;
    EXPECT_EQ(ran.out, "") << c.name;
    // Most refusals are listed without their common ending, which is added here; the one for
    // formats.xlsx has it already.
    const std::string expected =
        c.refusal.ends_with("nothing added") ? c.refusal : c.refusal + "; nothing added";
    // The whole of standard error is compared, newline included, so a second line, such as a
    // sanitizer's report, fails the case.
    EXPECT_EQ(ran.err, "tpk320: " + file.string() + " " + expected + "\n") << c.name;
    // The figure is the largest resident size reached by one process, the program or a child it
    // waited for, and not their sum.
    EXPECT_LT(ran.peakKiB, kBudgetKiB) << c.name;
    EXPECT_EQ(filesUnder(folder() / "data"), before) << c.name;
    EXPECT_EQ(filesUnder(folder() / "state"), stateBefore) << c.name;
  }
}

}  // namespace
}  // namespace marqueon
