// What liborcus's spreadsheet filters tell about a file, kept as a SheetGrid
// of the first sheet: its text, number, truth-value and date cells with their
// number formats, its formulas and its merged cells. The other sheets are
// read and dropped.
#pragma once

#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/string_pool.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_cells.h"
#include "tools/import_table.h"

namespace marqueon {

// The place of a cell reference as either format writes it, its sheet left
// out: "C7", "$C$7", "Sheet1!C7", "'My sheet'!C7" (XLSX), "$'movies'.$A$1",
// "movies.A1", ".A1", "[.A1]" (OpenDocument); nullopt for anything else.
std::optional<CellPlace> placeOfReference(std::string_view reference);

class SheetFactory final : public orcus::spreadsheet::iface::import_factory {
 public:
  SheetFactory();
  ~SheetFactory() override;
  SheetFactory(const SheetFactory&) = delete;
  SheetFactory& operator=(const SheetFactory&) = delete;

  orcus::spreadsheet::iface::import_shared_strings* get_shared_strings() override;
  orcus::spreadsheet::iface::import_styles* get_styles() override;
  orcus::spreadsheet::iface::import_reference_resolver* get_reference_resolver(
      orcus::spreadsheet::formula_ref_context_t context) override;
  orcus::spreadsheet::iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index,
                                                        std::string_view name) override;
  orcus::spreadsheet::iface::import_sheet* get_sheet(std::string_view name) override;
  orcus::spreadsheet::iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override;
  void finalize() override {}

  // The first sheet, each number cell with the code of its number format
  // where the file's styles name one (xlsx).
  SheetGrid takeGrid();

  struct Strings;
  struct Resolver;
  struct Sheet;

 private:
  std::unique_ptr<Strings> strings_;
  std::unique_ptr<Resolver> resolver_;       // the cells' references
  std::unique_ptr<Resolver> namesResolver_;  // those of names and ranges
  orcus::spreadsheet::styles styles_;
  orcus::string_pool pool_;
  orcus::spreadsheet::import_styles importStyles_;
  std::vector<std::unique_ptr<Sheet>> sheets_;
};

// What is wrong with a workbook's archive before it is parsed: its end
// records disagree, it unpacks to too much (zipProblem), or a part fails
// the checks of sheets/part_checks.h; nullopt when it may be parsed.
std::optional<std::string> checkedWorkbookProblem(std::string_view bytes);

// A workbook read the way every spreadsheet format is: its archive measured
// and checked first, then made ready for the filter by `prepare(bytes)` (the
// bytes the filter and `reread` read), then the first sheet through the
// liborcus filter `Filter` into a grid, with the cells that filter loses read
// again by `reread(bytes, grid)`.
// `notThis` refuses an archive of another kind ("is a zip archive but no XLSX
// workbook"), followed by `otherHint` where the filter `Other` of the other
// spreadsheet format knows it (": it is an OpenDocument spreadsheet, ...");
// `unreadable` refuses one the filter fails on ("cannot be read as an XLSX
// workbook"), followed by the library's reason.
template <class Filter, class Other, class Prepare, class Reread>
ImportTable readWorkbook(std::string_view bytes, std::string_view notThis,
                         std::string_view otherHint, std::string_view unreadable, Prepare prepare,
                         Reread reread) {
  ImportTable refused;
  if (std::optional<std::string> problem = checkedWorkbookProblem(bytes)) {
    refused.problems.push_back(std::move(*problem));
    return refused;
  }
  SheetFactory factory;
  SheetGrid grid;
  try {
    const std::string prepared = prepare(bytes);
    bytes = prepared;
    // Even the test of what the archive holds parses its XML, and may throw.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!Filter::detect(data, bytes.size())) {
      refused.problems.push_back(std::string(notThis) +
                                 (Other::detect(data, bytes.size()) ? std::string(otherHint) : ""));
      return refused;
    }
    Filter filter(&factory);
    filter.read_stream(bytes);
    grid = factory.takeGrid();
    reread(bytes, grid);
  } catch (const std::exception& error) {
    refused.problems.push_back(std::string(unreadable) + " (" + libraryReason(error) + ")");
    return refused;
  }
  return importTableOf(grid);
}

}  // namespace marqueon
