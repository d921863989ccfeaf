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

// One filling of a format: where it is read, the parameters, the variables
// %Pa-%Pz then %PA-%PZ, the stack and the text so far.
struct Filling {
  Filling(const std::string& text, int first, int second) : format(text) {
    parameters[0] = first;
    parameters[1] = second;
  }

  const std::string& format;
  std::size_t at = 0;
  int parameters[9] = {};
  int variables[52] = {};
  std::vector<int> stack;
  bool olderKind = false;
  std::string out;

  bool more() const { return at < format.size(); }
  void push(int value) { stack.push_back(value); }
  int pop() {
    if (stack.empty()) return 0;
    const int value = stack.back();
    stack.pop_back();
    return value;
  }
  int* variable(char name) {
    if (name >= 'a' && name <= 'z') return &variables[name - 'a'];
    if (name >= 'A' && name <= 'Z') return &variables[26 + name - 'A'];
    return nullptr;
  }
};

// The operators on the two numbers on top of the stack: x below, y on top.
struct BinaryOperator {
  char name;
  int (*apply)(int x, int y);
};

constexpr BinaryOperator kBinaryOperators[] = {
    {'+', [](int x, int y) { return x + y; }},
    {'-', [](int x, int y) { return x - y; }},
    {'*', [](int x, int y) { return x * y; }},
    {'/', [](int x, int y) { return y != 0 ? x / y : 0; }},
    {'m', [](int x, int y) { return y != 0 ? x % y : 0; }},
    {'&', [](int x, int y) { return x & y; }},
    {'|', [](int x, int y) { return x | y; }},
    {'^', [](int x, int y) { return x ^ y; }},
    {'=', [](int x, int y) { return static_cast<int>(x == y); }},
    {'<', [](int x, int y) { return static_cast<int>(x < y); }},
    {'>', [](int x, int y) { return static_cast<int>(x > y); }},
    {'A', [](int x, int y) { return static_cast<int>(x && y); }},
    {'O', [](int x, int y) { return static_cast<int>(x || y); }},
};

// A format of the older kind names no parameter: its conversions take the
// parameters from the stack, where they lie in order, the last on top.
void pushOlderKindParameters(Filling& filling) {
  const std::string& format = filling.format;
  int conversions = 0;
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (std::strchr("doxXsc", format[i + 1]) != nullptr) ++conversions;
    if (format[i + 1] == '%') ++i;
  }
  for (int k = 0; k < std::min(conversions, 9); ++k) filling.push(filling.parameters[k]);
}

// Past the rest of a %? ... %; at this level, to just after its %e (when
// `atElse`) or its %;.
void skipConditional(Filling& filling, bool atElse) {
  const std::string& format = filling.format;
  int level = 0;
  while (filling.more()) {
    if (format[filling.at++] != '%' || !filling.more()) continue;
    const char c = format[filling.at++];
    if (c == '?') {
      ++level;
    } else if (c == ';') {
      if (level == 0) return;
      --level;
    } else if (c == 'e' && atElse && level == 0) {
      return;
    }
  }
}

// %{nn}: a number written out in the format.
int numberConstant(Filling& filling) {
  const std::string& format = filling.format;
  int value = 0;
  while (filling.more() && std::isdigit(static_cast<unsigned char>(format[filling.at]))) {
    value = value * 10 + (format[filling.at++] - '0');
  }
  if (filling.more() && format[filling.at] == '}') ++filling.at;
  return value;
}

// %i: the first two parameters count from 1 (and, in a format of the older
// kind, the two lowest on the stack, which are they).
void countFromOne(Filling& filling) {
  ++filling.parameters[0];
  ++filling.parameters[1];
  if (filling.olderKind) {
    for (std::size_t k = 0; k < std::min<std::size_t>(2, filling.stack.size()); ++k) {
      ++filling.stack[k];
    }
  }
}

// A printf conversion after the %: [:]flags, width, .precision, then d o x X s.
// `first` is its first character; without a conversion nothing is read.
void printfConversion(Filling& filling, std::size_t first) {
  const std::string& format = filling.format;
  const std::size_t size = format.size();
  std::size_t at = first;
  if (format[at] == ':') ++at;
  std::string printfFormat = "%";
  while (at < size && std::strchr("-+# ", format[at]) != nullptr) printfFormat += format[at++];
  while (at < size && (std::isdigit(static_cast<unsigned char>(format[at])) || format[at] == '.')) {
    printfFormat += format[at++];
  }
  if (at >= size || std::strchr("doxXs", format[at]) == nullptr) return;
  const char conversion = format[at++];
  filling.at = at;
  const int value = filling.pop();
  if (conversion == 's') return;  // a text parameter; the parameters here are numbers
  printfFormat += conversion;
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, printfFormat.c_str(), value);
  if (length > 0) filling.out.append(buffer, std::min<std::size_t>(length, sizeof buffer - 1));
}

// The operators that read what follows them in the format, move values or
// steer the conditionals; false for a character that is none of them.
bool otherOperator(Filling& filling, char op) {
  const std::string& format = filling.format;
  switch (op) {
    case '%':
      filling.out += '%';
      return true;
    case 'c': {
      const int value = filling.pop();
      filling.out += static_cast<char>(value == 0 ? 0200 : value);  // a NUL would end the text
      return true;
    }
    case 'p':
      if (filling.more() && format[filling.at] >= '1' && format[filling.at] <= '9') {
        filling.push(filling.parameters[format[filling.at++] - '1']);
      }
      return true;
    case 'P':
      if (filling.more()) {
        if (int* slot = filling.variable(format[filling.at++])) *slot = filling.pop();
      }
      return true;
    case 'g':
      if (filling.more()) {
        const int* slot = filling.variable(format[filling.at++]);
        filling.push(slot != nullptr ? *slot : 0);
      }
      return true;
    case '\'':
      if (filling.more()) filling.push(static_cast<unsigned char>(format[filling.at++]));
      if (filling.more() && format[filling.at] == '\'') ++filling.at;
      return true;
    case '{':
      filling.push(numberConstant(filling));
      return true;
    case 'l':
      filling.pop();
      filling.push(0);  // the length of a text; the parameters here are numbers
      return true;
    case 'i':
      countFromOne(filling);
      return true;
    case '!':
      filling.push(static_cast<int>(!filling.pop()));
      return true;
    case '~':
      filling.push(~filling.pop());
      return true;
    case '?':
    case ';':
      return true;
    case 't':
      if (!filling.pop()) skipConditional(filling, true);
      return true;
    case 'e':
      skipConditional(filling, false);
      return true;
    default:
      return false;
  }
}

// The operator after a % at filling.at - 1.
void applyOperator(Filling& filling, char op) {
  for (const BinaryOperator& binary : kBinaryOperators) {
    if (binary.name != op) continue;
    const int y = filling.pop();
    const int x = filling.pop();
    filling.push(binary.apply(x, y));
    return;
  }
  if (!otherOperator(filling, op)) printfConversion(filling, filling.at - 1);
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

std::string parameterised(const std::string& format, int first, int second) {
  if (format.empty()) return {};
  Filling filling(format, first, second);
  filling.olderKind = format.find("%p") == std::string::npos;
  if (filling.olderKind) pushOlderKindParameters(filling);
  while (filling.more()) {
    const char c = format[filling.at++];
    if (c != '%') {
      filling.out += c;
      continue;
    }
    if (!filling.more()) break;
    applyOperator(filling, format[filling.at++]);
  }
  return withoutDelays(filling.out);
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
