// The soak's keys: one long sequence drawn from a seed, biased toward the
// keys that move the program on (menu digits, texts that fit the field the
// cursor stands on, answers, many Enters) so that commands complete, with
// editing keys, stray keys and long texts among them. What is drawn depends
// only on the seed and on where the program waits, so a seed replays exactly.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace marqueon::testing {

// The key of the main menu's row that ends the program; the soak starts it
// again.
inline constexpr char kQuitKey = '5';

// Where the program waits for the next key.
enum class Wait {
  mainMenu,   // the main menu, status line written
  lineInput,  // a line input, its cursor on the field's first cell
  oneKey,     // any other question that takes one key
};

class SoakKeys {
 public:
  explicit SoakKeys(std::uint64_t seed) : random_(seed) {}

  // The keys of the next gesture: a menu choice, a whole line ended by Enter
  // (or, rarely, broken off by Ctrl+C), or one answer. For a line input, row
  // and column are where the cursor stands.
  std::vector<std::string> next(Wait wait, int row, int column);

  // From now on only keys that lead back to the main menu, then 5.
  void windDown() { windingDown_ = true; }
  bool windingDown() const { return windingDown_; }

 private:
  std::vector<std::string> menuChoice();
  std::vector<std::string> line(int row, int column);
  std::vector<std::string> answer();
  std::vector<std::string> wayOut(Wait wait, int row, int column);

  // 0 to n - 1.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }
  template <class List>
  const auto& pick(const List& list) {
    return list[below(std::size(list))];
  }
  std::string randomText(std::size_t length);

  std::mt19937_64 random_;
  bool windingDown_ = false;
  // The turns taken so far on the way out, for each field and for one key.
  std::array<unsigned, 8> wayOutTurns_{};
};

// The keys as a reader can follow them: runs of plain characters quoted,
// every other key named ("Jaws" <Enter> <Ctrl+Z> <Left>).
std::string describeKeys(const std::vector<std::string>& keys);

}  // namespace marqueon::testing
