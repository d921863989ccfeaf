// --export json: a list of objects, one per movie, with the six fields' names
// as keys.
#include <ostream>

#include "library/movie_library.h"
#include "tools/json_text.h"
#include "tools/movie_fields.h"

namespace marqueon {

void writeJson(const MovieLibrary& library, std::ostream& out) {
  std::string text = "[";
  for (int position = 1; position <= library.totalCount(); ++position) {
    const MovieFields fields = exportedFields(library.at(position));
    text += position == 1 ? "\n  {" : ",\n  {";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += ", ";
      text += jsonString(kFieldNames[i]) + ": " + jsonString(fields[i]);
    }
    text += "}";
  }
  text += library.totalCount() > 0 ? "\n]\n" : "]\n";
  out << text;
}

}  // namespace marqueon
