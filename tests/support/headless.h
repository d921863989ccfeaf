// The machine without a machine, for tests: scripted keys, a virtual clock,
// recorded tones and bells, an in-memory printer. The TextScreen stays open to
// inspection through the console that writes it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/key_texts.h"
#include "platform/printer.h"
#include "platform/sound.h"
#include "platform/terminal.h"

namespace marqueon {

// Thrown by ScriptedTerminal::waitKey when the script has no key left: the
// scenario is over. Deliberately not a std::exception, so no handler of the
// program swallows it.
struct ScriptEnded {};

class VirtualClock final : public Clock {
 public:
  std::int64_t now() override { return now_; }
  void sleepUntil(std::int64_t micros) override {
    if (micros > now_) now_ = micros;
  }
  void advance(std::int64_t micros) { now_ += micros; }

 private:
  std::int64_t now_ = 0;
};

class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(Clock& clock) : clock_(clock) {}

  // Queues one key text.
  void press(const std::string& key) { keys_.push_back(key); }
  // Queues each character of the text as a key.
  void type(std::string_view text) {
    for (char c : text) keys_.emplace_back(1, c);
  }
  // Queues the text's characters, then Enter.
  void typeLine(std::string_view text) {
    type(text);
    press(keys::kEnter);
  }
  std::size_t keysLeft() const { return keys_.size(); }

  void present(const TextScreen& screen, const CursorView& cursor) override;
  std::string pollKey() override;
  std::string waitKey() override;
  void flushKeys() override { keys_.clear(); }
  void bell() override { bells_.push_back(clock_.now()); }

  const TextScreen& presentedScreen() const { return presented_; }
  const CursorView& presentedCursor() const { return cursor_; }
  // The times (virtual microseconds) of every bell.
  const std::vector<std::int64_t>& bells() const { return bells_; }

 private:
  Clock& clock_;
  std::deque<std::string> keys_;
  TextScreen presented_;
  CursorView cursor_;
  std::vector<std::int64_t> bells_;
};

struct ToneEvent {
  std::int64_t start = 0;   // virtual microseconds
  int frequency = 0;        // 0: a silent pause
  std::int64_t length = 0;  // microseconds
  bool operator==(const ToneEvent&) const = default;
};

class RecordingSound final : public Sound {
 public:
  explicit RecordingSound(Clock& clock) : clock_(clock) {}
  void play(int frequency, std::int64_t lengthMicros) override {
    tones_.push_back({clock_.now(), frequency, lengthMicros});
  }
  void silence() override {}
  const std::vector<ToneEvent>& tones() const { return tones_; }
  std::vector<int> frequencies() const;
  void clear() { tones_.clear(); }

 private:
  Clock& clock_;
  std::vector<ToneEvent> tones_;
};

// A printer in memory: its readiness is set by the test, what it accepts is
// kept, and it can be told to fail.
class MemoryPrinter final : public Printer {
 public:
  bool isReady() override { return ready; }
  PrinterForm form() const override { return takes; }
  void write(std::string_view bytes, std::size_t& accepted) override;
  void endListing() override { ++listingsEnded; }
  void abandonListing() override { ++listingsAbandoned; }

  bool ready = true;
  PrinterForm takes = PrinterForm::pcBytes;
  std::string output;
  int listingsEnded = 0;
  int listingsAbandoned = 0;
  // When failAfter is set, the printer accepts that many more bytes, then
  // raises failWith `failures` times (each write call counts one) before it
  // accepts output again.
  std::optional<std::size_t> failAfter;
  int failWith = 24;
  int failures = 1;
};

}  // namespace marqueon
