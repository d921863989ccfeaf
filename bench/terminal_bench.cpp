// Figures of the real terminal on a pseudo-terminal: the bytes it sends for a
// whole title screen and for one typed character, and the processor time it
// uses while it waits ten seconds for a key (the waiting thread alone; the
// thread that reads the other side is not counted).
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "app/program.h"
#include "platform/folder_drives.h"
#include "platform/headless.h"
#include "platform/terminal/ncurses_terminal.h"

namespace {

using namespace marqueon;
using namespace std::chrono_literals;

// The colour title screen with the main menu, as the program leaves it while
// it waits for the menu key.
TextScreen titleScreen() {
  char name[] = "/tmp/marqueon-bench-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(name);
  std::filesystem::create_directories(folder / "A");
  std::ofstream(folder / "A" / "MTOT.MAX", std::ios::binary) << " 50 \r\n";
  std::ofstream(folder / "A" / "MOVIES.TPK", std::ios::binary) << " 0 \r\n";
  Settings settings;
  settings.dataFolder = folder.string();
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  RecordingSound sound(clock);
  FolderDrives drives(settings);
  MemoryPrinter printer;
  Platform platform{terminal, clock, sound, drives, printer};
  Program program(platform);
  try {
    program.run("AC");
  } catch (const ScriptEnded&) {
  }
  std::filesystem::remove_all(folder);
  return program.console.screen();
}

// Counts what the terminal sends to the other side of the pseudo-terminal.
class Counter {
 public:
  explicit Counter(int master) : master_(master), thread_([this] { run(); }) {}
  ~Counter() {
    stop_ = true;
    thread_.join();
  }
  // The bytes that came since the last call, once nothing has come for 200 ms.
  std::size_t take() {
    std::size_t before = ~std::size_t{0};
    for (;;) {
      std::this_thread::sleep_for(200ms);
      std::lock_guard lock(mutex_);
      if (bytes_ == before) break;
      before = bytes_;
    }
    std::lock_guard lock(mutex_);
    const std::size_t result = bytes_;
    bytes_ = 0;
    return result;
  }

 private:
  void run() {
    while (!stop_) {
      pollfd input = {master_, POLLIN, 0};
      if (::poll(&input, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) continue;
      std::lock_guard lock(mutex_);
      bytes_ += static_cast<std::size_t>(count);
    }
  }
  int master_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::size_t bytes_ = 0;
  std::thread thread_;
};

double processorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);  // the waiting thread alone
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void measure(const char* termName, const TextScreen& screen) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    return;
  }
  {
    Counter counter(master);
    NcursesTerminal terminal(slave, slave, termName);
    terminal.present(screen, {});
    const std::size_t first = counter.take();
    terminal.windowResized();  // a repaint of every cell
    const std::size_t repaint = counter.take();

    // One character typed into a line input: its cell, the cursor one on.
    TextScreen typed = screen;
    typed.at(8, 22) = {'J', typed.at(8, 22).attribute};
    terminal.present(screen, {8, 22, true, false});
    counter.take();
    terminal.present(typed, {8, 23, true, false});
    const std::size_t oneCharacter = counter.take();

    std::printf(
        "%-15s first title screen %6zu bytes, full repaint %6zu bytes, "
        "one typed character %3zu bytes\n",
        termName, first, repaint, oneCharacter);

    // Ten seconds of waiting for a key that comes at their end.
    std::thread typist([master] {
      std::this_thread::sleep_for(10s);
      [[maybe_unused]] const ssize_t written = ::write(master, "x", 1);
    });
    const double cpuBefore = processorSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    const std::string key = terminal.waitKey();
    const double cpu = processorSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    typist.join();
    std::printf("%-15s waiting %.2f s for a key (\"%s\"): %.0f microseconds of processor time\n",
                termName, wall, key.c_str(), cpu * 1e6);
    terminal.close();
    counter.take();
  }
  ::close(slave);
  ::close(master);
}

}  // namespace

int main() {
  const TextScreen screen = titleScreen();
  measure("xterm-256color", screen);
  measure("xterm", screen);
  return 0;
}
