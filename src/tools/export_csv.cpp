// --export csv: the header row, then one row per movie, by RFC 4180.
#include <ostream>
#include <vector>

#include "library/movie_library.h"
#include "tools/csv_table.h"
#include "tools/movie_fields.h"

namespace marqueon {

void writeCsv(const MovieLibrary& library, std::ostream& out) {
  std::string text = csvRow(std::vector<std::string>(kFieldNames.begin(), kFieldNames.end()));
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieFields fields = exportedFields(library.at(position));
    text += csvRow(std::vector<std::string>(fields.begin(), fields.end()));
  }
  out << text;
}

}  // namespace marqueon
