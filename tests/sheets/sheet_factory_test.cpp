// The references of both formats, placed as liborcus's filters hand them over.
#include "sheets/sheet_factory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace marqueon {
namespace {

// A separator inside a quoted sheet name does not end the name, and a doubled quote does not close
// it. Places are zero-based, so movies.F3 is row 2, column 5.
TEST(SheetFactory, ReferencesOfBothFormatsArePlaced) {
  const struct {
    std::string reference;
    std::optional<CellPlace> place;
  } cases[] = {
      {"C7", CellPlace{6, 2}},
      {"$C$7", CellPlace{6, 2}},
      {"Sheet1!C7", CellPlace{6, 2}},
      {"'My sheet!'!$B$2", CellPlace{1, 1}},
      {"$'movies'.$A$1", CellPlace{0, 0}},
      {"movies.F3", CellPlace{2, 5}},
      {".A1", CellPlace{0, 0}},
      {"[$'It''s. here'.B4]", CellPlace{3, 1}},
      {"'unclosed.A1", std::nullopt},
      {"#REF!", std::nullopt},
      {"movies.", std::nullopt},
      {"", std::nullopt},
  };
  // Comparing optionals covers both outcomes: a reference without a place must give nullopt.
  for (const auto& c : cases) EXPECT_EQ(placeOfReference(c.reference), c.place) << c.reference;
}

}  // namespace
}  // namespace marqueon
