// Figures of the real binary on a pseudo-terminal (see program_bench.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace marqueon::bench {

// Bytes sent to the terminal, colour scheme, 999 movies, for one terminal type.
struct TerminalFigures {
  std::string term;
  double typedCharacterBytes = 0;       // mean over the characters typed
  std::vector<std::size_t> typedBytes;  // each character typed
  std::size_t menuRepaintBytes = 0;
  std::size_t menuRepaintFloor = 0;  // the fewest bytes that draw the same cells
  std::size_t listRepaintFloor = 0;
  // The character alone, and with the field's rendition (its two colours, and
  // bold where that shows a bright one) in one sequence.
  std::size_t typedFloor = 1, typedFloorInNewColours = 0;
  std::size_t firstPageBytes = 0;  // from the print options to the first page
  std::size_t listRepaintBytes = 0;
  double pageTurnBytes = 0;  // mean over every turn to the end (first run only)
  int pageTurns = 0;
  // At the quit: everything the program sent from its quit key on; of that,
  // the last screen printed on the normal screen, and that screen's floor.
  std::string quitOutput;
  std::size_t quitScreenBytes = 0;
  std::size_t quitScreenFloor = 0;
};

struct ProgramFigures {
  std::vector<TerminalFigures> terminals;  // xterm-256color first, then xterm
  // The screens' characters alone as UTF-8, rows joined by CR LF.
  std::size_t menuTextBytes = 0;
  std::size_t listTextBytes = 0;
  // Ten seconds at the main menu waiting for a key.
  double idleCpuSeconds = 0;
  double idleWallSeconds = 0;
  std::size_t idleBytes = 0;
  // Processor time per key typed into the search text and taken back again
  // (keyPairs of each), and the same keys in vim's insert mode (0 without vim).
  double keySeconds = 0;
  double vimKeySeconds = 0;
  int keyPairs = 0;
  // Peak resident memory in KiB.
  long peakAtMenuKiB = 0;     // 999 movies, at the main menu
  long peakAfterListKiB = 0;  // after every page of the list on the screen
  long peakEmptyKiB = 0;      // no movies, at the main menu
  // Wall time from starting the program to the main menu's text arriving on
  // the terminal, 999 movies (median of several runs); and the same for
  // `tpk320 --version` to end, which loads the same code and libraries.
  double startUpSeconds = 0;
  double versionSeconds = 0;
  // A C++ hello world built and linked as tpk320 is, start to end; and a
  // plain vim from its start to a file's text on the terminal (0 without vim).
  double helloSeconds = 0;
  double vimStartUpSeconds = 0;
  int startUpRuns = 0;
};

// Runs `binary` three times (an empty collection, then 999 movies with
// TERM=xterm-256color and with TERM=xterm). Throws std::runtime_error when a
// run does not go as expected.
// `helloPeer` is the floor of `tpk320 --version` (bench/peers/hello.cpp).
ProgramFigures measureProgram(const std::string& binary, const std::string& helloPeer);

}  // namespace marqueon::bench
