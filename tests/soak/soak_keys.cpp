#include "soak/soak_keys.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "commands/entry_fields.h"
#include "support/headless.h"
#include "support/menu_keys.h"

namespace marqueon::testing {

namespace {

using Keys = std::vector<std::string>;

// The fields of the entry form, told apart by where a line input starts.
enum class Field { tapeNumber, title, rating, runTime, category, onLoan, number };

Field fieldAt(int row, int column) {
  const std::pair<const EntryField*, Field> fields[] = {
      {&kTapeNumberEntry, Field::tapeNumber}, {&kTitleEntry, Field::title},
      {&kRatingEntry, Field::rating},         {&kRunTimeEntry, Field::runTime},
      {&kCategoryEntry, Field::category},     {&kOnLoanEntry, Field::onLoan}};
  for (const auto& [entry, field] : fields) {
    if (entry->row == row && entry->column == column) return field;
  }
  return Field::number;  // the capacity question of the first run
}

// Texts for each field: ones that fit, the bounds of the field, the deletion
// mark and texts beginning with it, and ones the field refuses. Titles double
// as search texts, so beginnings of titles are among them.
const std::vector<std::string_view> kTapeNumbers = {"1",   "2",   "7",    "12",  "42",  "99",
                                                    "100", "123", "999",  "0",   "000", "^^^",
                                                    "^^",  "^",   "1234", "12a", "A1",  " 7"};
const std::vector<std::string_view> kTitles = {"Jaws",
                                               "Jaws 2",
                                               "Jaws 3",
                                               "Alien",
                                               "Alien 3",
                                               "Aliens",
                                               "Brazil",
                                               "Heat",
                                               "Ran",
                                               "J",
                                               "Ja",
                                               "A",
                                               "Al",
                                               "Alien ",
                                               "B",
                                               "H",
                                               "^",
                                               "^^",
                                               "^^^",
                                               "^Hat",
                                               " ",
                                               "  Jaws",
                                               "jaws",
                                               "x",
                                               "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
                                               "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
                                               "T",
                                               "\x82t\x82",
                                               "Caf\x82"};
const std::vector<std::string_view> kRatings = {"PG", "R", "G", "PG13", "X", "NR", "PG-13", " "};
const std::vector<std::string_view> kRunTimes = {"1:30", "2:04",  "90",  "120",
                                                 "1:45", "12345", "-:--"};
const std::vector<std::string_view> kCategories = {"Horror",       "Comedy",       "Sci-Fi",
                                                   "Drama",        "Western",      "Documentary",
                                                   "Documentary!", "Documentaries"};
const std::vector<std::string_view> kOnLoan = {
    "Margaret", "Bob", "nobody", "Somebody Else", "Somebody Else!", "Somebody Elsewh", "^^^"};
// The capacity question: mostly small capacities, so that the list is often
// full, and answers it refuses or asks again for.
const std::vector<std::string_view> kNumbers = {
    "50",  "55",  "60", "75",   "120", "250", "999",         "49",   "1000", "0",  "abc",
    "5E1", "6e1", ".",  " 70 ", "1 2", "-60", "99999999999", "50.4", "&H40", "52,"};

const std::vector<std::string_view>& textsFor(Field field) {
  switch (field) {
    case Field::tapeNumber:
      return kTapeNumbers;
    case Field::title:
      return kTitles;
    case Field::rating:
      return kRatings;
    case Field::runTime:
      return kRunTimes;
    case Field::category:
      return kCategories;
    case Field::onLoan:
      return kOnLoan;
    case Field::number:
      break;
  }
  return kNumbers;
}

// How often (per thousand) each field gets an empty line: an empty tape
// number ends adding, an empty search text ends finding.
int emptyPerThousand(Field field) {
  switch (field) {
    case Field::tapeNumber:
      return 200;
    case Field::title:
      return 170;
    case Field::number:
      return 30;
    default:
      return 120;
  }
}

// The editing keys of the line input, the keys it ignores or rings the bell
// for, and the Ctrl keys that enter their control character (Ctrl+Z among them).
const std::vector<std::string> kEditingKeys = {
    keys::kLeft,         keys::kRight,        keys::kHome,       keys::kEnd,      keys::kBackspace,
    keys::kDelete,       keys::kInsert,       keys::kCtrlEnd,    keys::kEscape,   keys::kTab,
    keys::kCtrlLeft,     keys::kCtrlRight,    keys::ctrl('R'),   keys::ctrl('K'), keys::ctrl('N'),
    keys::ctrl('H'),     keys::ctrl('U'),     keys::ctrl('E'),   keys::ctrl('B'), keys::ctrl('F'),
    std::string("\x1d"), std::string("\x1c"), keys::kUp,         keys::kDown,     keys::kF1,
    keys::kPageUp,       keys::kCtrlHome,     keys::ctrl('T'),   keys::ctrl('J'), keys::ctrl('G'),
    keys::ctrl('L'),     keys::ctrl('A'),     keys::ctrl('D'),   keys::ctrl('Y'), keys::ctrl('Z'),
    keys::ctrl('W'),     keys::extended(84),  keys::extended(30)};

// Keys that no question of the program expects (at the main menu, only those
// that no row of its table takes).
const std::vector<std::string> kStrayKeys = {"0",
                                             "6",
                                             "7",
                                             "8",
                                             "9",
                                             "x",
                                             "Q",
                                             " ",
                                             "*",
                                             "y",
                                             "n",
                                             "#",
                                             "\xb3",
                                             keys::kEnter,
                                             keys::kEscape,
                                             keys::kF1,
                                             keys::kUp,
                                             keys::kDown,
                                             keys::kPageDown,
                                             keys::kBackspace,
                                             keys::ctrl('A'),
                                             keys::extended(30)};

Keys typed(std::string_view text) {
  Keys result;
  for (char c : text) result.emplace_back(1, c);
  return result;
}

}  // namespace

std::string SoakKeys::randomText(std::size_t length) {
  static constexpr std::string_view kCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789   .,:-!^";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    if (below(40) == 0) {
      // Now and then a character above 127: a letter with an accent, a box line.
      text += pick(std::array<char, 4>{'\x82', '\x81', '\xb3', '\xdb'});
    } else {
      text += kCharacters[below(kCharacters.size())];
    }
  }
  return text;
}

std::vector<std::string> SoakKeys::next(Wait wait, int row, int column) {
  if (windingDown_) return wayOut(wait, row, column);
  switch (wait) {
    case Wait::mainMenu:
      return menuChoice();
    case Wait::lineInput:
      return line(row, column);
    case Wait::oneKey:
      break;
  }
  return answer();
}

// How the soak plays the rows of the main menu that it knows: how often each
// comes up (in thousandths of the menu's choices) and what follows its key at
// once. The sort and the print options ask for one key at once; their first
// answer goes with the menu key, so that each of their ways comes up often.
// Any other row of the table comes up kOtherRowShare times in a thousand
// with nothing after it.
struct RowPlay {
  char key;
  std::size_t share;
};
constexpr RowPlay kRowPlays[] = {{'1', 220}, {'2', 280}, {'3', 100}, {'4', 160}, {kQuitKey, 5}};
constexpr std::size_t kOtherRowShare = 60;
constexpr std::size_t kSoundShare = 40;
constexpr std::size_t kStrayShare = 195;

std::size_t shareOf(char key) {
  for (const RowPlay& play : kRowPlays) {
    if (play.key == key) return play.share;
  }
  return kOtherRowShare;
}

std::vector<std::string> SoakKeys::menuChoice() {
  static const std::vector<std::string> menuStrayKeys = keysTheMenuIgnores(kStrayKeys);
  std::size_t total = kSoundShare + kStrayShare;
  for (const MenuChoice& choice : kMainMenu) total += shareOf(choice.key);
  std::size_t roll = below(total);
  if (roll < kSoundShare) return {below(2) == 0 ? "S" : "s"};
  roll -= kSoundShare;
  if (roll < kStrayShare) return {pick(menuStrayKeys)};
  roll -= kStrayShare;
  const MenuChoice* chosen = &kMainMenu[0];
  for (const MenuChoice& choice : kMainMenu) {
    chosen = &choice;
    if (roll < shareOf(choice.key)) break;
    roll -= shareOf(choice.key);
  }
  const std::string key(1, chosen->key);
  if (key == "3") {
    const std::size_t way = below(20);
    return {key, way < 8 ? "1" : way < 16 ? "2" : way < 19 ? keys::kEnter : pick(kStrayKeys)};
  }
  if (key == "4") {
    const std::size_t way = below(20);
    return {key, way < 9 ? "1" : way < 12 ? keys::kEnter : pick(std::array{"2", "p", "y", " "})};
  }
  return {key};
}

std::vector<std::string> SoakKeys::line(int row, int column) {
  const Field field = fieldAt(row, column);
  const std::vector<std::string_view>& texts = textsFor(field);
  Keys keys;
  int roll = static_cast<int>(below(1000));
  if ((roll -= emptyPerThousand(field)) < 0) {
    // An empty line.
  } else if ((roll -= 25) < 0) {
    // A long text: past the field, over several rows, up to one past the
    // 255 characters a line input takes.
    const std::size_t length = below(4) == 0 ? 255 + below(3) : 41 + below(215);
    keys = typed(randomText(length));
  } else if ((roll -= 140) < 0) {
    // A text with editing keys among its characters.
    keys = typed(pick(texts));
    const std::size_t steps = 2 + below(10);
    for (std::size_t i = 0; i < steps; ++i) {
      if (below(3) == 0) {
        keys.push_back(randomText(1));
      } else {
        keys.push_back(pick(kEditingKeys));
      }
    }
  } else if ((roll -= 60) < 0) {
    keys = typed(randomText(1 + below(16)));
  } else {
    keys = typed(pick(texts));
  }
  if (below(3000) == 0) {
    keys.push_back(keys::ctrl('C'));  // the program ends; the soak starts it again
    return keys;
  }
  keys.push_back(keys::kEnter);
  if (field == Field::title && below(6) == 0) {
    // A search that finds a movie shows it: "*" asks to delete it. (In the
    // add command the two keys begin the rating instead.)
    keys.push_back("*");
    keys.push_back(pick(std::array{"y", "Y", "y", "n", keys::kEnter.c_str()}));
  }
  return keys;
}

std::vector<std::string> SoakKeys::answer() {
  const std::size_t roll = below(1000);
  if (roll < 250) return {keys::kEnter};
  if (roll < 480) return {std::string(1, static_cast<char>('1' + below(6)))};
  if (roll < 560) return {"*"};
  if (roll < 650) return {below(2) == 0 ? "y" : "Y"};
  if (roll < 740) return {below(2) == 0 ? "n" : "N"};
  if (roll < 810) return {below(2) == 0 ? "q" : "Q"};
  if (roll < 850) return {below(2) == 0 ? "r" : "R"};
  return {pick(kStrayKeys)};
}

// Every question ends within a few of these: an empty line or, where the
// field refuses one, a short text that fits; "q" and Enter by turns for one
// key (Enter leaves the record, the sort and print menus; "q" leaves a
// listing, the printer set-up and a printer error).
std::vector<std::string> SoakKeys::wayOut(Wait wait, int row, int column) {
  // Each field and the one-key questions take their turns apart, so that no
  // question sees the same half of the turns every time.
  const Field field = fieldAt(row, column);
  const std::size_t slot =
      wait == Wait::lineInput ? static_cast<std::size_t>(field) : wayOutTurns_.size() - 1;
  const bool firstTurn = ++wayOutTurns_[slot] % 2 == 1;
  switch (wait) {
    case Wait::mainMenu:
      return {std::string(1, kQuitKey)};
    case Wait::lineInput:
      switch (field) {
        case Field::number:
          return {"5", "0", keys::kEnter};
        case Field::tapeNumber:
          return firstTurn ? Keys{keys::kEnter} : Keys{"9", keys::kEnter};
        case Field::title:
          return firstTurn ? Keys{keys::kEnter} : Keys{"T", keys::kEnter};
        case Field::onLoan:
          return firstTurn ? Keys{keys::kEnter} : Keys{"L", keys::kEnter};
        default:
          return {keys::kEnter};
      }
    case Wait::oneKey:
      break;
  }
  return {firstTurn ? keys::kEnter : "q"};
}

std::string describeKeys(const std::vector<std::string>& keys) {
  static const std::pair<std::string, std::string_view> kNames[] = {
      {keys::kEnter, "Enter"},
      {keys::kEscape, "Esc"},
      {keys::kBackspace, "Backspace"},
      {keys::kTab, "Tab"},
      {keys::kUp, "Up"},
      {keys::kDown, "Down"},
      {keys::kLeft, "Left"},
      {keys::kRight, "Right"},
      {keys::kHome, "Home"},
      {keys::kEnd, "End"},
      {keys::kPageUp, "PgUp"},
      {keys::kPageDown, "PgDn"},
      {keys::kInsert, "Ins"},
      {keys::kDelete, "Del"},
      {keys::kCtrlLeft, "Ctrl+Left"},
      {keys::kCtrlRight, "Ctrl+Right"},
      {keys::kCtrlEnd, "Ctrl+End"},
      {keys::kCtrlHome, "Ctrl+Home"},
      {keys::kF1, "F1"}};
  std::string result;
  bool inQuote = false;
  auto separate = [&] {
    if (inQuote) result += '"';
    inQuote = false;
    if (!result.empty()) result += ' ';
  };
  for (const std::string& key : keys) {
    const auto first = static_cast<unsigned char>(key.empty() ? 0 : key[0]);
    if (key.size() == 1 && first >= 32 && first < 127 && first != '"') {
      if (!inQuote) {
        if (!result.empty()) result += ' ';
        result += '"';
        inQuote = true;
      }
      result += key;
      continue;
    }
    separate();
    std::string name;
    for (const auto& [text, keyName] : kNames) {
      if (key == text) name = keyName;
    }
    char buffer[32];
    if (!name.empty()) {
    } else if (key.size() == 1 && first < 32) {
      std::snprintf(buffer, sizeof buffer, "Ctrl+%c", static_cast<char>(first + '@'));
      name = buffer;
    } else if (key.size() == 2 && first == 0) {
      std::snprintf(buffer, sizeof buffer, "0;%d", static_cast<unsigned char>(key[1]));
      name = buffer;
    } else {
      for (char c : key) {
        std::snprintf(buffer, sizeof buffer, "%s%02Xh", name.empty() ? "" : " ",
                      static_cast<unsigned char>(c));
        name += buffer;
      }
    }
    result += "<" + name + ">";
  }
  if (inQuote) result += '"';
  return result;
}

}  // namespace marqueon::testing
