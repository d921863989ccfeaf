/*
 * Plays bytes into a KeyDecoder as a terminal would send them and checks the PC key texts that
 * come out. Time is a number of microseconds handed in with the bytes, so the waits for unfinished
 * sequences are tested without sleeping. Most cases are rows of a table run through decode; the
 * remaining tests look at the deadline, a caller's own sequence list, clearing, and the scan codes
 * of letters.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_texts.h"

namespace marqueon {
namespace {

using keys::extended;

// One step of what the terminal does: bytes arriving at a time, or (with
// expireOnly) only time passing.
struct Step {
  std::string bytes;
  // Microseconds: the 50 ms wait of an escape that arrives at 1000 ends at 51'000.
  std::int64_t at = 0;
  bool expireOnly = false;
};
Step after(std::int64_t at) {
  return {"", at, true};
}

DecodedKey key(std::string text) {
  return {std::move(text), false};
}
// Input that gives no key still takes its place in the results, as an empty text with the flag
// set, so its order among the real keys is checked too.
const DecodedKey kRefused{"", true};

struct Case {
  const char* name;
  std::vector<Step> steps;
  // Compared as a whole list, so an extra key fails a case just as a missing one does.
  std::vector<DecodedKey> expected;
};

// Takes the decoder by reference, so bytes left waiting by one step are still there for the next,
// as when a sequence is split across reads.
std::vector<DecodedKey> decode(KeyDecoder& decoder, const std::vector<Step>& steps) {
  std::vector<DecodedKey> keys;
  for (const Step& step : steps) {
    if (!step.expireOnly) decoder.feed(step.bytes, step.at);
    // Runs at the very time of the feed as well, so a lone escape must survive it: an escape at 0
    // and "a" at 40'000 have to come out as the single key extended(30).
    decoder.expire(step.at);
    while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  }
  return keys;
}

TEST(KeyDecoder, TurnsTerminalInputIntoPcKeyTexts) {
  // Some strings are split in two because a hex escape takes in every hex digit after it: "\x1b"
  // followed directly by 1 would be read as one number. Steps without a time happen at 0.
  const std::vector<Case> cases = {
      {"up in both cursor modes", {{"\x1b[A"}, {"\x1bOA"}}, {key(extended(72)), key(extended(72))}},
      {"down left right",
       {{"\x1b[B\x1b[D\x1b[C"}},
       {key(extended(80)), key(extended(75)), key(extended(77))}},
      {"home in its three forms",
       {{"\x1b[H\x1bOH\x1b[1~"}},
       {key(extended(71)), key(extended(71)), key(extended(71))}},
      {"end page up page down",
       {{"\x1b[F\x1b[5~\x1b[6~"}},
       {key(extended(79)), key(extended(73)), key(extended(81))}},
      {"insert delete", {{"\x1b[2~\x1b[3~"}}, {key(extended(82)), key(extended(83))}},
      {"ctrl with arrows, home and end",
       {{"\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[1;5H\x1b[1;5A\x1b[1;5B\x1bOa\x1bOb"}},
       {key(extended(115)), key(extended(116)), key(extended(117)), key(extended(119)),
        key(extended(141)), key(extended(145)), key(extended(141)), key(extended(145))}},
      {"function keys",
       {{"\x1bOP\x1b[15~\x1b[21~\x1b[23~\x1b[24~"}},
       {key(extended(59)), key(extended(63)), key(extended(68)), key(extended(133)),
        key(extended(134))}},
      {"shifted function keys",
       {{"\x1b[1;2P\x1b[21;2~\x1b[23;2~\x1b[24;2~"}},
       {key(extended(84)), key(extended(93)), key(extended(135)), key(extended(136))}},
      {"escape alone waits its 50 ms",
       {{"\x1b", 1000}, after(50'999), after(51'000)},
       {key("\x1b")}},
      {"escape then a letter later is two keys",
       {{"\x1b", 0}, after(60'000), {"a", 60'000}},
       {key("\x1b"), key("a")}},
      {"escape and a letter within the wait is alt",
       {{"\x1b", 0}, {"a", 40'000}, {"\x1bX", 41'000}},
       {key(extended(30)), key(extended(45))}},
      {"alt with the digits of the top row",
       {{"\x1b"
         "1\x1b"
         "9\x1b"
         "0",
         0}},
       {key(extended(120)), key(extended(128)), key(extended(129))}},
      {"escape then a digit later is two keys",
       {{"\x1b", 0}, after(50'000), {"1", 50'000}},
       {key("\x1b"), key("1")}},
      {"escape twice", {{"\x1b\x1b", 0}, after(50'000)}, {key("\x1b"), key("\x1b")}},
      {"alt+O cannot be told from the start of a sequence until the wait ends",
       {{"\x1bO", 0}, after(50'000)},
       {key(extended(24))}},
      {"escape then [ after the wait", {{"\x1b[", 0}, after(50'000)}, {key("\x1b"), key("[")}},
      {"a sequence split across reads", {{"\x1b[1;", 0}, {"5D", 2000}}, {key(extended(115))}},
      {"unknown sequences are dropped whole", {{"\x1b[1;3D\x1b[200~x"}}, {key("x")}},
      {"UTF-8 letter to its code page byte", {{"\xc3\xa9"}}, {key("\x82")}},
      {"UTF-8 split across reads", {{"\xc3", 0}, {"\xa9", 100}}, {key("\x82")}},
      {"box and shade glyphs typed", {{"\xe2\x95\x90\xe2\x96\x91"}}, {key("\xcd"), key("\xb0")}},
      {"a character code page 437 lacks is refused",
       {{"\xe2\x82\xac"
         "a"}},
       {kRefused, key("a")}},
      {"the glyphs of control codes are refused, never keys",
       {{"\xe2\x99\xa5\xe2\x99\xaa\xe2\x98\xba\xe2\x97\x98\xe2\x8c\x82"}},
       {kRefused, kRefused, kRefused, kRefused, key("\x7f")}},
      {"a broken UTF-8 byte is refused",
       {{"\xff"
         "b"}},
       {kRefused, key("b")}},
      {"a character cut short is refused after the wait",
       {{"\xe2\x82", 0}, after(50'000)},
       {kRefused}},
      {"plain keys and control codes",
       {{"\r\t\x08\x7f\x01\x1a\x03 z"}},
       {key("\r"), key("\t"), key("\b"), key("\b"), key("\x01"), key("\x1a"), key("\x03"), key(" "),
        key("z")}},
      {"the numeric keypad in application mode",
       {{"\x1bOM\x1bOp\x1bOy\x1bOk"}},
       {key("\r"), key("0"), key("9"), key("+")}},
  };
  for (const Case& test : cases) {
    // A new decoder for each case, so waiting bytes cannot spill into the next one.
    KeyDecoder decoder;
    EXPECT_EQ(decode(decoder, test.steps), test.expected) << test.name;
  }
}

TEST(KeyDecoder, NamesTheTimeItMustBeCalledAgainOnlyWhileBytesWait) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.deadline());
  decoder.feed("\x1b", 7000);
  // 7000 plus the wait of 50'000.
  EXPECT_EQ(decoder.deadline(), 57'000);
  decoder.feed("[", 9000);
  // A further byte of an unfinished sequence starts the wait anew: 9000 + 50'000.
  EXPECT_EQ(decoder.deadline(), 59'000);
  decoder.feed("A", 9500);
  // The A completes the sequence, so nothing waits and there is no time to call back.
  EXPECT_FALSE(decoder.deadline());
  EXPECT_EQ(decoder.takeKey(), key(extended(72)));
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
  // A console whose F1 is ESC [ [ A and whose Shift+F1 is ESC [ 2 5 ~.
  std::vector<KeySequence> sequences = {{"\x1b[25~", extended(84)}, {"\x1b[[A", extended(59)}};
  // The standard sequences go after the terminal's own. The last key fed, ESC [ A, shows that they
  // still work in a combined list.
  for (auto& standard : standardKeySequences()) sequences.push_back(standard);
  KeyDecoder decoder(sequences);
  EXPECT_EQ(decode(decoder, {{"\x1b[25~\x1b[[A\x1b[A"}}),
            (std::vector<DecodedKey>{key(extended(84)), key(extended(59)), key(extended(72))}));
}

TEST(KeyDecoder, ClearForgetsHalfReadSequences) {
  KeyDecoder decoder;
  // Leaves both a finished key, "a", and the half-read ESC [ 1, and clear must drop the two of
  // them.
  decoder.feed("a\x1b[1", 0);
  decoder.clear();
  EXPECT_FALSE(decoder.hasKey());
  EXPECT_FALSE(decoder.deadline());
  // Had the ESC [ 1 been kept, this B would be taken as its next byte instead of a key of its own.
  decoder.feed("B", 10);
  EXPECT_EQ(decoder.takeKey(), key("B"));
}

TEST(KeyDecoder, AltLettersGiveTheirScanCodes) {
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  // Matched to the letters by index, so both lists must keep the same order and length. The codes
  // run on within a keyboard row and jump between rows: p is 25, a is 30, l is 38, z is 44.
  const int codes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(letterScanCode(letters[i]), codes[i]) << letters[i];
    // The capital must give the same code. The sum is an int, hence the cast back to char: 'q' -
    // 'a' + 'A' is 'Q'.
    EXPECT_EQ(letterScanCode(static_cast<char>(letters[i] - 'a' + 'A')), codes[i]) << letters[i];
  }
}

}  // namespace
}  // namespace marqueon
