#include "library/movie_fields.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/code_page_437.h"

namespace marqueon {

namespace {

// The text an edit leaves in a field before it writes the new value; the
// tape number has none the tools strip, as its fill ("0") is part of it.
constexpr std::array<std::string_view, kFieldCount> kEditPatterns = {
    "",
    "----------------------------------------",
    "----",
    "-:--",
    "------------",
    ".............."};

// The field without the characters at its end that the record holds where
// no value reached: a run of the "-" of a new record, or the end of the edit
// pattern. Each kind of fill covers every column after its first, so the
// value ends where the longer of the two runs at the end begins.
std::string_view withoutFill(std::string_view field, std::string_view pattern) {
  std::size_t end = field.find_last_not_of('-') + 1;  // 0 when all are "-"
  if (pattern.size() == field.size()) {
    std::size_t patternEnd = field.size();
    while (patternEnd > 0 && field[patternEnd - 1] == pattern[patternEnd - 1]) --patternEnd;
    end = std::min(end, patternEnd);
  }
  return field.substr(0, end);
}

// Bytes that end a record line or the whole file when read back (CR, LF,
// 1Ah): a record holding one would not load as it was saved.
bool endsALine(char byte) {
  return byte == '\r' || byte == '\n' || byte == '\x1a';
}

std::string quoted(char32_t character) {
  return "\"" + utf8(character) + "\"";
}

}  // namespace

std::string_view storedField(const MovieRecord& record, std::size_t field) {
  const std::string_view text =
      record.field(kFieldColumns[field].first, kFieldColumns[field].width);
  return field == 0 ? text : withoutFill(text, kEditPatterns[field]);
}

std::array<std::string, kFieldCount> storedFields(const MovieRecord& record) {
  std::array<std::string, kFieldCount> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = std::string(storedField(record, i));
  return fields;
}

MovieFields exportedFields(const MovieRecord& record) {
  MovieFields fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = cp437ToUtf8(storedField(record, i));
  return fields;
}

BuiltRecord buildRecord(const MovieFields& fields, int position) {
  std::array<std::string, kFieldCount> bytes;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string name(kFieldLabels[i]);
    char32_t missing = 0;
    std::optional<std::string> converted = utf8ToCp437Exactly(fields[i], &missing);
    if (!converted) {
      if (missing == U'\uFFFD') return {std::nullopt, "the " + name + " is not UTF-8 text"};
      if (missing < 0x20 || missing == 0x7F) {
        return {std::nullopt, "the " + name + " holds a control character"};
      }
      return {std::nullopt,
              "the " + name + " holds " + quoted(missing) + ", which code page 437 lacks"};
    }
    for (char byte : *converted) {
      if (endsALine(byte)) {
        return {std::nullopt, "the " + name + " holds " +
                                  quoted(cp437ToUnicode(static_cast<std::uint8_t>(byte))) +
                                  ", which would end the record line in MOVIES.TPK"};
      }
    }
    const auto width = static_cast<std::size_t>(kFieldColumns[i].width);
    if (converted->size() > width) {
      return {std::nullopt, "the " + name + " is " + std::to_string(converted->size()) +
                                " characters long, more than " + std::to_string(width)};
    }
    bytes[i] = std::move(*converted);
  }

  if (bytes[0].empty()) return {std::nullopt, "the tape number is empty"};
  bytes[0] = padTapeNumber(bytes[0]);
  if (bytes[0] == DELETED_MARK) {
    return {std::nullopt,
            "the tape number " + std::string(DELETED_MARK) + " marks a deleted movie"};
  }
  if (isBlankTitle(bytes[1])) bytes[1] = numberTitle(position);

  MovieRecord record = newMovieRecord();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    writeField(record, kFieldColumns[i].first, kFieldColumns[i].width, bytes[i]);
  }
  return {std::move(record), ""};
}

std::string fillLoss(const MovieFields& fields, const MovieRecord& record) {
  const MovieFields kept = exportedFields(record);
  // The tape number is filled with "0" in front, and an empty title is given
  // its number: both on purpose.
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const std::string& given = fields[i];
    if (kept[i] == given || given.size() <= kept[i].size() || !given.starts_with(kept[i])) {
      continue;
    }
    return "the " + std::string(kFieldLabels[i]) + " \"" + given + "\" would lose its last \"" +
           given.substr(kept[i].size()) +
           "\": a record keeps that as the fill of the field's unused places";
  }
  return {};
}

namespace {

char foldCase(char c) {
  // ASCII, and the pairs of capital and small letters of code page 437.
  static constexpr std::pair<unsigned char, unsigned char> kPairs[] = {
      {0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
      {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  for (auto [capital, small] : kPairs) {
    if (static_cast<unsigned char>(c) == capital) return static_cast<char>(small);
  }
  return c;
}

}  // namespace

char foldedLetter(char cp437) {
  return foldCase(cp437);
}

std::string folded(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) c = foldCase(c);
  return out;
}

}  // namespace marqueon
