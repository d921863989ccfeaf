// The collection as one self-contained HTML5 page, to open in a browser,
// share or print: the figures of --stats with their charts as inline SVG,
// and every movie in a table that sorts by a column when its header is
// clicked and filters by a text box. Everything the page needs is inside it
// (style and a few lines of script, tools/catalogue_page.js, which its
// security policy names by its hash and allows no other), every field is
// escaped, code page 437 is written as UTF-8, and
// the colours follow the reader's light or dark setting.
//
// The page's address may ask for an order and a filter, as a click and a
// typed text would: "?sort=title", "?sort=tape&order=descending",
// "?filter=jaws". The sort keys are tape, title, rating, run_time, category
// and on_loan_to.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "library/movie_library.h"

namespace marqueon {

void writeHtml(const MovieLibrary& library, std::ostream& out);

// The text with &, <, >, " and ' written as character references: safe in
// an element and in a quoted attribute.
std::string htmlEscaped(std::string_view text);

}  // namespace marqueon
