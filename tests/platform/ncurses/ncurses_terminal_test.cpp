// The real terminal driven through a pseudo-terminal: what it sends for the
// screen and the cursor, the keys it decodes, and the terminal modes it gives
// back on every way out.
#include "platform/ncurses/ncurses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/key_texts.h"
#include "platform/terminal/terminal_restore.h"

namespace marqueon {
namespace {

using namespace std::chrono_literals;

using keys::extended;

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void setSize(int fd, int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(fd, TIOCSWINSZ, &size);
}

TextScreen greetingScreen() {
  TextScreen screen;
  const std::string text = "Hello";
  for (std::size_t i = 0; i < text.size(); ++i) {
    screen.at(1, 1 + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), 0x1E};
  }
  screen.at(2, 1) = {0xC9, 7};  // ╔
  return screen;
}

// A pseudo-terminal whose other side is read into a buffer all the time, so
// that the terminal's output never blocks.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    setSize(master_, 25, 80);
    reader_ = std::thread([this] { read(); });
  }
  ~PseudoTerminal() {
    stopping_ = true;
    reader_.join();
    ::close(slave_);
    ::close(master_);
  }
  int slave() const { return slave_; }
  int master() const { return master_; }
  void type(std::string_view bytes) const {
    [[maybe_unused]] const ssize_t written = ::write(master_, bytes.data(), bytes.size());
  }
  void resize(int rows, int columns) const { setSize(master_, rows, columns); }
  termios modes() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
  }
  // The output since the last clear, once it contains `text` (or after a
  // generous limit, whatever came).
  std::string waitFor(std::string_view text) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, 20s, [&] { return output_.find(text) != std::string::npos; });
    return output_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    output_.clear();
  }

 private:
  void read() {
    while (!stopping_) {
      pollfd input = {master_, POLLIN, 0};
      if (::poll(&input, 1, 20) <= 0) continue;
      char bytes[4096];
      const ssize_t count = ::read(master_, bytes, sizeof bytes);
      if (count <= 0) continue;
      std::lock_guard lock(mutex_);
      output_.append(bytes, static_cast<std::size_t>(count));
      arrived_.notify_all();
    }
  }
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string output_;
};

// The window's size changed: the signal the terminal sends, then a key poll,
// which is where the program notices it.
void resizeNoticed(NcursesTerminal& terminal) {
  ::raise(SIGWINCH);
  EXPECT_EQ(terminal.pollKey(), "");
}

class RealTerminal : public ::testing::Test {
 protected:
  PseudoTerminal pty_;
};

TEST_F(RealTerminal, KeysTypedOnTheTerminalArriveAsPcKeyTexts) {
  NcursesTerminal terminal(pty_.slave(), pty_.slave(), "xterm-256color");
  EXPECT_EQ(terminal.pollKey(), "");
  // Ctrl+Left, é, a euro sign (refused with the bell), x, Up, F1 and Ctrl+End
  // as the terminal description names them, Alt+a.
  pty_.type(
      "\x1b[1;5D\xc3\xa9\xe2\x82\xacx\x1bOA\x1bOP\x1b[1;5F\x1b"
      "a");
  EXPECT_EQ(terminal.waitKey(), extended(115));
  EXPECT_EQ(terminal.waitKey(), "\x82");
  EXPECT_EQ(terminal.waitKey(), "x");
  EXPECT_NE(pty_.waitFor("\a").find('\a'), std::string::npos);
  EXPECT_EQ(terminal.waitKey(), extended(72));
  EXPECT_EQ(terminal.waitKey(), extended(59));
  EXPECT_EQ(terminal.waitKey(), extended(117));
  EXPECT_EQ(terminal.waitKey(), extended(30));
  pty_.type("\x1b");  // Escape alone: the key once its wait is over
  EXPECT_EQ(terminal.waitKey(), "\x1b");
  pty_.type("\r\x7f\x03");
  EXPECT_EQ(terminal.waitKey(), "\r");
  EXPECT_EQ(terminal.waitKey(), "\b");
  EXPECT_EQ(terminal.waitKey(), "\x03");  // Ctrl+C is a key, not a signal
}

TEST_F(RealTerminal, PresentSendsOnlyWhatChanged) {
  NcursesTerminal terminal(pty_.slave(), pty_.slave(), "xterm-256color");
  TextScreen screen = greetingScreen();
  terminal.present(screen, {});
  const std::string first = pty_.waitFor("Hello");
  EXPECT_NE(first.find("\x1b[93;44m"), std::string::npos);   // yellow on blue
  EXPECT_NE(first.find("\xe2\x95\x94"), std::string::npos);  // ╔ as UTF-8

  pty_.clear();
  terminal.present(screen, {});  // nothing changed
  screen.at(1, 1).character = 'J';
  terminal.present(screen, {});
  // The one cell with its colours, the cursor back on it; no reset after it.
  EXPECT_EQ(pty_.waitFor("J\b"), "\x1b[93;44mJ\b");
}

TEST_F(RealTerminal, TheCursorShowsOnlyWhenAskedWithItsShape) {
  NcursesTerminal terminal(pty_.slave(), pty_.slave(), "xterm-256color");
  const TextScreen screen = greetingScreen();
  terminal.present(screen, {8, 24, false, false});
  std::string output = pty_.waitFor("\x1b[8;24H");
  EXPECT_NE(output.find("\x1b[?25l"), std::string::npos) << output;
  EXPECT_NE(output.find("\x1b[8;24H"), std::string::npos) << output;  // hidden, yet in place
  pty_.clear();
  terminal.present(screen, {8, 24, true, false});
  output = pty_.waitFor("\x1b[?25h");
  EXPECT_NE(output.find("\x1b[3 q"), std::string::npos) << output;  // underline
  pty_.clear();
  terminal.present(screen, {8, 25, true, true});
  EXPECT_NE(pty_.waitFor("\x1b[1 q").find("\x1b[1 q"), std::string::npos);  // block
  pty_.clear();
  terminal.close();
  output = pty_.waitFor("\x1b[0 q");
  EXPECT_NE(output.find("\x1b[0 q"), std::string::npos);  // the user's own shape again
  EXPECT_NE(output.find("\x1b[?25h"), std::string::npos);
}

TEST_F(RealTerminal, ASmallWindowShowsANoticeAndTheScreenComesBackWhole) {
  NcursesTerminal terminal(pty_.slave(), pty_.slave(), "xterm-256color");
  terminal.present(greetingScreen(), {});
  pty_.waitFor("Hello");
  pty_.resize(20, 60);
  resizeNoticed(terminal);
  EXPECT_NE(pty_.waitFor("enlarge").find("enlarge"), std::string::npos);
  terminal.present(greetingScreen(), {});  // the program goes on; the notice stays
  pty_.clear();
  pty_.type("x\r");  // keys typed blind are dropped, each with the bell
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(terminal.pollKey(), "");
  }
  const std::string bells = pty_.waitFor("\a\a");
  EXPECT_EQ(std::count(bells.begin(), bells.end(), '\a'), 2) << bells;
  pty_.clear();
  pty_.resize(25, 80);
  resizeNoticed(terminal);
  const std::string output = pty_.waitFor("\xe2\x95\x94");
  EXPECT_NE(output.find("Hello"), std::string::npos);
  EXPECT_NE(output.find("\xe2\x95\x94"), std::string::npos);
  pty_.type("y");
  EXPECT_EQ(terminal.waitKey(), "y");
}

TEST_F(RealTerminal, CloseGivesTheModesBackAndLeavesTheLastScreenReadable) {
  const termios before = pty_.modes();
  {
    NcursesTerminal terminal(pty_.slave(), pty_.slave(), "xterm-256color");
    EXPECT_FALSE(sameModes(before, pty_.modes()));
    terminal.present(greetingScreen(), {3, 5, false, false});
    pty_.waitFor("Hello");
    pty_.clear();
  }
  EXPECT_TRUE(sameModes(before, pty_.modes()));
  EXPECT_FALSE(terminal_restore::armed());
  const std::string output = pty_.waitFor("\r\x1b[22A\x1b[4C");
  const std::size_t normalScreen = output.find("\x1b[?1049l");
  ASSERT_NE(normalScreen, std::string::npos) << output;
  EXPECT_NE(output.find("Hello", normalScreen), std::string::npos);
  EXPECT_TRUE(output.ends_with("\r\x1b[22A\x1b[4C")) << output.substr(output.size() - 30);
  // The rows' line ends arrive as they were sent, not doubled by the output
  // processing of the modes given back.
  EXPECT_EQ(output.find("\r\r\n", normalScreen), std::string::npos) << output;
  EXPECT_NE(output.find("\r\n", normalScreen), std::string::npos) << output;
}

TEST_F(RealTerminal, AnUnknownOrUnaddressableTerminalTypeIsAnErrorThatChangesNothing) {
  const struct {
    const char* type;
    const char* message;
  } cases[] = {
      {"no-such-terminal-type", "unknown terminal type \"no-such-terminal-type\" (see TERM)"},
      {"dumb", "the terminal type \"dumb\" cannot place the cursor (see TERM)"},
  };
  for (const auto& test : cases) {
    const termios before = pty_.modes();
    try {
      NcursesTerminal terminal(pty_.slave(), pty_.slave(), test.type);
      ADD_FAILURE() << test.type << " was taken";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), test.message);
    }
    EXPECT_TRUE(sameModes(before, pty_.modes())) << test.type;
    EXPECT_FALSE(terminal_restore::armed()) << test.type;
  }
}

// A child process takes the terminal over, shows a screen and is ended by a
// signal; the terminal must be as it was, with the screen printed again.
TEST(RealTerminalSignals, EverySignalThatEndsTheProgramRestoresTheTerminal) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGTRAP, SIGSYS, SIGUSR1, SIGUSR2, SIGPIPE,
                     SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT, SIGSEGV, SIGILL}) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    setSize(master, 25, 80);
    termios before{};
    ::tcgetattr(slave, &before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);  // the sanitizer's report of the fault
      ::dup2(quiet, STDERR_FILENO);
      const rlimit noCore{0, 0};  // the signals that dump one leave no file behind
      ::setrlimit(RLIMIT_CORE, &noCore);
      // A signal ignored by whoever started the tests (SIGINT under a
      // background job) stays ignored by the terminal, as under nohup.
      ::signal(signal, SIG_DFL);
      NcursesTerminal terminal(slave, slave, "xterm-256color");
      terminal.present(greetingScreen(), {});
      if (signal == SIGABRT) std::abort();
      ::raise(signal);
      ::_exit(99);
    }
    std::string output;
    int status = 0;
    for (;;) {
      pollfd input = {master, POLLIN, 0};
      if (::poll(&input, 1, 50) > 0) {
        char bytes[4096];
        const ssize_t count = ::read(master, bytes, sizeof bytes);
        if (count > 0) output.append(bytes, static_cast<std::size_t>(count));
      } else if (::waitpid(child, &status, WNOHANG) == child) {
        break;
      }
    }
    // Under the address sanitizer a segmentation fault ends in its report.
    if (signal != SIGSEGV || WIFSIGNALED(status)) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    }
    termios after{};
    ::tcgetattr(slave, &after);
    EXPECT_TRUE(sameModes(before, after)) << signal;
    const std::size_t normalScreen = output.find("\x1b[?1049l");
    ASSERT_NE(normalScreen, std::string::npos) << signal;
    EXPECT_NE(output.find("\x1b[?25h"), std::string::npos) << signal;
    EXPECT_NE(output.find("Hello", normalScreen), std::string::npos) << signal;
    ::close(slave);
    ::close(master);
  }
}

}  // namespace
}  // namespace marqueon
