// How the program writes a whole number, on the screen, in its files and on the
// printer: a sign position (blank or "-"), the digits without leading zeros,
// one blank. 0 is " 0 ", 500 is " 500 ", -7 is "-7 ".
#pragma once

#include <string>

namespace marqueon {

std::string numberText(int value);

}  // namespace marqueon
