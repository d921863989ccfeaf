/*
 * Receives what liborcus reads from a workbook through its import interfaces and gathers the first
 * sheet into a SheetGrid. The reader asks SheetFactory for sheets, shared strings, styles and
 * reference resolvers, and calls the handlers it gets back; later sheets get a handler too, but
 * their cells are dropped. Values, formulas and filled cells all pass through Sheet::put to
 * putCell, while string indexes and style numbers are kept aside by place. takeGrid joins them to
 * the cells, so it must be called after the whole file is read, and once, as it moves the grid
 * out.
 */
#include "sheets/sheet_factory.h"

#include <map>
#include <stdexcept>

namespace marqueon {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::color_elem_t;
using orcus::spreadsheet::formula_grammar_t;
using orcus::spreadsheet::range_size_t;
using orcus::spreadsheet::range_t;
using orcus::spreadsheet::row_t;
using orcus::spreadsheet::sheet_t;
using orcus::spreadsheet::src_address_t;
using orcus::spreadsheet::src_range_t;
using orcus::spreadsheet::string_id_t;

namespace {

// The number formats that an xlsx file names by number alone.
std::string_view builtInFormat(std::size_t id) {
  // The views point at string literals, so they stay valid after the call. The backslashes in
  // format 13 keep its question marks from forming a trigraph with the slash.
  static const std::map<std::size_t, std::string_view> kFormats = {
      {0, "General"},
      {1, "0"},
      {2, "0.00"},
      {3, "#,##0"},
      {4, "#,##0.00"},
      {9, "0%"},
      {10, "0.00%"},
      {11, "0.00E+00"},
      {12, "# ?/?"},
      {13, "# ?\?/?\?"},
      {14, "mm-dd-yy"},
      {15, "d-mmm-yy"},
      {16, "d-mmm"},
      {17, "mmm-yy"},
      {18, "h:mm AM/PM"},
      {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},
      {21, "h:mm:ss"},
      {22, "m/d/yy h:mm"},
      {37, "#,##0 ;(#,##0)"},
      {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"},
      {45, "mm:ss"},
      {46, "[h]:mm:ss"},
      {47, "mmss.0"},
      {48, "##0.0E+0"},
      {49, "@"},
  };
  const auto found = kFormats.find(id);
  return found == kFormats.end() ? std::string_view("a format of its own") : found->second;
}

// The code of each number format the file's styles define, by its number
// (the first where a number comes twice), looked up once for all cells.
std::map<std::size_t, std::string_view> numberFormatCodes(
    const orcus::spreadsheet::styles& styles) {
  // The views point into `styles`, so the map must not outlive it or be kept while formats are
  // still being added. A format with an empty code is skipped, which leaves its number to the
  // built-in table.
  std::map<std::size_t, std::string_view> codes;
  for (std::size_t n = 0; n < styles.get_number_format_count(); ++n) {
    const orcus::spreadsheet::number_format_t* number = styles.get_number_format(n);
    if (number != nullptr && !number->format_string.empty()) {
      codes.emplace(number->identifier, number->format_string);
    }
  }
  return codes;
}

SheetCell cellOf(SheetCell::Kind kind, std::string text = {}) {
  SheetCell cell;
  cell.kind = kind;
  cell.text = std::move(text);
  return cell;
}

}  // namespace

// Cells refer to a shared string by its position, so equal texts are stored again and not merged:
// dropping one would shift the indexes after it. Fonts and styles of text are ignored.
struct SheetFactory::Strings final : iface::import_shared_strings {
  std::vector<std::string> texts;
  std::string segments;

  std::size_t append(std::string_view text) override {
    texts.emplace_back(text);
    return texts.size() - 1;
  }
  std::size_t add(std::string_view text) override { return append(text); }
  void set_segment_font(std::size_t) override {}
  void set_segment_bold(bool) override {}
  void set_segment_italic(bool) override {}
  void set_segment_font_name(std::string_view) override {}
  void set_segment_font_size(double) override {}
  void set_segment_font_color(color_elem_t, color_elem_t, color_elem_t, color_elem_t) override {}
  void append_segment(std::string_view text) override { segments += text; }
  // The runs of a rich text, "Jan" and "uary" say, are joined by append_segment and become one
  // string here, with one index.
  std::size_t commit_segments() override {
    texts.push_back(std::move(segments));
    // A string that was moved from has no specified content, so it is emptied before the next
    // text's runs are added.
    segments.clear();
    return texts.size() - 1;
  }
};

// Takes the cell part after the last "!" or "." outside quotes, so that both formats' syntax ends
// in placeOfCell: "[.C7]" loses its brackets, then its dot, and gives row 6, column 2. A doubled
// quote inside a sheet name switches `quoted` off and on again, which leaves it as it was. A quote
// left open gives nullopt.
std::optional<CellPlace> placeOfReference(std::string_view reference) {
  if (reference.size() >= 2 && reference.front() == '[' && reference.back() == ']') {
    reference = reference.substr(1, reference.size() - 2);
  }
  std::size_t cell = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    if (reference[i] == '\'') quoted = !quoted;
    if (!quoted && (reference[i] == '!' || reference[i] == '.')) cell = i + 1;
  }
  if (quoted) return std::nullopt;
  return placeOfCell(reference.substr(cell));
}

// A range "A1:B2" in either format's syntax split at its colon, the colon of
// a quoted sheet name left alone.
std::pair<std::string_view, std::string_view> rangeEnds(std::string_view range) {
  bool quoted = false;
  for (std::size_t i = 0; i < range.size(); ++i) {
    if (range[i] == '\'') quoted = !quoted;
    if (!quoted && range[i] == ':') return {range.substr(0, i), range.substr(i + 1)};
  }
  // A reference without a colon is a range of one cell, with both ends the same.
  return {range, range};
}

// References as a row and a column from 0. In the cells (`strict`) a
// reference that is none refuses the file; the names, print ranges and
// database ranges of a workbook are no part of what the import reads, so
// one of those that the resolver cannot place never stops a file.
struct SheetFactory::Resolver final : iface::import_reference_resolver {
  bool strict = true;
  explicit Resolver(bool cells) : strict(cells) {}

  src_address_t resolve_address(std::string_view address) override {
    const std::optional<CellPlace> place = placeOfReference(address);
    if (!place && strict) throw std::invalid_argument("a cell address that is none");
    // The sheet is given as 0 whatever name the reference carries, since placeOfReference drops
    // it. A name that cannot be placed, where that is allowed, stands as the first cell.
    return place ? src_address_t{0, place->first, place->second} : src_address_t{0, 0, 0};
  }
  src_range_t resolve_range(std::string_view range) override {
    const auto [first, last] = rangeEnds(range);
    return {resolve_address(first), resolve_address(last)};
  }
};

// The nested handlers hold a reference to their Sheet, so a Sheet must stay where it was built: a
// copy's handlers would write to the old one. The factory keeps each behind a unique_ptr, so
// growing its list does not move them.
struct SheetFactory::Sheet final : iface::import_sheet {
  // Formulas, given cell by cell after their values.
  struct Formula final : iface::import_formula {
    Sheet& sheet;
    row_t row = 0;
    col_t column = 0;
    std::string text;
    // The largest index stands for "not shared".
    std::size_t shared = static_cast<std::size_t>(-1);
    explicit Formula(Sheet& owner) : sheet(owner) {}

    void set_position(row_t r, col_t c) override {
      row = r;
      column = c;
    }
    void set_formula(formula_grammar_t, std::string_view given) override { text = given; }
    void set_shared_formula_index(std::size_t index) override { shared = index; }
    // Results are dropped, because a cell with a formula is refused whatever it came to.
    void set_result_string(std::string_view) override {}
    void set_result_value(double) override {}
    void set_result_bool(bool) override {}
    void set_result_empty() override {}
    void commit() override {
      // The first cell of a shared formula brings text and index, and the text is stored; a later
      // one brings the index alone and gets the stored text. With index 0 and "A2*2" in C2, a C3
      // that names only index 0 is also reported as "A2*2".
      if (shared != static_cast<std::size_t>(-1)) {
        if (!text.empty())
          sheet.sharedFormulas[shared] = text;
        else
          text = sheet.sharedFormulas[shared];
      }
      sheet.putFormula(row, column, text);
      // One handler serves all formulas of the sheet, so text and index are reset, or the next
      // cell could inherit them.
      text.clear();
      shared = static_cast<std::size_t>(-1);
    }
  };
  struct ArrayFormula final : iface::import_array_formula {
    Sheet& sheet;
    range_t range{};
    std::string text;
    explicit ArrayFormula(Sheet& owner) : sheet(owner) {}

    void set_range(const range_t& r) override { range = r; }
    void set_formula(formula_grammar_t, std::string_view given) override { text = given; }
    void set_result_string(row_t, col_t, std::string_view) override {}
    void set_result_value(row_t, col_t, double) override {}
    void set_result_bool(row_t, col_t, bool) override {}
    void set_result_empty(row_t, col_t) override {}
    void commit() override {
      // The limits are part of the loop so that a formula over a whole column costs 2000 steps,
      // not a million. Each cell in the range becomes a formula, replacing a value that was put
      // there before, which would otherwise pass as typed.
      for (row_t r = range.first.row; r <= range.last.row && r < kSheetRows; ++r) {
        for (col_t c = range.first.column; c <= range.last.column && c < kSheetColumns; ++c) {
          sheet.putFormula(r, c, text);
        }
      }
      text.clear();
    }
  };
  struct Properties final : iface::import_sheet_properties {
    Sheet& sheet;
    explicit Properties(Sheet& owner) : sheet(owner) {}

    void set_column_width(col_t, double, orcus::length_unit_t) override {}
    void set_column_hidden(col_t, bool) override {}
    void set_row_height(row_t, double, orcus::length_unit_t) override {}
    // Hidden rows and columns are not told apart: their cells are imported like the others.
    void set_row_hidden(row_t, bool) override {}
    void set_merge_cell_range(const range_t& range) override {
      if (!sheet.kept) return;
      sheet.grid.problems.push_back(
          rangeName(range.first.row, range.first.column, range.last.row, range.last.column) +
          ": merged cells; unmerge them so that each value has a cell of its own");
    }
  };

  bool kept;  // the first sheet; the others are dropped
  std::string name;
  const Strings& strings;
  SheetGrid grid;
  std::map<CellPlace, std::size_t> formats;    // the cell's style (xf) where not 0
  std::map<CellPlace, std::size_t> stringIds;  // a text cell's shared string
  std::map<std::size_t, std::string> sharedFormulas;
  Formula formula{*this};
  ArrayFormula arrayFormula{*this};
  Properties properties{*this};

  Sheet(bool keep, std::string_view sheetName, const Strings& texts)
      : kept(keep), name(sheetName), strings(texts) {}

  void put(row_t row, col_t column, SheetCell cell) {
    if (kept) putCell(grid, row, column, std::move(cell));
  }
  void putFormula(row_t row, col_t column, const std::string& text) {
    SheetCell cell;
    cell.kind = SheetCell::Kind::formula;
    // The two formats write formulas differently: "of:=A1*2" loses its prefix and "A1*2" gains an
    // equals sign, so both are kept as "=A1*2".
    cell.text = text.starts_with("of:") ? text.substr(3) : text;
    if (!cell.text.starts_with('=')) cell.text.insert(0, "=");
    put(row, column, std::move(cell));
  }

  iface::import_formula* get_formula() override { return &formula; }
  iface::import_array_formula* get_array_formula() override { return &arrayFormula; }
  iface::import_sheet_properties* get_sheet_properties() override { return &properties; }

  void set_auto(row_t row, col_t column, std::string_view text) override {
    put(row, column, cellOf(SheetCell::Kind::text, std::string(text)));
  }
  // The shared strings may come after the sheet (libxlsxwriter's and Excel's
  // workbooks list them last), so the text is looked up once all is read.
  void set_string(row_t row, col_t column, string_id_t index) override {
    put(row, column, cellOf(SheetCell::Kind::text));
    // Same limits as putCell, so that indexes are not gathered for cells the grid left out.
    if (kept && row < kSheetRows && column < kSheetColumns) stringIds[{row, column}] = index;
  }
  void set_value(row_t row, col_t column, double value) override {
    SheetCell cell = cellOf(SheetCell::Kind::number);
    cell.number = value;
    put(row, column, std::move(cell));
  }
  void set_bool(row_t row, col_t column, bool value) override {
    SheetCell cell = cellOf(SheetCell::Kind::boolean);
    cell.shown = value ? "TRUE" : "FALSE";
    put(row, column, std::move(cell));
  }
  // The date itself is not kept, since cellText refuses a date whatever it is.
  void set_date_time(row_t row, col_t column, int, int, int, int, int, double) override {
    put(row, column, cellOf(SheetCell::Kind::date));
  }
  void set_format(row_t row, col_t column, std::size_t xf) override {
    if (kept && row < kSheetRows && column < kSheetColumns) formats[{row, column}] = xf;
  }
  void set_format(row_t, col_t, row_t, col_t, std::size_t) override {}
  void fill_down_cells(row_t row, col_t column, row_t count) override {
    if (!kept) return;
    const auto source = grid.cells.find({row, column});
    // An empty source, or one beyond the limits, has nothing to repeat.
    if (source == grid.cells.end()) return;
    const SheetCell cell = source->second;
    // Runs one row past the last that is kept, so that putCell notes the overflow, and then stops.
    // From row 1998 with a count of 5, row 1999 is kept, row 2000 sets beyondLimit and the rest
    // are not tried.
    for (row_t r = row + 1; r <= row + count && r <= kSheetRows; ++r) put(r, column, cell);
  }
  // The full size of an xlsx sheet, not the import's limits: a cell beyond those is for putCell to
  // note.
  range_size_t get_sheet_size() const override { return {1048576, 16384}; }
};

SheetFactory::SheetFactory()
    : strings_(std::make_unique<Strings>()),
      resolver_(std::make_unique<Resolver>(true)),
      namesResolver_(std::make_unique<Resolver>(false)),
      importStyles_(styles_, pool_) {}

// Defined here because the unique_ptr members need the complete types of Strings, Resolver and
// Sheet, which only this file has.
SheetFactory::~SheetFactory() = default;

iface::import_shared_strings* SheetFactory::get_shared_strings() {
  return strings_.get();
}

iface::import_styles* SheetFactory::get_styles() {
  return &importStyles_;
}

// The global context is answered with the strict resolver, which throws on a bad address; the
// other contexts get the lenient one.
iface::import_reference_resolver* SheetFactory::get_reference_resolver(
    orcus::spreadsheet::formula_ref_context_t context) {
  return context == orcus::spreadsheet::formula_ref_context_t::global ? resolver_.get()
                                                                      : namesResolver_.get();
}

iface::import_sheet* SheetFactory::append_sheet(sheet_t, std::string_view name) {
  // The list is still empty when the first sheet is built, so that sheet alone is kept. The index
  // passed in is not used: the order of the calls decides.
  sheets_.push_back(std::make_unique<Sheet>(sheets_.empty(), name, *strings_));
  return sheets_.back().get();
}

iface::import_sheet* SheetFactory::get_sheet(std::string_view name) {
  for (const auto& sheet : sheets_) {
    if (sheet->name == name) return sheet.get();
  }
  return nullptr;
}

iface::import_sheet* SheetFactory::get_sheet(sheet_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < sheets_.size() ? sheets_[index].get()
                                                                        : nullptr;
}

SheetGrid SheetFactory::takeGrid() {
  if (sheets_.empty()) return {};
  Sheet& first = *sheets_.front();
  for (const auto& [place, index] : first.stringIds) {
    const auto cell = first.grid.cells.find(place);
    // A formula put after the string has replaced the cell, and must keep its own text.
    if (cell == first.grid.cells.end() || cell->second.kind != SheetCell::Kind::text) continue;
    if (index < strings_->texts.size()) {
      cell->second.text = strings_->texts[index];
    } else {
      // An index past the end leaves the cell's text empty, so the problem is what tells the user
      // that something is lost.
      first.grid.problems.push_back(cellName(place.first, place.second) +
                                    ": its text is missing from the file");
    }
  }
  const std::map<std::size_t, std::string_view> codes = numberFormatCodes(styles_);
  for (auto& [place, cell] : first.grid.cells) {
    if (cell.kind != SheetCell::Kind::number) continue;
    const auto xf = first.formats.find(place);
    // A cell without a style of its own uses style 0, and a style that does not exist counts as
    // number format 0, General.
    const orcus::spreadsheet::cell_format_t* format =
        styles_.get_cell_format(xf == first.formats.end() ? 0 : xf->second);
    const std::size_t id = format == nullptr ? 0 : format->number_format;
    // The file's own code goes before the built-in one of the same number. If the cell's style
    // names format 164 and the file defines that as "000", the cell gets "000", and cellText then
    // gives 7 as "007".
    const auto code = codes.find(id);
    cell.format = code != codes.end() ? code->second : builtInFormat(id);
  }
  return std::move(first.grid);
}

}  // namespace marqueon
