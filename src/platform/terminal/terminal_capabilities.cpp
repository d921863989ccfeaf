/*
 * Expands the parameterised strings of a terminal description into the bytes for given numbers.
 * The core is a small stack machine that walks a format once, copying plain text and running each
 * % operation, then strips the padding delays from the result. The two colour functions sit on
 * top: each picks the format the terminal has, and renumbers the colour when only the older one is
 * there. No state outlives a call, and an empty format gives an empty string.
 */
#include "platform/terminal/terminal_capabilities.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace marqueon {
namespace {

// The colour number of the older setf/setb numbering (blue 1, red 4).
int oldNumbering(int colour) {
  // Swaps bits 0 and 2 of the colour and keeps the bright bit: 12 is 4 + 8, so it becomes 1 + 8 =
  // 9.
  static constexpr int kSwapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwapped[colour & 7] + (colour & 8);
}

}  // namespace

// Drops padding marks such as $<5> or $<20/>, copying all else. A mark without a closing > or with
// nothing between the brackets stays as text.
std::string withoutDelays(const std::string& capability) {
  std::string out;
  out.reserve(capability.size());
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      std::size_t end = i + 2;
      while (end < capability.size() &&
             (std::isdigit(static_cast<unsigned char>(capability[end])) || capability[end] == '.' ||
              capability[end] == '*' || capability[end] == '/')) {
        ++end;
      }
      if (end < capability.size() && capability[end] == '>' && end > i + 2) {
        // Leaves i on the >, and the loop's own step moves past it.
        i = end;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

// With first 4 and second 9, ESC[%i%p1%d;%p2%dH gives ESC[5;10H. Parameters three to nine read as
// 0, and variables start at 0 on every call.
std::string parameterised(const std::string& format, int first, int second) {
  if (format.empty()) return {};
  int parameters[9] = {first, second};
  int variables[52] = {};  // %Pa-%Pz, then %PA-%PZ
  std::vector<int> stack;
  const auto push = [&stack](int value) { stack.push_back(value); };
  const auto pop = [&stack] {
    // A malformed format that pops too much gets zeros instead of reading an empty vector.
    if (stack.empty()) return 0;
    const int value = stack.back();
    stack.pop_back();
    return value;
  };
  const auto variable = [&variables](char name) -> int* {
    if (name >= 'a' && name <= 'z') return &variables[name - 'a'];
    if (name >= 'A' && name <= 'Z') return &variables[26 + name - 'A'];
    return nullptr;
  };
  const std::size_t size = format.size();
  // A format of the older kind names no parameter: its conversions take the
  // parameters from the stack, where they lie in order, the last on top.
  const bool olderKind = format.find("%p") == std::string::npos;
  if (olderKind) {
    int conversions = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
      if (format[i] != '%') continue;
      if (std::strchr("doxXsc", format[i + 1]) != nullptr) ++conversions;
      // Steps over both signs of %%, so that the d in %%d is not counted as a conversion.
      if (format[i + 1] == '%') ++i;
    }
    for (int k = 0; k < std::min(conversions, 9); ++k) push(parameters[k]);
  }
  // Past the rest of a %? ... %; at this level, to just after its %e (when
  // `atElse`) or its %;.
  const auto skip = [&format, size](std::size_t& i, bool atElse) {
    // Counts the nested %? passed on the way, so that their %e and %; do not end this skip.
    // Without a match, i ends at the end of the format and the expansion stops there.
    int level = 0;
    while (i < size) {
      if (format[i++] != '%' || i >= size) continue;
      const char c = format[i++];
      if (c == '?') {
        ++level;
      } else if (c == ';') {
        if (level == 0) return;
        --level;
      } else if (c == 'e' && atElse && level == 0) {
        return;
      }
    }
  };

  std::string out;
  for (std::size_t i = 0; i < size;) {
    const char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= size) break;
    const char op = format[i++];
    switch (op) {
      case '%':
        out += '%';
        break;
      case 'c': {
        const int value = pop();
        out += static_cast<char>(value == 0 ? 0200 : value);  // a NUL would end the text
        break;
      }
      case 'p':
        // The digit is consumed only when it is 1 to 9; otherwise nothing is pushed.
        if (i < size && format[i] >= '1' && format[i] <= '9') push(parameters[format[i++] - '1']);
        break;
      case 'P':
        if (i < size) {
          if (int* slot = variable(format[i++])) *slot = pop();
        }
        break;
      case 'g':
        if (i < size) {
          int* slot = variable(format[i++]);
          push(slot != nullptr ? *slot : 0);
        }
        break;
      case '\'':
        if (i < size) push(static_cast<unsigned char>(format[i++]));
        if (i < size && format[i] == '\'') ++i;
        break;
      case '{': {
        int value = 0;
        while (i < size && std::isdigit(static_cast<unsigned char>(format[i]))) {
          value = value * 10 + (format[i++] - '0');
        }
        if (i < size && format[i] == '}') ++i;
        push(value);
        break;
      }
      case 'l':
        pop();
        push(0);  // the length of a text; the parameters here are numbers
        break;
      case 'i':
        // Turns positions counted from 0 into ones counted from 1. Only later %p pushes see the
        // change, so the older kind, whose values are already stacked, has the stack raised as
        // well.
        ++parameters[0];
        ++parameters[1];
        if (olderKind) {
          for (std::size_t k = 0; k < std::min<std::size_t>(2, stack.size()); ++k) ++stack[k];
        }
        break;
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '<':
      case '>':
      case 'A':
      case 'O': {
        // The right operand was pushed last and so comes off first: %p1%{8}%- is the parameter
        // minus 8.
        const int y = pop();
        const int x = pop();
        switch (op) {
          case '+':
            push(x + y);
            break;
          case '-':
            push(x - y);
            break;
          case '*':
            push(x * y);
            break;
          case '/':
            push(y != 0 ? x / y : 0);
            break;
          case 'm':
            push(y != 0 ? x % y : 0);
            break;
          case '&':
            push(x & y);
            break;
          case '|':
            push(x | y);
            break;
          case '^':
            push(x ^ y);
            break;
          case '=':
            push(x == y);
            break;
          case '<':
            push(x < y);
            break;
          case '>':
            push(x > y);
            break;
          case 'A':
            push(x && y);
            break;
          default:
            push(x || y);
            break;
        }
        break;
      }
      case '!':
        push(!pop());
        break;
      case '~':
        push(~pop());
        break;
      // These only mark the bounds for skip; the choice is made at %t.
      case '?':
      case ';':
        break;
      case 't':
        // A zero condition jumps into the else part, which may hold a further condition and %t, so
        // else-if chains work. In %?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m colour 3 gives 33m, and
        // colour 10 jumps past %e and gives 92m.
        if (!pop()) skip(i, true);
        break;
      case 'e':
        // Coming to %e in the normal run means the then part has just been written, so the else
        // part is passed over.
        skip(i, false);
        break;
      default: {
        // A printf conversion: [:]flags, width, .precision, then d o x X s.
        std::size_t at = i - 1;
        // The colon lets a - or + flag through, which straight after the % would be taken as
        // arithmetic.
        if (format[at] == ':') ++at;
        std::string printfFormat = "%";
        while (at < size && std::strchr("-+# ", format[at]) != nullptr)
          printfFormat += format[at++];
        while (at < size &&
               (std::isdigit(static_cast<unsigned char>(format[at])) || format[at] == '.')) {
          printfFormat += format[at++];
        }
        // Here i still stands just after the unknown character, so that one is dropped and what
        // follows is copied as text.
        if (at >= size || std::strchr("doxXs", format[at]) == nullptr) break;  // no conversion
        const char conversion = format[at++];
        i = at;
        // Popped before the test for s, so that a text conversion also uses up its stack entry.
        const int value = pop();
        if (conversion == 's') break;  // a text parameter; the parameters here are numbers
        printfFormat += conversion;
        char buffer[64];
        const int length = std::snprintf(buffer, sizeof buffer, printfFormat.c_str(), value);
        // snprintf returns the length it wanted, which a large width can push past the buffer; the
        // append is held to the 63 characters really there.
        if (length > 0) out.append(buffer, std::min<std::size_t>(length, sizeof buffer - 1));
        break;
      }
    }
  }
  // Delays go last because a format may compute them: $<%p1%d> is recognised only once it has
  // become, say, $<3>.
  return withoutDelays(out);
}

// Zero times gives an empty string; times must not be negative, as it is converted to an unsigned
// size for the reserve.
std::string repeated(const std::string& text, int times) {
  std::string out;
  if (text.empty()) return out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The result is empty when the description has neither format. Only the fallback renumbers: colour
// 4 goes to the older format as 1.
std::string foregroundSequence(const TerminalCapabilities& capabilities, int colour) {
  if (!capabilities.foreground.empty()) return parameterised(capabilities.foreground, colour);
  return parameterised(capabilities.oldForeground, oldNumbering(colour));
}

// Same choice and fallback as for the foreground, made separately, so the two may use different
// numberings.
std::string backgroundSequence(const TerminalCapabilities& capabilities, int colour) {
  if (!capabilities.background.empty()) return parameterised(capabilities.background, colour);
  return parameterised(capabilities.oldBackground, oldNumbering(colour));
}

}  // namespace marqueon
