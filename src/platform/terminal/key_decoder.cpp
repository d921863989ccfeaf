/*
 * Turns the bytes a terminal sends into PC key texts. feed() collects bytes in pending_ and
 * process() takes finished keys off its front, through processEscape() for escape sequences and
 * processUtf8() for characters beyond ASCII. What could still grow stays pending until more bytes
 * come or until the time from deadline() has passed and expire() settles it. The caller therefore
 * has to call expire() as well as feed(), or a lone Escape would never come out. takeKey() then
 * hands out the decoded keys, oldest first.
 */
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <utility>

#include "platform/code_page_437.h"
#include "platform/key_texts.h"

namespace marqueon {
namespace {

constexpr char kEscape = '\x1b';

using keys::extended, keys::functionKey, keys::shiftedFunctionKey;
using keys::kCtrlDown, keys::kCtrlEnd, keys::kCtrlHome, keys::kCtrlLeft, keys::kCtrlRight,
    keys::kCtrlUp, keys::kDelete, keys::kDown, keys::kEnd, keys::kHome, keys::kInsert, keys::kLeft,
    keys::kPageDown, keys::kPageUp, keys::kRight, keys::kShiftTab, keys::kUp;

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A character that Alt turns into a key of its own: a letter or a digit.
bool hasAltKey(char c) {
  return isLetter(c) || (c >= '0' && c <= '9');
}

// Bytes that may stand inside a control sequence after "ESC [": parameters
// and intermediates; a final byte ends it.
bool isParameterByte(unsigned char c) {
  return c >= 0x20 && c <= 0x3F;
}
bool isFinalByte(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

}  // namespace

// Pairs terminfo capability names with key texts. The list is built at the first call and lives
// until the program ends, so the reference stays good. Shifted function keys are expected as kf13
// to kf24: kf13 is Shift+F1, kf24 Shift+F12.
const std::vector<KeyCapability>& keyCapabilities() {
  static const std::vector<KeyCapability> capabilities = [] {
    std::vector<KeyCapability> list = {
        {"kcuu1", kUp},      {"kcud1", kDown},          {"kcub1", kLeft},
        {"kcuf1", kRight},   {"khome", kHome},          {"kend", kEnd},
        {"kpp", kPageUp},    {"knp", kPageDown},        {"kich1", kInsert},
        {"kdch1", kDelete},  {"kLFT5", kCtrlLeft},      {"kRIT5", kCtrlRight},
        {"kEND5", kCtrlEnd}, {"kHOM5", kCtrlHome},      {"kent", keys::kEnter},
        {"kcbt", kShiftTab}, {"kf11", functionKey(11)}, {"kf12", functionKey(12)},
    };
    list.push_back({"kUP5", kCtrlUp});
    list.push_back({"kDN5", kCtrlDown});
    list.push_back({"kf23", shiftedFunctionKey(11)});
    list.push_back({"kf24", shiftedFunctionKey(12)});
    static const char* const kFunctionNames[] = {"kf1", "kf2", "kf3", "kf4", "kf5",
                                                 "kf6", "kf7", "kf8", "kf9", "kf10"};
    static const char* const kShiftedNames[] = {"kf13", "kf14", "kf15", "kf16", "kf17",
                                                "kf18", "kf19", "kf20", "kf21", "kf22"};
    for (int number = 1; number <= 10; ++number) {
      list.push_back({kFunctionNames[number - 1], functionKey(number)});
      list.push_back({kShiftedNames[number - 1], shiftedFunctionKey(number)});
    }
    return list;
  }();
  return capabilities;
}

std::vector<KeySequence> standardKeySequences() {
  const std::string csi = "\x1b[", ss3 = "\x1bO";
  std::vector<KeySequence> list = {
      {csi + "A", kUp},           {csi + "B", kDown},        {csi + "C", kRight},
      {csi + "D", kLeft},         {ss3 + "A", kUp},          {ss3 + "B", kDown},
      {ss3 + "C", kRight},        {ss3 + "D", kLeft},        {csi + "H", kHome},
      {ss3 + "H", kHome},         {csi + "1~", kHome},       {csi + "7~", kHome},
      {csi + "F", kEnd},          {ss3 + "F", kEnd},         {csi + "4~", kEnd},
      {csi + "8~", kEnd},         {csi + "2~", kInsert},     {csi + "3~", kDelete},
      {csi + "5~", kPageUp},      {csi + "6~", kPageDown},   {csi + "1;5D", kCtrlLeft},
      {csi + "1;5C", kCtrlRight}, {ss3 + "d", kCtrlLeft},    {ss3 + "c", kCtrlRight},
      {csi + "1;5A", kCtrlUp},    {csi + "1;5B", kCtrlDown}, {ss3 + "a", kCtrlUp},
      {ss3 + "b", kCtrlDown},     {csi + "1;5F", kCtrlEnd},  {csi + "4;5~", kCtrlEnd},
      {csi + "8;5~", kCtrlEnd},   {csi + "8^", kCtrlEnd},    {csi + "1;5H", kCtrlHome},
      {csi + "1;5~", kCtrlHome},  {csi + "7;5~", kCtrlHome}, {csi + "7^", kCtrlHome},
      {csi + "Z", kShiftTab},     {ss3 + "M", keys::kEnter}, {ss3 + "j", "*"},
      {ss3 + "k", "+"},           {ss3 + "l", ","},          {ss3 + "m", "-"},
      {ss3 + "n", "."},           {ss3 + "o", "/"},          {ss3 + "X", "="},
  };
  for (char digit = '0'; digit <= '9'; ++digit) {
    // The numeric keypad in application mode: '0' is sent as ESC O p, '5' as ESC O u, '9' as ESC O
    // y.
    list.push_back({ss3 + static_cast<char>('p' + (digit - '0')), std::string(1, digit)});
  }
  const char* const ss3Function = "PQRS";
  for (int number = 1; number <= 4; ++number) {
    list.push_back({ss3 + ss3Function[number - 1], functionKey(number)});
    list.push_back({csi + std::to_string(10 + number) + "~", functionKey(number)});
    list.push_back({csi + "1;2" + ss3Function[number - 1], shiftedFunctionKey(number)});
  }
  for (int number = 1; number <= 5; ++number) {  // the Linux console
    list.push_back({csi + "[" + static_cast<char>('A' + number - 1), functionKey(number)});
  }
  // The numbers skip 16 and 22, so they need a table: F6 is codes[1], ESC [ 17 ~, and with Shift
  // ESC [ 17 ; 2 ~.
  const int codes[] = {15, 17, 18, 19, 20, 21, 23, 24};  // F5-F12
  for (int number = 5; number <= 12; ++number) {
    const std::string code = std::to_string(codes[number - 5]);
    list.push_back({csi + code + "~", functionKey(number)});
    list.push_back({csi + code + ";2~", shiftedFunctionKey(number)});
  }
  return list;
}

// The letter must be A-Z or a-z, as anything else would index outside kCodes. 'O' becomes 'o',
// index 14, code 24.
int letterScanCode(char letter) {
  static constexpr int kCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  const char lower =
      (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
  return kCodes[lower - 'a'];
}

int altScanCode(char c) {
  // The digit row's own codes: Alt+1 ... Alt+9 give 120 ... 128, Alt+0 129.
  if (c >= '1' && c <= '9') return 119 + (c - '0');
  if (c == '0') return 129;
  return letterScanCode(c);
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> sequences) : sequences_(std::move(sequences)) {}

// Processing after every byte matters: processEscape() compares the whole of pending_ with the
// table, so a key's sequence must be seen before the next key's bytes are added behind it.
void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMicros) {
  for (char byte : bytes) {
    pending_.push_back(byte);
    lastByteMicros_ = nowMicros;
    process();
  }
}

// Counts from the last byte, so each new byte of a slow sequence starts the wait afresh. Nothing
// pending means nothing to wait for.
std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByteMicros_ + kEscapeWaitMicros;
}

// A call before the deadline changes nothing. After it, no more bytes are expected, and what is
// pending is decided as it stands.
void KeyDecoder::expire(std::int64_t nowMicros) {
  if (pending_.empty() || nowMicros < lastByteMicros_ + kEscapeWaitMicros) return;
  if (pending_[0] == kEscape) {
    const std::string* key = nullptr;
    const Match found = match(pending_, &key);
    if (pending_.size() == 1) {
      emit(keys::kEscape);
      // Here a sequence that is also the start of a longer one finally counts as the key.
      pending_.clear();
    } else if (found == Match::complete || found == Match::completeAndPrefix) {
      emit(*key);
      pending_.clear();
    } else if (pending_.size() == 2 && hasAltKey(pending_[1])) {
      emit(extended(altScanCode(pending_[1])));  // Alt+O, which could have begun a sequence
      pending_.clear();
    } else if (pending_.size() == 2) {
      emit(keys::kEscape);  // Escape, then the character typed after it
      pending_.erase(0, 1);
    } else {
      pending_.clear();  // a sequence cut short: no key
    }
  } else {
    refuse();  // a character cut short
    pending_.clear();
  }
  // Decodes the character left behind an Escape: ESC and '[' give Escape above and '[' here. In
  // the other cases pending_ is empty and this does nothing.
  process();
}

// Tells whether the bytes are a whole table entry, the start of a longer one, both or neither. If
// two entries have the same bytes, the earlier one supplies the key, so the order of sequences_
// counts. The key is set just when an entry matches completely.
KeyDecoder::Match KeyDecoder::match(std::string_view bytes, const std::string** key) const {
  bool complete = false, prefix = false;
  for (const auto& sequence : sequences_) {
    const std::string_view candidate = sequence.bytes;
    if (candidate.size() < bytes.size() || candidate.substr(0, bytes.size()) != bytes) continue;
    if (candidate.size() == bytes.size()) {
      if (!complete) *key = &sequence.key;
      complete = true;
    } else {
      prefix = true;
    }
  }
  if (complete) return prefix ? Match::completeAndPrefix : Match::complete;
  return prefix ? Match::prefix : Match::none;
}

// The helpers return false, with pending_ untouched, when more bytes are needed. When they return
// true they have removed at least one byte, which is what makes this loop end.
void KeyDecoder::process() {
  while (!pending_.empty()) {
    const auto first = static_cast<unsigned char>(pending_[0]);
    if (first == static_cast<unsigned char>(kEscape)) {
      if (!processEscape()) return;
    } else if (first >= 0x80) {
      if (!processUtf8()) return;
    } else {
      if (first == 0x7F) {
        emit(keys::kBackspace);  // the Backspace key of most terminals
      } else if (first == 0) {
        emit(extended(3));  // Ctrl+@, as the PC's Ctrl+2
      } else {
        emit(std::string(1, static_cast<char>(first)));
      }
      pending_.erase(0, 1);
    }
  }
}

bool KeyDecoder::processEscape() {
  // Either the Escape key or the start of a sequence; the wait decides.
  if (pending_.size() == 1) return false;
  const std::string* key = nullptr;
  switch (match(pending_, &key)) {
    case Match::complete:
      emit(*key);
      pending_.clear();
      return true;
    case Match::prefix:
    // Even a complete match has to wait while a longer sequence could follow.
    case Match::completeAndPrefix:
      return false;
    case Match::none:
      break;
  }
  const auto second = static_cast<unsigned char>(pending_[1]);
  if (second == '[' && pending_.size() > 2) {
    // A control sequence that names no key of ours: skip it whole.
    std::size_t end = 2;
    while (end < pending_.size() && isParameterByte(static_cast<unsigned char>(pending_[end])))
      ++end;
    if (end == pending_.size()) return false;  // its final byte is still to come
    // ESC [ 200 ~, if not in the table, goes as six bytes. A byte that cannot end the sequence,
    // such as a new ESC, is left to start the next key.
    if (isFinalByte(static_cast<unsigned char>(pending_[end]))) ++end;
    pending_.erase(0, end);
    return true;
  }
  if (second == 'O' && pending_.size() > 2) {
    // An unknown third byte goes with the sequence if it is a final byte, as in ESC O z; otherwise
    // it stays and is decoded by itself.
    pending_.erase(0, isFinalByte(static_cast<unsigned char>(pending_[2])) ? 3 : 2);
    return true;
  }
  // Terminals send Alt with a character as ESC and that character: ESC a gives scan code 30. ESC O
  // does not get here while the table has longer sequences that begin so; expire() handles it.
  if (pending_.size() == 2 && hasAltKey(static_cast<char>(second))) {
    emit(extended(altScanCode(static_cast<char>(second))));
    pending_.clear();
    return true;
  }
  // No sequence begins like this, so the ESC was the key itself, and the loop in process() decodes
  // the rest.
  emit(keys::kEscape);
  pending_.erase(0, 1);
  return true;
}

// Decodes one character and looks it up in code page 437. C3 A9 gives 3, then 3 * 64 + 0x29 =
// 0xE9, an e with acute accent. Stray continuation bytes and leads that valid UTF-8 never uses
// (C0, C1, F5 and above) are refused one at a time.
bool KeyDecoder::processUtf8() {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  std::size_t length = 0;
  char32_t character = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
  } else {
    refuse();
    pending_.erase(0, 1);
    return true;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= pending_.size()) return false;
    const auto next = static_cast<unsigned char>(pending_[i]);
    if ((next & 0xC0) != 0x80) {  // not a continuation: the lead stands alone
      refuse();
      // Removes the lead and the continuations read so far but keeps the byte that broke off the
      // character: after C3 41 the 'A' is still decoded.
      pending_.erase(0, i);
      return true;
    }
    character = (character << 6) | (next & 0x3F);
  }
  pending_.erase(0, length);
  // A longer form than needed is refused: E0 80 AF would otherwise pass for '/'. Two-byte forms
  // need no test, since leads start at C2, which gives at least 0x80.
  const bool overlong = (length == 3 && character < 0x800) || (length == 4 && character < 0x10000);
  const std::optional<std::uint8_t> byte =
      overlong || character < 0x80 ? std::nullopt : unicodeToCp437(character);
  // The glyphs of the control codes (a pasted heart or note) are refused: as
  // their byte they would be Ctrl+C, Enter or an editing key, not a character.
  if (byte && *byte >= 0x20) {
    emit(std::string(1, static_cast<char>(*byte)));
  } else {
    refuse();
  }
  return true;
}

// Call it just when a decoded key is waiting, as front() and pop_front() on an empty queue are
// undefined.
DecodedKey KeyDecoder::takeKey() {
  DecodedKey key = std::move(decoded_.front());
  decoded_.pop_front();
  return key;
}

// Drops an unfinished sequence along with the waiting keys, so deadline() has nothing to report
// until the next byte.
void KeyDecoder::clear() {
  pending_.clear();
  decoded_.clear();
}

}  // namespace marqueon
