#include "platform/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include <cctype>

namespace marqueon {
namespace {

std::string text(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutDelays(value);
}

bool flag(const char* name) {
  return tigetflag(name) > 0;
}

// The colour number of the older setf/setb numbering (blue 1, red 4).
int oldNumbering(int colour) {
  static constexpr int kSwapped[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwapped[colour & 7] + (colour & 8);
}

}  // namespace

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
  const char* filled = tiparm(format.c_str(), first, second);
  return filled != nullptr ? withoutDelays(filled) : std::string();
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  if (text.empty()) return out;
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string foregroundSequence(const TerminalCapabilities& capabilities, int colour) {
  if (!capabilities.foreground.empty()) return parameterised(capabilities.foreground, colour);
  return parameterised(capabilities.oldForeground, oldNumbering(colour));
}

std::string backgroundSequence(const TerminalCapabilities& capabilities, int colour) {
  if (!capabilities.background.empty()) return parameterised(capabilities.background, colour);
  return parameterised(capabilities.oldBackground, oldNumbering(colour));
}

TerminalCapabilities currentTerminalCapabilities() {
  TerminalCapabilities c;
  c.cursorAddress = text("cup");
  c.cursorHome = text("home");
  c.columnAddress = text("hpa");
  c.rowAddress = text("vpa");
  c.carriageReturn = text("cr");
  c.cursorLeft = text("cub1");
  c.cursorRight = text("cuf1");
  c.cursorDown = text("cud1");
  c.cursorUp = text("cuu1");
  c.cursorLeftBy = text("cub");
  c.cursorRightBy = text("cuf");
  c.cursorDownBy = text("cud");
  c.cursorUpBy = text("cuu");
  c.clearScreen = text("clear");
  c.clearToEnd = text("el");
  c.eraseChars = text("ech");
  c.allOff = text("sgr0");
  c.boldOn = text("bold");
  c.blinkOn = text("blink");
  c.reverseOn = text("rev");
  c.foreground = text("setaf");
  c.background = text("setab");
  c.oldForeground = text("setf");
  c.oldBackground = text("setb");
  c.originalColours = text("op");
  const int colours = tigetnum("colors");
  c.colours = colours > 0 ? colours : 0;
  c.backColourErase = flag("bce");
  c.moveInModes = flag("msgr");
  c.autoMargins = flag("am");
  c.lateWrap = flag("xenl");
  return c;
}

std::optional<TerminalCapabilities> capabilitiesOfType(const char* name) {
  TERMINAL* previous = cur_term;
  int status = 0;
  if (setupterm(name, -1, &status) != OK) {
    set_curterm(previous);
    return std::nullopt;
  }
  TerminalCapabilities capabilities = currentTerminalCapabilities();
  TERMINAL* loaded = set_curterm(previous);
  del_curterm(loaded);
  return capabilities;
}

}  // namespace marqueon
