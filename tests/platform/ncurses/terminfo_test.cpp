// The writer fills the parameters of the description's sequences by itself;
// here its filling is held against the curses library's own, on every
// parameterised capability of every terminal type installed.
#include "platform/ncurses/terminfo.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/terminal_capabilities.h"

namespace marqueon {
namespace {

// The set keeps a type found in several folders once. The error code turns a missing folder into
// an empty walk instead of an exception.
std::set<std::string> installedTypes() {
  std::set<std::string> names;
  for (const char* folder : {"/lib/terminfo", "/usr/share/terminfo", "/etc/terminfo"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    }
  }
  return names;
}

// A format that takes a text parameter (%s, %l) cannot be filled with numbers.
bool numbersOnly(const std::string& format) {
  // Stops one short of the end so that format[i + 1] exists; a lone % in last place is passed
  // over.
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    // Both characters of %% are skipped; otherwise the second one in "%%s" would look like the
    // start of a text parameter.
    if (format[i + 1] == '%') {
      ++i;
      continue;
    }
    // Flags, width and precision may precede the letter: in "%:-4d" the scan passes ":", "-" and
    // "4" and stops on "d".
    std::size_t at = i + 1;
    if (format[at] == ':') ++at;
    while (at < format.size() &&
           std::string_view("-+# .0123456789").find(format[at]) != std::string_view::npos) {
      ++at;
    }
    if (at < format.size() && (format[at] == 's' || format[at] == 'l')) return false;
  }
  return true;
}

TEST(TerminfoParameters, FilledAsTheCursesLibraryFillsThem) {
  const std::set<std::string> types = installedTypes();
  ASSERT_FALSE(types.empty());
  const int pairs[][2] = {{0, 0}, {1, 1}, {24, 79}, {12, 40}, {7, 15}, {3, 0}, {0, 9}, {99, 130}};
  int compared = 0;
  for (const std::string& type : types) {
    TERMINAL* previous = cur_term;
    int status = 0;
    // Given a place for the status, setupterm returns an error instead of ending the test program,
    // so a type it cannot load is skipped.
    if (setupterm(type.c_str(), -1, &status) != OK) continue;
    for (int index = 0; strnames[index] != nullptr; ++index) {
      const char* value = tigetstr(strnames[index]);
      if (value == nullptr || value == reinterpret_cast<const char*>(-1)) continue;
      const std::string format = value;
      if (format.find('%') == std::string::npos || !numbersOnly(format)) continue;
      for (const auto& pair : pairs) {
        const char* filled = tiparm(format.c_str(), pair[0], pair[1], 0, 0, 0, 0, 0, 0, 0);
        // The library leaves delay marks such as $<5> in its result, while parameterised drops
        // them, so they are removed before comparing.
        const std::string expected = filled != nullptr ? withoutDelays(filled) : std::string();
        EXPECT_EQ(parameterised(format, pair[0], pair[1]), expected)
            << type << " " << strnames[index] << " " << pair[0] << "," << pair[1];
        ++compared;
      }
    }
    // set_curterm hands back the description it replaces, so this frees the type just tested and
    // makes the earlier one current again.
    del_curterm(set_curterm(previous));
  }
  // Without this the test would pass even if no type could be loaded and nothing was compared.
  EXPECT_GT(compared, 1000);
}

TEST(TerminfoParameters, TheLanguageCases) {
  struct Case {
    const char* format;
    int first, second;
    const char* expected;
  };
  // Colour 11 is not below 8 but is below 16, so the second branch prints 9 and 11 - 8 = 3, giving
  // 93. With 3 and 7 the variables give 7 - 3 = 4, and the division by zero must yield 0.
  const std::vector<Case> cases = {
      {"\x1b[%i%p1%d;%p2%dH", 4, 9, "\x1b[5;10H"},
      {"\x1b=%p1%' '%+%c%p2%' '%+%c", 2, 3, "\x1b=\"#"},
      {"\x1b[%i%d;%dR", 3, 0, "\x1b[1;4R"},  // the older kind: no %p
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 3, 0, "\x1b[33m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 11, 0, "\x1b[93m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 200, 0,
       "\x1b[38;5;200m"},
      {"%p1%03d|%p1%x|%p1%X|%p1%o|%p1%:-4d|", 42, 0, "042|2a|2A|52|42  |"},
      {"%p1%Pa%p2%Pb%gb%ga%-%d %p1%p2%*%d %p1%{0}%/%d %p2%p1%m%d", 3, 7, "4 21 0 1"},
      {"%p1%p2%=%d%p1%p2%<%d%p1%p2%>%d%p1%!%d%p1%~%d%p1%p2%A%d%p2%{0}%O%d", 2, 5, "0100-311"},
      {"100%%$<5>x", 0, 0, "100%x"},
      {"%?%p1%t%?%p2%tA%eB%;%eC%;", 1, 0, "B"},
      {"%?%p1%t%?%p2%tA%eB%;%eC%;", 0, 1, "C"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(parameterised(test.format, test.first, test.second), test.expected)
        << test.format << " " << test.first << "," << test.second;
  }
}

}  // namespace
}  // namespace marqueon
