// The keys of the main menu as the tests press them, read from the program's
// table of choices, so that a new row changes no list of keys here.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "commands/main_menu_commands.h"

namespace marqueon::testing {

// Whether a row of the main menu takes the key.
inline bool menuTakes(const std::string& key) {
  for (const MenuChoice& choice : kMainMenu) {
    if (key.size() == 1 && key[0] == choice.key) return true;
  }
  return false;
}

// The digits 0 to 9 and the further keys that neither a row of the main menu
// nor the sound setting ("S", "s") takes: the keys the menu does nothing for.
inline std::vector<std::string> keysTheMenuIgnores(const std::vector<std::string>& further = {}) {
  std::vector<std::string> keys;
  for (char digit = '0'; digit <= '9'; ++digit) {
    if (!menuTakes(std::string(1, digit))) keys.emplace_back(1, digit);
  }
  for (const std::string& key : further) {
    const bool listed = std::find(keys.begin(), keys.end(), key) != keys.end();
    if (!listed && !menuTakes(key) && key != "S" && key != "s") keys.push_back(key);
  }
  return keys;
}

}  // namespace marqueon::testing
