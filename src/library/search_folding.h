// How the tools' searches compare text: as a reader sees it, a letter with
// or without its accent and in either case being one letter (é = e, Ñ = n),
// and the letters that stand for two being those two (ß = ss, Æ = ae).
// The screens' find compares exactly, as it always has.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marqueon {

// Appends the code page 437 text to OUT, each letter in its plain small form.
void appendSearchFolded(std::string_view cp437, std::string& out);

// The same written from OUT on, which has room for twice the text's
// characters; returns where the folded text ends.
char* searchFoldInto(std::string_view cp437, char* out);

// The same as a text of its own.
std::string searchFolded(std::string_view cp437);

// What a search for the UTF-8 text looks for, folded; none when the text
// holds a character that no record can (one the code page lacks in both
// cases: "Ú" is looked for as "ú", which it holds).
std::optional<std::string> searchFoldedText(std::string_view utf8);

}  // namespace marqueon
