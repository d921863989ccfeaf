// How the program writes a whole number, on the screen, in its files and on the
// printer: a sign position (blank or "-"), the digits without leading zeros,
// one blank. 0 is " 0 ", 500 is " 500 ", -7 is "-7 ".
//
// And how it reads one, from its files and at the keyboard alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marqueon {

std::string numberText(int value);

// The number at the start of a text: an optional sign, then digits with an
// optional point and fraction (a point alone is 0), then an optional
// exponent: E or D in either case, an optional sign and at least one digit
// (5E2 is 500). The value is rounded to the nearest whole number, halves to
// the even one, exactly (2.5 is 2, 3.5 is 4, 25E-1 is 2).
struct ScannedNumber {
  // The characters that make the number; 0 when the text does not begin with
  // one (then the value is 0).
  std::size_t length = 0;
  int value = 0;
  // The rounded value lies outside -32768..32767 (value is then 0).
  bool overflow = false;
};
ScannedNumber scanNumber(std::string_view text);

}  // namespace marqueon
