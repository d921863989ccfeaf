// Whole-program scenarios for the listings: the screen as it stood each time
// the program took a key (a page prompt, the set-up prompt, an error), the
// tones from the first key on, and numbered collections.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/terminal.h"
#include "support/scenario.h"

namespace marqueon::testing {

class ListingScenario : public Scenario {
 public:
  ListingScenario() {
    platform = std::make_unique<Platform>(Platform{watcher_, clock, sound, *drives, printer});
  }
  // Uses another printer (a real device or command) instead of the one in memory.
  void usePrinter(Printer& other) {
    platform = std::make_unique<Platform>(Platform{watcher_, clock, sound, *drives, other});
  }

  // A row (as UTF-8), or part of one, as it stood while the program waited
  // for key number `key` (1 for the first key of the script).
  std::string rowAtKey(int key, int row) const { return textAtKey(key, row, 1, 80); }
  std::string textAtKey(int key, int row, int column, int length) const {
    const std::string& bytes = screens_.at(key)[static_cast<std::size_t>(row - 1)];
    return cp437ToUtf8(
        bytes.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length)));
  }
  int keysTaken() const { return taken_; }

 private:
  void keyTaken() {
    ++taken_;
    if (taken_ == 1) clearTones();
    std::vector<std::string> rows;
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      std::string bytes;
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        bytes += static_cast<char>(screen().at(row, column).character);
      }
      rows.push_back(bytes);
    }
    screens_[taken_] = rows;
  }

  class Watcher final : public Terminal {
   public:
    explicit Watcher(ListingScenario& owner) : owner_(owner) {}
    void present(const TextScreen& screen, const CursorView& cursor) override {
      owner_.terminal.present(screen, cursor);
    }
    std::string pollKey() override {
      std::string key = owner_.terminal.pollKey();
      if (!key.empty()) owner_.keyTaken();
      return key;
    }
    std::string waitKey() override {
      std::string key = owner_.terminal.waitKey();
      owner_.keyTaken();
      return key;
    }
    void flushKeys() override { owner_.terminal.flushKeys(); }
    void bell() override { owner_.terminal.bell(); }

   private:
    ListingScenario& owner_;
  };

  Watcher watcher_{*this};
  int taken_ = 0;
  std::map<int, std::vector<std::string>> screens_;
};

// Records 1 to n: tape number k, title "Movie k", rating "PG", run time "90",
// category "Drama".
inline std::vector<std::string> numberedRecords(int n) {
  std::vector<std::string> records;
  for (int k = 1; k <= n; ++k) {
    records.push_back(
        recordOf(std::to_string(k), "Movie " + std::to_string(k), "PG", "90", "Drama"));
  }
  return records;
}

}  // namespace marqueon::testing
