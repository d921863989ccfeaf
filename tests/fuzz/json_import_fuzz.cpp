// Any bytes as the JSON that --import json reads. A text the JSON library
// does not accept is refused; a table read cleanly holds one row per object
// of the list, numbered from 1, each with no more cells than the fields.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/import_check.h"
#include "tools/movie_fields.h"

namespace marqueon {
ImportTable readJsonImport(std::string_view bytes, const ImportOptions& options);
}  // namespace marqueon

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marqueon;
  using namespace marqueon::fuzz;
  const std::string_view input = inputText(data, size);
  const ImportTable table = readJsonImport(input, {});
  checkTable(table, input);
  if (!nlohmann::json::accept(input)) {
    check(!table.problems.empty(), "a text that is no JSON is refused", input);
    return 0;
  }
  const nlohmann::json list = nlohmann::json::parse(input);
  // A lone value instead of the list (a number, a text) is not checked here.
  if (!table.problems.empty() || !list.is_array()) return 0;
  check(list.size() == table.rows.size(), "a list read cleanly gives one row per object", input);
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    check(table.rows[k].number == static_cast<int>(k + 1), "the movies are numbered from 1", input);
    check(table.rows[k].cells.size() <= kFieldNames.size(), "a movie holds only the fields", input);
  }
  return 0;
}
