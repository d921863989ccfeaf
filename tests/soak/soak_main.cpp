// The soak from the command line:
//   marqueon_soak --seed N --keys M [--trace]
// Exit code 0 when every check held, 1 when one failed (the seed, the key
// index and the last keys are printed so that the run can be replayed), 2
// for a wrong command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/main_menu_commands.h"
#include "soak/soak.h"

namespace {

void usage() {
  std::fprintf(stderr, "usage: marqueon_soak --seed N --keys M [--trace]\n");
}

// The whole text has to be a number: strtoull stops at the first character it cannot use, so "12x"
// leaves end on the x and is refused.
bool parseNumber(const char* text, unsigned long long& value) {
  // The empty text is refused up front, because strtoull would leave end on its terminator and the
  // test below would accept it as 0.
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  marqueon::testing::SoakOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    unsigned long long value = 0;
    if (argument == "--trace") {
      options.trace = true;
    } else if (argument == "--seed" && i + 1 < argc && parseNumber(argv[i + 1], value)) {
      options.seed = value;
      // Steps over the number just read, which the loop would otherwise take for an option of its
      // own.
      ++i;
    } else if (argument == "--keys" && i + 1 < argc && parseNumber(argv[i + 1], value) &&
               value > 0 && value <= 1'000'000'000ULL) {
      // The upper bound keeps this cast lossless even where long has 32 bits.
      options.keys = static_cast<long>(value);
      ++i;
    } else {
      // An option without a usable number also ends here, such as "--keys" as the last argument or
      // "--keys 0".
      usage();
      return 2;
    }
  }

  const auto start = std::chrono::steady_clock::now();
  const marqueon::testing::SoakResult result = marqueon::testing::runSoak(options);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (!result.passed) {
    std::printf("soak FAILED: seed %llu, key %ld of %ld, command %s\n",
                static_cast<unsigned long long>(options.seed), result.keyIndex, options.keys,
                result.command.c_str());
    std::printf("  %s\n", result.failure.c_str());
    std::printf("  last keys: %s\n", result.lastKeys.c_str());
    std::printf("  screen:\n%s", result.screen.c_str());
    // The options in force are printed, so the line is complete even when the seed or the key
    // count was left at its default.
    std::printf("  replay: marqueon_soak --seed %llu --keys %ld (--trace shows every key)\n",
                static_cast<unsigned long long>(options.seed), options.keys);
    return 1;
  }
  std::string commands;
  // Walks the menu rather than the counts, so a command that was never taken still shows, as
  // key:0.
  for (const marqueon::MenuChoice& choice : marqueon::kMainMenu) {
    const auto found = result.commands.find(choice.key);
    // The std::string wrapper is needed: adding the char key to a bare literal would move a
    // pointer instead of joining text.
    commands += std::string(commands.empty() ? "" : " ") + choice.key + ":" +
                std::to_string(found == result.commands.end() ? 0 : found->second);
  }
  std::printf(
      "soak passed: seed %llu, %ld keys in %.1f s; commands %s, other menu keys %ld, sound "
      "toggles %ld; %ld movies added, %ld deleted, %ld sorts, %ld saves, %ld restarts, %ld "
      "scrolls, %ld listings printed (%ld given up); list up to %d of %d\n",
      static_cast<unsigned long long>(options.seed), result.keysTaken, seconds, commands.c_str(),
      result.otherMenuKeys, result.soundToggles, result.moviesAdded, result.moviesDeleted,
      result.sorts, result.saves, result.restarts, result.scrolls, result.listingsPrinted,
      result.listingsAbandoned, result.largestList, result.capacity);
  return 0;
}
