// Key texts of the PC keyboard, as Terminal delivers them: one character, or
// code 0 followed by the key's scan code.
#pragma once

#include <string>

namespace marqueon::keys {

inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline std::string extended(int scanCode) {
  return std::string(1, '\0') + char(scanCode);
}
inline const std::string kUp = extended(72);
inline const std::string kDown = extended(80);
inline const std::string kLeft = extended(75);
inline const std::string kRight = extended(77);
inline const std::string kHome = extended(71);
inline const std::string kEnd = extended(79);
inline const std::string kPageUp = extended(73);
inline const std::string kPageDown = extended(81);
inline const std::string kInsert = extended(82);
inline const std::string kDelete = extended(83);
inline const std::string kCtrlLeft = extended(115);
inline const std::string kCtrlRight = extended(116);
inline const std::string kCtrlEnd = extended(117);
inline const std::string kCtrlHome = extended(119);
inline const std::string kCtrlUp = extended(141);
inline const std::string kCtrlDown = extended(145);
inline const std::string kShiftTab = extended(15);
// F1-F12 and Shift+F1-F12 (number 1 to 12).
inline std::string functionKey(int number) {
  if (number <= 10) return extended(58 + number);
  return extended(number == 11 ? 133 : 134);
}
inline std::string shiftedFunctionKey(int number) {
  if (number <= 10) return extended(83 + number);
  return extended(number == 11 ? 135 : 136);
}
inline const std::string kF1 = functionKey(1);
// Ctrl with a letter (of either case) or with one of @ [ \ ] ^ _.
inline std::string ctrl(char letter) {
  return std::string(1, char(letter & 0x1F));
}
}  // namespace marqueon::keys
