/*
 * Runs an import reader under the limits of runBounded and brings its table back as a string of
 * bytes. readBounded has the reader's table written by bytesOfTable inside the bounded run and
 * rebuilt from the outcome's output by tableOfBytes, so the two must agree on every field and its
 * order. A run that fails, or an answer that cannot be read back, becomes a table holding only a
 * problem text. readJsonBounded adds a check of the nesting depth ahead of the JSON reader.
 */
#include "tools/bounded_import.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/process/bounded_run.h"

namespace marqueon {

// In tools/import_json.cpp; the row of the format reads through the child.
ImportTable readJsonImport(std::string_view bytes, const ImportOptions& options);

namespace {

// A count or a length: eight bytes, least significant first.
void putNumber(std::string& out, std::uint64_t number) {
  // The shifts fix the byte order whatever the machine's own: 258 is written as 2, 1 and six
  // zeros.
  for (int k = 0; k < 8; ++k) out += static_cast<char>((number >> (8 * k)) & 0xFF);
}

// The length goes first, so a text may hold any byte, zero included, and needs no end mark.
void putText(std::string& out, const std::string& text) {
  putNumber(out, text.size());
  out += text;
}

void putTexts(std::string& out, const std::vector<std::string>& texts) {
  putNumber(out, texts.size());
  for (const std::string& text : texts) putText(out, text);
}

void putRow(std::string& out, const ImportRow& row) {
  // Widened with its sign before it becomes unsigned, so -1 is written as eight 0xFF bytes and
  // row() gets -1 back.
  putNumber(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(row.number)));
  putTexts(out, row.cells);
}

// Reads back what the put functions wrote; `failed` once the bytes run out.
struct Reader {
  std::string_view bytes;
  // Set but never cleared. What is read after a failure has no meaning, so tableOfBytes tests this
  // before it gives the table out.
  bool failed = false;

  std::uint64_t number() {
    if (bytes.size() < 8) {
      failed = true;
      return 0;
    }
    std::uint64_t value = 0;
    for (int k = 0; k < 8; ++k) {
      // Without the cast to unsigned char, a byte from 0x80 up could be widened as a negative
      // number and set all the higher bits.
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
    }
    bytes.remove_prefix(8);
    return value;
  }
  std::string text() {
    const std::uint64_t size = number();
    // The length is compared with what is left before anything is copied, so a wrong one fails
    // here.
    if (failed || size > bytes.size()) {
      failed = true;
      return {};
    }
    std::string value(bytes.substr(0, size));
    bytes.remove_prefix(size);
    return value;
  }
  std::vector<std::string> texts() {
    const std::uint64_t count = number();
    std::vector<std::string> values;
    // Nothing is reserved by the count, which may be wrong. Each text takes at least eight bytes,
    // so too large a count soon runs out of bytes and ends the loop.
    for (std::uint64_t k = 0; k < count && !failed; ++k) values.push_back(text());
    return values;
  }
  ImportRow row() {
    ImportRow value;
    value.number = static_cast<int>(static_cast<std::int64_t>(number()));
    value.cells = texts();
    return value;
  }
};

std::string problemOf(const BoundedOutcome& outcome, const BoundedLimits& limits) {
  using Kind = BoundedOutcome::Kind;
  std::string problem = "could not be read: the reader ";
  switch (outcome.kind) {
    case Kind::outOfMemory:
      return problem + "ran out of memory (" + memoryBudgetText(limits) + ")";
    case Kind::outOfTime:
      return problem + "ran out of time (" + timeBudgetText(limits) + ")";
    // A finished run does not come here from readBounded; its case only completes the switch.
    case Kind::stopped:
    case Kind::done:
      break;
  }
  return problem + "stopped: " + outcome.reason;
}

// The JSON of a collection is a list of objects; a file that nests far
// deeper is refused before its reader names every level.
constexpr int kDeepestJson = 64;

// Whether the JSON text nests deeper than kDeepestJson, read by the JSON
// library's parser up to that depth (a text that is no JSON is its reader's
// to refuse).
bool jsonTooDeep(std::string_view bytes) {
  struct Depth : nlohmann::json_sax<nlohmann::json> {
    int depth = 0;
    bool tooDeep = false;
    bool deeper() {
      // Lists and objects count alike, and only while open: "[[1],[2]]" reaches 2, not 3. The 65th
      // open level returns false, which makes the parser stop there.
      tooDeep = ++depth > kDeepestJson;
      return !tooDeep;
    }
    bool shallower() {
      --depth;
      return true;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return deeper(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return shallower(); }
    bool start_array(std::size_t) override { return deeper(); }
    bool end_array() override { return shallower(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
      return false;
    }
  } depth;
  // The result is ignored because it is false for broken JSON as well as for deep nesting; only
  // tooDeep tells them apart.
  nlohmann::json::sax_parse(bytes, &depth);
  return depth.tooDeep;
}

}  // namespace

// The header row is written even when hasHeader is false, so the layout is the same for every
// table. A field added to ImportTable is lost on the way unless it is written here and read at the
// same place in tableOfBytes.
std::string bytesOfTable(const ImportTable& table) {
  std::string out;
  putText(out, table.rowWord);
  putText(out, table.problemWord);
  putNumber(out, table.hasHeader ? 1 : 0);
  putRow(out, table.header);
  putNumber(out, table.rows.size());
  for (const ImportRow& row : table.rows) putRow(out, row);
  putTexts(out, table.problems);
  return out;
}

std::optional<ImportTable> tableOfBytes(std::string_view bytes) {
  Reader in{bytes};
  ImportTable table;
  table.rowWord = in.text();
  table.problemWord = in.text();
  table.hasHeader = in.number() != 0;
  table.header = in.row();
  const std::uint64_t rows = in.number();
  for (std::uint64_t k = 0; k < rows && !in.failed; ++k) table.rows.push_back(in.row());
  table.problems = in.texts();
  // Bytes left over mean that the writer and the reader disagree, and refuse the table just as
  // missing ones do.
  if (in.failed || !in.bytes.empty()) return std::nullopt;
  return table;
}

ImportTable readBounded(const std::function<ImportTable()>& read) {
  const BoundedLimits limits;
  // The table is turned into bytes inside the run as well, so that work also falls under the
  // limits.
  const BoundedOutcome outcome = runBounded(limits, [&] { return bytesOfTable(read()); });
  ImportTable table;
  if (outcome.kind == BoundedOutcome::Kind::done) {
    if (std::optional<ImportTable> given = tableOfBytes(outcome.output)) return std::move(*given);
    table.problems.push_back("could not be read: the reader gave an incomplete answer");
    return table;
  }
  table.problems.push_back(problemOf(outcome, limits));
  return table;
}

ImportTable readJsonBounded(std::string_view bytes, const ImportOptions& options) {
  return readBounded([&] {
    // Checked within the bounded run, so parsing the text for its depth is held to the same limits
    // as reading it.
    if (jsonTooDeep(bytes)) {
      ImportTable table;
      table.problems.push_back("nests its lists and objects more than " +
                               std::to_string(kDeepestJson) +
                               " deep, where the JSON of a collection nests 2");
      return table;
    }
    return readJsonImport(bytes, options);
  });
}

}  // namespace marqueon
