// JSON strings as the tools write them: UTF-8 kept, a quote and a backslash
// escaped, control characters as \u00XX.
#pragma once

#include <string>
#include <string_view>

namespace marqueon {

// The text as a JSON string, quotes included.
std::string jsonString(std::string_view utf8);

}  // namespace marqueon
