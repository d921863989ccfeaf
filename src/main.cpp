// The program's entry: tpk320 [PARAMETER]. Builds the real machine (the
// terminal, the clock, the speaker, the drives and the printer) and runs the
// program on it.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "app/program.h"
#include "platform/folder_drives.h"
#include "platform/platform.h"
#include "platform/printer_devices.h"
#include "platform/settings.h"
#include "platform/system_clock.h"
#include "platform/terminal/ncurses_terminal.h"
#include "platform/terminal/sound_devices.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: tpk320 [PARAMETER]\n"
    "A catalogue of a home collection of movies on video tapes.\n"
    "\n"
    "PARAMETER   the drive of the data files, a letter A to E (A when none is\n"
    "            given), and \"C\" as its last character for the colour scheme:\n"
    "            tpk320 AC, tpk320 B, tpk320 B C (a lone \"C\" is drive C:)\n"
    "--help      shows this text;  --version  shows the version\n"
    "\n"
    "Data files on the data drive: MTOT.MAX (the capacity, chosen on the first\n"
    "run) and MOVIES.TPK (the collection).\n"
    "\n"
    "Settings (environment variables):\n"
    "  MARQUEON_DATA        the folder holding one folder per drive (drive A: is\n"
    "                       $MARQUEON_DATA/A); default $XDG_DATA_HOME/marqueon,\n"
    "                       else ~/.local/share/marqueon\n"
    "  MARQUEON_DRIVE_A..E  one drive mapped to a folder of its own\n"
    "  MARQUEON_LPT1        the printer: a file, a device such as /dev/usb/lp0,\n"
    "                       or |command (default |lp when lp is on PATH)\n"
    "  MARQUEON_SOUND       auto (the sound card, else silence), silent, or\n"
    "                       wav:PATH (tones written to a WAV file); default auto\n"
    "\n"
    "The terminal needs at least 80 columns and 25 lines.\n";

constexpr std::string_view kVersion = "tpk320 (Marqueon) 3.20\n";

std::string commandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

int runOnTheTerminal(const std::string& tail) {
  using namespace marqueon;
  const Settings settings = settingsFromEnvironment();
  std::unique_ptr<Sound> sound = makeSound(settings.sound);
  FolderDrives drives(settings);
  std::unique_ptr<Printer> printer = makePrinter(settings);
  SystemClock clock;
  NcursesTerminal terminal;
  Platform platform{terminal, clock, *sound, drives, *printer};
  Program program(platform);
  const int code = program.run(tail);
  terminal.close();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit makes a write fail (a full disk to the program), rather
  // than ending the program in the middle of a save.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << kVersion;
    return 0;
  }
  const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  if (!inputIsTerminal || !outputIsTerminal) {
    std::cerr << "tpk320: "
              << (!inputIsTerminal && !outputIsTerminal
                      ? "standard input and standard output are not terminals"
                  : !inputIsTerminal ? "standard input is not a terminal"
                                     : "standard output is not a terminal")
              << '\n';
    return 1;
  }
  try {
    return runOnTheTerminal(commandTail(argc, argv));
  } catch (const std::exception& error) {
    // The terminal is given back by now (its destructor ran while unwinding).
    std::cerr << "tpk320: " << error.what() << '\n';
    return 1;
  }
}
