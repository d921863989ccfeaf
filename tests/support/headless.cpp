/*
 * Plays back queued keys, keeps the last screen presented, and collects printed bytes up to a
 * planned failure.
 */
#include "support/headless.h"

#include "platform/runtime_error.h"

namespace marqueon {

void ScriptedTerminal::present(const TextScreen& screen, const CursorView& cursor) {
  presented_ = screen;
  cursor_ = cursor;
}

std::string ScriptedTerminal::pollKey() {
  if (keys_.empty()) return {};
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string ScriptedTerminal::waitKey() {
  if (keys_.empty()) throw ScriptEnded{};
  return pollKey();
}

std::vector<int> RecordingSound::frequencies() const {
  std::vector<int> result;
  for (const auto& tone : tones_) result.push_back(tone.frequency);
  return result;
}

void MemoryPrinter::write(std::string_view bytes, std::size_t& accepted) {
  accepted = 0;
  if (!failAfter) {
    output.append(bytes);
    accepted = bytes.size();
    return;
  }
  // An exact fit still succeeds: with failAfter 10, writing 8 leaves 2, and writing 5 then accepts
  // 2 and raises.
  if (*failAfter >= bytes.size()) {
    output.append(bytes);
    accepted = bytes.size();
    *failAfter -= bytes.size();
    return;
  }
  accepted = *failAfter;
  output.append(bytes.substr(0, accepted));
  *failAfter = 0;
  // Until the failures run out the allowance stays 0, so a repeated non-empty write raises again
  // with nothing accepted.
  if (--failures <= 0) failAfter.reset();
  throw RuntimeError(failWith);
}

}  // namespace marqueon
