// --import json: the list of objects that --export json writes, one object
// per movie with its fields as texts under their names. Keys left out are
// empty fields; anything else (a number, a nested list, an unknown key) is
// named with the movie it belongs to.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "platform/outside_text.h"
#include "tools/import_formats.h"
#include "tools/movie_fields.h"

namespace marqueon {

namespace {

// The parser's events, checked against the one shape the export writes: a
// list (depth 1) of objects (depth 2) of texts.
class ExportShape : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit ExportShape(ImportTable& table) : table_(table) {
    table_.hasHeader = true;
    table_.header.cells.assign(kFieldNames.begin(), kFieldNames.end());
  }

  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    problem(depth_ == 1 ? "is a list, not an object of fields" : valueProblem("a list"));
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      table_.problems.push_back(
          "holds one object, not the list of objects that --export json writes");
      depth_ = 3;  // nothing inside is read
      return true;
    }
    if (depth_ == 1) {
      table_.rows.push_back(
          {static_cast<int>(table_.rows.size()) + 1, std::vector<std::string>(kFieldCount)});
      seen_.fill(false);
      key_.reset();
    } else if (depth_ == 2) {
      problem(valueProblem("an object"));
    }
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool key(std::string& key) override {
    key_.reset();
    if (depth_ != 2) return true;
    const auto found = std::find(kFieldNames.begin(), kFieldNames.end(), key);
    if (found == kFieldNames.end()) {
      problem("unknown key \"" + quotedText(key) +
              "\" (the keys are tape, title, rating, run_time, category, on_loan_to)");
      return true;
    }
    const auto field = static_cast<std::size_t>(found - kFieldNames.begin());
    if (seen_[field]) {
      problem("the key \"" + key + "\" appears twice");
      return true;
    }
    seen_[field] = true;
    key_ = field;
    return true;
  }
  bool string(std::string& text) override {
    if (depth_ == 0) return plainDocument("a text");
    if (depth_ == 1) problem("is a text, not an object of fields");
    if (depth_ == 2 && key_) table_.rows.back().cells[*key_] = text;
    return true;
  }
  bool number_integer(std::int64_t) override { return scalar("a number"); }
  bool number_unsigned(std::uint64_t) override { return scalar("a number"); }
  bool number_float(double, const std::string&) override { return scalar("a number"); }
  bool boolean(bool value) override { return scalar(value ? "true" : "false"); }
  bool null() override { return scalar("null"); }
  bool binary(nlohmann::json::binary_t&) override { return scalar("binary"); }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) override {
    syntax_ = {position, error.what()};
    return false;
  }

  // Where the text stopped being JSON, and why.
  std::optional<std::pair<std::size_t, std::string>> syntax_;

 private:
  bool scalar(std::string_view what) {
    if (depth_ == 0)
      return plainDocument(what == "true" || what == "false" ? "a truth value" : what);
    if (depth_ == 1) problem(std::string("is ") + std::string(what) + ", not an object of fields");
    if (depth_ == 2) problem(valueProblem(what));
    return true;
  }
  // A document of one plain value holds no list at all.
  bool plainDocument(std::string_view what) {
    table_.problems.push_back("holds one plain value (" + std::string(what) +
                              "), not the list of objects that --export json writes");
    return true;
  }
  std::string valueProblem(std::string_view what) const {
    const std::string key = key_ ? std::string(kFieldNames[*key_]) : "a key";
    return "the value of \"" + key + "\" is " + std::string(what) +
           ", not a text in quotes as --export json writes it";
  }
  // A problem of the movie being read (or of the list's next item).
  void problem(const std::string& text) {
    const std::size_t movie = depth_ == 1 ? table_.rows.size() + 1 : table_.rows.size();
    table_.problems.push_back("movie " + std::to_string(movie) + ": " + text);
    if (depth_ == 1) {
      table_.rows.push_back(
          {static_cast<int>(table_.rows.size()) + 1, std::vector<std::string>(kFieldCount)});
    }
  }

  ImportTable& table_;
  int depth_ = 0;
  std::array<bool, kFieldCount> seen_{};
  std::optional<std::size_t> key_;
};

// "line 3, column 7" of the byte at an offset (1-based) into the text.
std::string placeOf(std::string_view text, std::size_t position) {
  const std::string_view before = text.substr(0, position > 0 ? position - 1 : 0);
  const auto line = std::count(before.begin(), before.end(), '\n') + 1;
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column =
      lineStart == std::string_view::npos ? before.size() + 1 : before.size() - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

ImportTable readJsonImport(std::string_view bytes, const ImportOptions&) {
  ImportTable table;
  table.rowWord = "movie";
  ExportShape shape(table);
  if (!nlohmann::json::sax_parse(bytes, &shape) && shape.syntax_) {
    // The reason as the parser words it, without its own prefix and place.
    std::string reason = shape.syntax_->second;
    if (const std::size_t colon = reason.find(": "); colon != std::string::npos) {
      reason.erase(0, colon + 2);
    }
    table.problems.assign(1, placeOf(bytes, shape.syntax_->first) + ": not JSON text (" +
                                 printableText(reason) + ")");
  }
  return table;
}

}  // namespace marqueon
