// A CSV text saved in the wrong character set: UTF-8 that a program read as
// Latin-1 (or Windows-1252) and saved again as UTF-8, so that every accented
// letter became two or three characters ("Café" as "CafÃ©").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marqueon {

// The text as it was before, where TEXT (UTF-8) reads as such a text and
// holds at least one letter made that way; none otherwise.
std::optional<std::string> textBeforeLatin1Reading(std::string_view text);

}  // namespace marqueon
