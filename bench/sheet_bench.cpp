// The spreadsheet files on a full collection of 999 movies: --export xlsx
// (the load, the workbook written by libxlsxwriter through its temporary
// file) and --import xlsx's reading of that workbook (the zip measured, the
// sheet read by liborcus, the cells turned into text), each beside the same
// work in CSV in the same run.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench_folder.h"
#include "tools/export_formats.h"
#include "tools/import_formats.h"
#include "tools/tool_support.h"

namespace marqueon::bench {
namespace {

BenchFolder& full() {
  static BenchFolder instance(kMovies);
  return instance;
}

void exportIn(benchmark::State& state, std::string_view format) {
  const ExportFormat& writer = *findExportFormat(format);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const MovieLibrary library = loadCollection(full().files().drives, 'A');
    std::ostringstream out;
    writer.write(library, out);
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void readIn(benchmark::State& state, std::string_view format) {
  const MovieLibrary library = loadCollection(full().files().drives, 'A');
  std::ostringstream out;
  findExportFormat(format)->write(library, out);
  const std::string bytes = out.str();
  const ImportFormat& reader = *findImportFormat(format);
  for (auto _ : state) {
    const ImportTable table = reader.read(bytes, ImportOptions{});
    if (table.rows.size() != kMovies || !table.problems.empty()) {
      state.SkipWithError("the export did not read back whole");
    }
    benchmark::DoNotOptimize(table.rows.data());
  }
}

void BM_SheetExportXlsx(benchmark::State& state) {
  exportIn(state, "xlsx");
}
void BM_SheetExportCsv(benchmark::State& state) {
  exportIn(state, "csv");
}
void BM_SheetReadXlsx(benchmark::State& state) {
  readIn(state, "xlsx");
}
void BM_SheetReadCsv(benchmark::State& state) {
  readIn(state, "csv");
}

BENCHMARK(BM_SheetExportXlsx)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SheetExportCsv)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SheetReadXlsx)->Repetitions(5)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_SheetReadCsv)->Repetitions(5)->MinTime(0.2)->UseRealTime();

}  // namespace
}  // namespace marqueon::bench
