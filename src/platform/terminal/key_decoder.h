// Turns the bytes that a terminal sends for the keyboard into the PC's key
// texts: one character (its code page 437 byte, Enter 13, Escape 27,
// Backspace 8) or code 0 followed by the PC scan code.
//
// The decoder keeps no clock of its own: every byte is fed with the time it
// arrived, and expire() is called with the time now, so that an Escape that
// nothing follows within kEscapeWaitMicros becomes the Escape key, and an
// Escape followed at once by a letter or a digit becomes Alt with it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marqueon {

// One escape sequence that a terminal sends for a key, with the key text.
struct KeySequence {
  std::string bytes;
  std::string key;
};

// A terminal capability name (kcuu1, kLFT5, ...) and the key text of the key
// that it describes.
struct KeyCapability {
  const char* name;
  std::string key;
};

// The keys looked up by capability name in the terminal's description.
const std::vector<KeyCapability>& keyCapabilities();

// The sequences that xterm-like terminals send (both cursor-key modes, the
// numeric keypad in application mode, the modified forms), used for every key
// that the terminal's description does not name.
std::vector<KeySequence> standardKeySequences();

// The PC scan code of a letter's key (Alt+A gives 0 and 30).
int letterScanCode(char letter);
// The scan code that Alt with a letter or a digit gives (Alt+1 gives 0 and
// 120, Alt+0 gives 0 and 129).
int altScanCode(char c);

// One decoded keystroke. A refused one is a typed character that code page
// 437 lacks: it is no key; the terminal answers it with the bell.
struct DecodedKey {
  std::string text;
  bool refused = false;
  bool operator==(const DecodedKey&) const = default;
};

class KeyDecoder {
 public:
  static constexpr std::int64_t kEscapeWaitMicros = 50'000;

  // The sequences in front win over later ones with the same bytes.
  explicit KeyDecoder(std::vector<KeySequence> sequences = standardKeySequences());

  // Bytes read from the terminal at the time `nowMicros`.
  void feed(std::string_view bytes, std::int64_t nowMicros);
  // Resolves the bytes held back for a sequence whose time is up at `nowMicros`.
  void expire(std::int64_t nowMicros);
  // When expire() must be called next, while bytes are held back.
  std::optional<std::int64_t> deadline() const;

  bool hasKey() const { return !decoded_.empty(); }
  // The oldest decoded keystroke (call only while hasKey()).
  DecodedKey takeKey();
  // Forgets every byte and key not yet taken.
  void clear();

 private:
  enum class Match { none, prefix, complete, completeAndPrefix };
  Match match(std::string_view bytes, const std::string** key) const;
  void process();
  // Handles the held-back bytes starting with Escape; false while they must wait.
  bool processEscape();
  bool processUtf8();
  void emit(std::string text) { decoded_.push_back({std::move(text), false}); }
  void refuse() { decoded_.push_back({{}, true}); }

  std::vector<KeySequence> sequences_;
  std::string pending_;
  std::int64_t lastByteMicros_ = 0;
  std::deque<DecodedKey> decoded_;
};

}  // namespace marqueon
