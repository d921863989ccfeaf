// Runs a fuzz target without the fuzzer, for the ordinary test build: every
// file of its seed corpus, then a fixed number of inputs made from them by
// pseudo-random mutations. The random sequence has a fixed seed, so every run
// tries the same inputs.
//
//   replay CORPUS-FOLDER [MUTATIONS]   the corpus and MUTATIONS mutations (3000)
//   replay FILE...                     the given inputs only
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargestInput = 16 * 1024;

// The bytes that the reading rules treat in a special way, and a few others.
constexpr char kSpecialBytes[] = {' ', ',', '\r', '\n', '\x1a', '-', '+',  '.',  'E',    'D',   'e',
                                  'd', '0', '1',  '5',  '9',    '^', '\t', '\0', '\x82', '\xff'};

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs one input; an exception that leaves the target is a finding too.
bool run(const std::string& input) {
  try {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "exception: %s\ninput: %s\n", error.what(),
                 marqueon::fuzz::escaped(input).c_str());
    return false;
  }
  return true;
}

class Mutator {
 public:
  explicit Mutator(const std::vector<std::string>& corpus) : corpus_(corpus) {}

  std::string next() {
    std::string bytes = corpus_[below(corpus_.size())];
    const std::size_t steps = 1 + below(4);
    for (std::size_t step = 0; step < steps; ++step) mutate(bytes);
    if (bytes.size() > kLargestInput) bytes.resize(kLargestInput);
    return bytes;
  }

 private:
  std::size_t below(std::size_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }
  char specialByte() { return kSpecialBytes[below(sizeof kSpecialBytes)]; }

  void mutate(std::string& bytes) {
    const std::size_t at = below(bytes.size() + 1);
    const std::size_t length = std::min(bytes.size() - at, 1 + below(16));
    switch (below(8)) {
      case 0:  // one bit flipped
        if (at < bytes.size()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
        break;
      case 1:  // one byte replaced by a special one
        if (at < bytes.size()) bytes[at] = specialByte();
        break;
      case 2:  // a special byte inserted
        bytes.insert(at, 1, specialByte());
        break;
      case 3:  // a run of bytes removed
        bytes.erase(at, length);
        break;
      case 4:  // a run of bytes repeated
        bytes.insert(at, bytes.substr(at, length));
        break;
      case 5:  // cut short
        bytes.resize(at);
        break;
      case 6: {  // a part of another seed inserted
        const std::string& other = corpus_[below(corpus_.size())];
        const std::size_t from = below(other.size() + 1);
        bytes.insert(at, other.substr(from, 1 + below(100)));
        break;
      }
      default:  // a digit written over
        if (at < bytes.size()) bytes[at] = static_cast<char>('0' + below(10));
        break;
    }
  }

  const std::vector<std::string>& corpus_;
  std::mt19937_64 random_{20260214};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS-FOLDER [MUTATIONS] | FILE...\n", argv[0]);
    return 2;
  }
  const fs::path first = argv[1];
  if (!fs::is_directory(first)) {
    for (int i = 1; i < argc; ++i) {
      if (!run(readWhole(argv[i]))) return 1;
    }
    std::printf("%d inputs passed\n", argc - 1);
    return 0;
  }

  std::vector<fs::path> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(first)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());  // the same order, so the same mutations, every run
  if (paths.empty()) {
    std::fprintf(stderr, "no seed inputs in %s\n", first.c_str());
    return 1;
  }
  std::vector<std::string> corpus;
  for (const fs::path& path : paths) {
    corpus.push_back(readWhole(path));
    if (!run(corpus.back())) {
      std::fprintf(stderr, "seed input: %s\n", path.c_str());
      return 1;
    }
  }

  long mutations = 3000;
  if (argc > 2) {
    std::istringstream(argv[2]) >> mutations;
  }
  Mutator mutator(corpus);
  for (long round = 0; round < mutations; ++round) {
    if (!run(mutator.next())) {
      std::fprintf(stderr, "mutation %ld\n", round);
      return 1;
    }
  }
  std::printf("%zu seed inputs and %ld mutations passed\n", corpus.size(), mutations);
  return 0;
}
