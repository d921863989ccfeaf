#include "platform/ncurses/ncurses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

#include "platform/code_page_437.h"
#include "platform/key_texts.h"
#include "platform/ncurses/curses_library.h"
#include "platform/ncurses/terminal_type.h"
#include "platform/ncurses/terminfo.h"
#include "platform/system_clock.h"
#include "platform/terminal/devices.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_reprint.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/write_all.h"

namespace marqueon {
namespace {

// DECSCUSR shapes: blinking underline while overwriting, blinking block while
// inserting (the terminal's nearest to the PC's half-height block), 0 for the
// user's own shape.
constexpr int kUnderlineShape = 3;
constexpr int kBlockShape = 1;

std::string capability(const char* name) {
  const char* value = cursesLibrary().string(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string shapeSequence(const std::string& format, int shape) {
  if (format.empty()) return {};
  const char* text = cursesLibrary().parameters(format.c_str(), shape);
  return text != nullptr ? text : std::string();
}

// Glyphs drawn as Unicode need a UTF-8 character type; a terminal program in
// the C locale gets the C library's UTF-8 one.
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

std::vector<KeySequence> keySequencesOfTerminal() {
  std::vector<KeySequence> sequences;
  for (const KeyCapability& key : keyCapabilities()) {
    std::string bytes = capability(key.name);
    // Only sequences that begin with Escape: a terminal whose Backspace or
    // Enter is named here sends plain control codes, which decode as they are.
    if (bytes.size() >= 2 && bytes.starts_with(keys::kEscape)) {
      sequences.push_back({std::move(bytes), key.key});
    }
  }
  for (KeySequence& standard : standardKeySequences()) sequences.push_back(std::move(standard));
  return sequences;
}

enum class CursorLook { unknown, hidden, underline, block };

// The terminal's description for the writer; a line feed that the terminal's
// output settings turn into a new line does not only move down.
TerminalCapabilities writerCapabilities(int outputFd) {
  TerminalCapabilities capabilities = currentTerminalCapabilities();
  termios modes{};
  if (capabilities.cursorDown == "\n" && (::tcgetattr(outputFd, &modes) != 0 ||
                                          ((modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR)))) {
    capabilities.cursorDown.clear();
  }
  return capabilities;
}

}  // namespace

struct NcursesTerminal::State {
  const CursesLibrary& curses;
  int inputFd = 0;
  int outputFd = 1;
  FILE* in = nullptr;
  FILE* out = nullptr;
  SCREEN* screen = nullptr;
  ColourDepth depth = ColourDepth::none;
  KeyDecoder decoder;
  SystemClock clock;                     // the times the decoder's Escape wait is measured in
  TerminalCapabilities capabilities;     // the description the writer and the reprint draw with
  std::optional<ScreenWriter> writer;    // the screen's cells; ncurses draws only the notice
  std::optional<ScreenReprint> reprint;  // the last screen again, for every way out
  TextScreen latest;
  CursorView latestCursor;
  bool haveLatest = false;
  bool tooSmall = false;
  bool started = false;  // ncurses has sent what it sends on starting
  bool closed = false;
  CursorLook shownLook = CursorLook::unknown;
  std::string hideCursor, showCursor, strongCursor, shapeFormat;

  State(const CursesLibrary& library, std::vector<KeySequence> sequences)
      : curses(library), decoder(std::move(sequences)) {}

  void setUpColours() {
    if (!curses.hasColours() || curses.startColours() == ERR) return;
    if (*curses.colours >= 16 && *curses.colourPairs >= 128) {
      depth = ColourDepth::sixteen;
    } else if (*curses.colours >= 8 && *curses.colourPairs >= 64) {
      depth = ColourDepth::eight;
    } else {
      return;
    }
    curses.assumeDefaultColours(COLOR_WHITE, COLOR_BLACK);
  }

  CursorLook lookOf(const CursorView& cursor) const {
    if (!cursor.visible) return CursorLook::hidden;
    return cursor.insertShape ? CursorLook::block : CursorLook::underline;
  }

  std::string cursorBytes(CursorLook look) const {
    switch (look) {
      case CursorLook::hidden:
        return hideCursor;
      case CursorLook::underline:
        return shapeSequence(shapeFormat, kUnderlineShape) + showCursor;
      case CursorLook::block:
        if (shapeFormat.empty()) return showCursor + strongCursor;
        return shapeSequence(shapeFormat, kBlockShape) + showCursor;
      case CursorLook::unknown:
        break;
    }
    return {};
  }

  bool wideEnough() const { return *curses.columnCount >= TextScreen::kColumns; }
  bool fits() const {
    return *curses.rowCount >= TextScreen::kRows && *curses.columnCount >= TextScreen::kColumns;
  }

  void showNotice() {
    if (!tooSmall) {  // ncurses draws over the writer's cells: from a clear screen
      writeAll(outputFd, writer->release());
      curses.clearWhole(*curses.currentScreen, TRUE);
    }
    curses.eraseWindow(*curses.standardScreen);
    const int rows = *curses.rowCount;
    const int columns = *curses.columnCount;
    const std::string lines[] = {
        "This program needs a terminal of 80 columns and 25 lines.",
        "This one has " + std::to_string(columns) + " columns and " + std::to_string(rows) +
            " lines: please enlarge it.",
    };
    const int top = rows / 2 - 1;
    for (int i = 0; i < 2; ++i) {
      const int length = static_cast<int>(lines[i].size());
      const int column = length < columns ? (columns - length) / 2 : 0;
      if (top + i >= 0 && top + i < rows) {
        WINDOW* window = *curses.standardScreen;
        if (curses.moveTo(window, top + i, column) != ERR) {
          curses.addText(window, lines[i].c_str(), columns - column);
        }
      }
    }
    if (shownLook != CursorLook::hidden) writeAll(outputFd, hideCursor);
    shownLook = CursorLook::hidden;
    curses.refreshLater(*curses.standardScreen);
    curses.update();
    started = true;
    tooSmall = true;
    writer->invalidate();
  }

  void render() {
    if (!fits()) {
      showNotice();
      return;
    }
    if (tooSmall) {
      tooSmall = false;
      curses.eraseWindow(*curses.standardScreen);
      writer->invalidate();
    }
    if (!started) {
      // What ncurses has to send on starting goes out before the writer's
      // bytes; ncurses draws nothing itself but the notice.
      curses.clearWhole(*curses.currentScreen, FALSE);
      curses.refreshLater(*curses.standardScreen);
      curses.update();
      started = true;
    }
    const CursorLook look = lookOf(latestCursor);
    const bool lookChanged = look != shownLook;
    std::string bytes;
    if (lookChanged && look == CursorLook::hidden) bytes = cursorBytes(look);
    bytes += writer->update(latest, latestCursor.row, latestCursor.column);
    if (lookChanged && look != CursorLook::hidden) bytes += cursorBytes(look);
    writeAll(outputFd, bytes);
    shownLook = look;
  }

  // The window's size changed, or the program was continued after a stop
  // (the cursor shown meanwhile): everything is drawn again.
  void resized() {
    shownLook = CursorLook::unknown;
    winsize size{};
    if (::ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      curses.resize(size.ws_row, size.ws_col);
    }
    curses.eraseWindow(*curses.standardScreen);
    curses.clearWhole(*curses.currentScreen, TRUE);
    writer->invalidate();
    if (haveLatest) {
      render();
    } else if (!fits()) {
      showNotice();
    }
  }

  // Reads what the terminal has sent, waiting at most `timeoutMs` for it
  // (-1: no limit).
  void readInput(int timeoutMs) {
    const int wake = terminal_restore::resizeNotifications();
    pollfd fds[2] = {{inputFd, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(fds, wake >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) return;
      throw std::runtime_error(std::string("cannot read the keyboard: ") + std::strerror(errno));
    }
    if (wake >= 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (::read(wake, drain, sizeof drain) > 0) {
      }
      resized();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char bytes[256];
      const ssize_t count = ::read(inputFd, bytes, sizeof bytes);
      if (count > 0) {
        decoder.feed(std::string_view(bytes, static_cast<std::size_t>(count)), clock.now());
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        throw std::runtime_error("the terminal has closed");
      }
    }
    decoder.expire(clock.now());
  }

  // The next key decoded, ringing the bell for each refused character and for
  // each key typed while the notice hides the screen (nothing is done blind).
  std::optional<std::string> takeKey() {
    while (decoder.hasKey()) {
      DecodedKey key = decoder.takeKey();
      if (!key.refused && !tooSmall) return std::move(key.text);
      curses.beep();
    }
    return std::nullopt;
  }

  int millisecondsToDeadline() {
    const std::optional<std::int64_t> deadline = decoder.deadline();
    if (!deadline) return -1;
    const std::int64_t left = *deadline - clock.now();
    return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
  }
};

NcursesTerminal::NcursesTerminal(int inputFd, int outputFd, const char* termName) {
  useUtf8Characters();
  if (const std::string problem = terminalTypeProblem(termName, outputFd); !problem.empty()) {
    throw std::runtime_error(problem);
  }
  terminal_restore::arm(inputFd, outputFd);
  try {
    const int inputCopy = ::fcntl(inputFd, F_DUPFD_CLOEXEC, 0);
    const int outputCopy = ::fcntl(outputFd, F_DUPFD_CLOEXEC, 0);
    FILE* in = inputCopy >= 0 ? ::fdopen(inputCopy, "r") : nullptr;
    FILE* out = outputCopy >= 0 ? ::fdopen(outputCopy, "w") : nullptr;
    if (in == nullptr || out == nullptr) {
      if (in != nullptr) std::fclose(in);
      if (out != nullptr) std::fclose(out);
      throw std::runtime_error("cannot open the terminal");
    }
    const CursesLibrary& curses = cursesLibrary();
    SCREEN* screen = curses.newterm(termName, out, in);
    if (screen == nullptr) {
      std::fclose(in);
      std::fclose(out);
      throw std::runtime_error("cannot open the terminal");
    }
    curses.setTerm(screen);
    state_ = std::make_unique<State>(curses, keySequencesOfTerminal());
    State& s = *state_;
    s.inputFd = inputFd;
    s.outputFd = outputFd;
    s.in = in;
    s.out = out;
    s.screen = screen;
    s.hideCursor = capability("civis");
    s.showCursor = capability("cnorm");
    s.strongCursor = capability("cvvis");
    s.shapeFormat = capability("Ss");
    terminal_restore::setResetBytes(
        capability("sgr0") + capability("op") + s.showCursor + shapeSequence(s.shapeFormat, 0),
        capability("rmkx") + capability("rmcup"), capability("smcup") + capability("smkx"));
    WINDOW* window = *curses.standardScreen;
    curses.raw();
    curses.noEcho();
    curses.noNewLine();
    curses.meta(window, TRUE);
    curses.keypad(window, TRUE);  // the keys send the sequences the description names
    curses.interruptFlush(window, FALSE);
    curses.typeahead(-1);  // a present always draws the whole change, even with keys waiting
    curses.scrolling(window, FALSE);
    s.setUpColours();
    s.capabilities = writerCapabilities(outputFd);
    s.writer.emplace(s.capabilities, s.depth);
    s.reprint.emplace(s.capabilities, s.depth);
    s.resized();  // the window's own size, whatever LINES and COLUMNS say
  } catch (...) {
    if (state_ && state_->screen != nullptr) {
      state_->curses.endWindow();
      state_->curses.deleteScreen(state_->screen);
    }
    terminal_restore::restoreAfterLeaving();
    throw;
  }
}

NcursesTerminal::~NcursesTerminal() {
  close(std::uncaught_exceptions() > 0);
}

void NcursesTerminal::present(const TextScreen& screen, const CursorView& cursor) {
  State& s = *state_;
  if (s.closed) return;
  s.latest = screen;
  s.latestCursor = cursor;
  s.haveLatest = true;
  s.render();
  terminal_restore::setFinalScreen(s.wideEnough() ? s.reprint->of(screen, cursor) : std::string());
}

std::string NcursesTerminal::pollKey() {
  State& s = *state_;
  if (auto key = s.takeKey()) return *key;
  s.readInput(0);
  if (auto key = s.takeKey()) return *key;
  return {};
}

std::string NcursesTerminal::waitKey() {
  State& s = *state_;
  for (;;) {
    if (auto key = s.takeKey()) return *key;
    s.readInput(s.millisecondsToDeadline());
  }
}

void NcursesTerminal::flushKeys() {
  State& s = *state_;
  ::tcflush(s.inputFd, TCIFLUSH);
  pollfd input = {s.inputFd, POLLIN, 0};
  char bytes[256];
  while (::poll(&input, 1, 0) > 0 && (input.revents & POLLIN)) {
    if (::read(s.inputFd, bytes, sizeof bytes) <= 0) break;
  }
  s.decoder.clear();
}

void NcursesTerminal::bell() {
  state_->curses.beep();
}

void NcursesTerminal::close(bool cursorBelow) {
  if (!state_ || state_->closed) return;
  State& s = *state_;
  s.closed = true;
  s.curses.endWindow();
  std::string final;
  // A window narrower than the screen would break its rows: then nothing.
  if (s.haveLatest && s.wideEnough()) {
    CursorView cursor = s.latestCursor;
    if (cursorBelow) cursor = {TextScreen::kRows, 1, true, false};
    final = s.reprint->of(s.latest, cursor);
    if (cursorBelow) final += "\r\n";
  }
  terminal_restore::setFinalScreen(std::move(final));
  terminal_restore::restoreAfterLeaving();
  s.curses.deleteScreen(s.screen);
  s.screen = nullptr;
  std::fclose(s.in);
  std::fclose(s.out);
}

std::unique_ptr<Terminal> makeTerminal() {
  return std::make_unique<NcursesTerminal>();
}

}  // namespace marqueon
