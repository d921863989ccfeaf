/*
 * Writes one CSV row and reads a whole CSV text back into rows of fields. readCsv first settles
 * the separator, asking headerSeparator when the caller gives none, then walks the text once with
 * an index that only moves forward. It stops at the first malformed quoted field and returns the
 * rows finished before it together with the error, so a caller must check error before using the
 * rows.
 */
#include "tools/csv_table.h"

namespace marqueon {

std::string csvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += ',';
    const std::string& field = fields[i];
    // Only these characters force quotes; a semicolon or a tab stays bare, since the row is split
    // at commas. The field b"c is written as "b""c".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      row += field;
      continue;
    }
    row += '"';
    for (char c : field) {
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  row += "\r\n";
  return row;
}

namespace {

// The separator of the header row (the text's first row): the one of comma,
// semicolon and tab found most often outside quotes; a comma where none is.
char headerSeparator(std::string_view text) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\r' || c == '\n') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  // A tie with the commas keeps the comma, and semicolons win a tie with tabs: 2 semicolons, 2
  // tabs and 1 comma give ';'.
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

}  // namespace

CsvTable readCsv(std::string_view text, char separator) {
  CsvTable table;
  int line = 1;
  std::size_t i = 0;
  // A byte-order mark that some spreadsheets put first is no part of the header.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  if (separator == 0) separator = headerSeparator(text.substr(i));
  // A row ends with CR LF, LF alone or CR alone.
  const auto atLineEnd = [&](std::size_t at) { return text[at] == '\n' || text[at] == '\r'; };
  while (i < text.size()) {
    CsvRow row;
    row.line = line;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= text.size()) {
            table.error =
                "row " + std::to_string(table.rows.size() + 1) + ": a quoted field never ends";
            return table;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // A line end inside quotes stays in the field but still counts as a line. Of a CR LF
          // only the LF counts, so the pair adds one.
          if (text[i] == '\n' ||
              (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
          }
          field += text[i++];
        }
        if (i < text.size() && text[i] != separator && !atLineEnd(i)) {
          table.error = "row " + std::to_string(table.rows.size() + 1) +
                        ": text after the closing quote of a field";
          return table;
        }
      } else {
        while (i < text.size() && text[i] != separator && !atLineEnd(i)) field += text[i++];
      }
      row.fields.push_back(std::move(field));
      // A separator at the very end of the text still opens one more field: "a," gives "a" and an
      // empty field.
      if (i < text.size() && text[i] == separator) {
        ++i;
        continue;
      }
      break;
    }
    if (i < text.size()) {
      i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
      ++line;
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace marqueon
