// --find on the largest collection that loads, 32767 movies, as a user runs
// it: the whole `tpk320 --find TEXT` process against `grep -i -F TEXT` on the
// same MOVIES.TPK, each started afresh with its output to /dev/null; and the
// run that ends after the load, which tells the search's own share.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_folder.h"

extern char** environ;

namespace marqueon::bench {
namespace {

constexpr int kLargest = 32767;
// Found in one title, "A Movie Title Number 4711", as grep finds it.
constexpr const char* kWanted = "number 4711";

BenchFolder& largest() {
  static BenchFolder instance(kLargest);
  return instance;
}

// This process's environment with the data and state folders in the bench's folder.
std::vector<std::string> findEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("MARQUEON_") || variable.starts_with("XDG_STATE_HOME=")) continue;
    variables.emplace_back(variable);
  }
  variables.push_back("MARQUEON_DATA=" + largest().root().string());
  variables.push_back("XDG_STATE_HOME=" + (largest().root() / "state").string());
  return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs the program to its end, its output to /dev/null; false when it could
// not be started or did not end with EXPECTED.
bool runToEnd(std::vector<std::string> arguments, std::vector<std::string> environment,
              int expected = 0) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == expected;
}

void BM_FindTool(benchmark::State& state) {
  const std::vector<std::string> environment = findEnvironment();
  for (auto _ : state) {
    if (!runToEnd({MARQUEON_PROGRAM, "--find", kWanted, "A"}, environment)) {
      state.SkipWithError("tpk320 --find failed");
    }
  }
}

// The same run for a text that no record can hold: it ends after the load,
// so the difference is the search.
void BM_FindLoadOnly(benchmark::State& state) {
  const std::vector<std::string> environment = findEnvironment();
  for (auto _ : state) {
    if (!runToEnd({MARQUEON_PROGRAM, "--find", "\u20AC", "A"}, environment, 1)) {
      state.SkipWithError("tpk320 --find did not end with exit code 1");
    }
  }
}

void BM_FindGrep(benchmark::State& state) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  const std::string file = largest().collection().string();
  for (auto _ : state) {
    if (!runToEnd({"grep", "-i", "-F", kWanted, file}, environment)) {
      state.SkipWithError("grep failed");
    }
  }
}

BENCHMARK(BM_FindTool)->Repetitions(5)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_FindLoadOnly)->Repetitions(5)->MinTime(0.3)->UseRealTime();
BENCHMARK(BM_FindGrep)->Repetitions(5)->MinTime(0.3)->UseRealTime();

}  // namespace
}  // namespace marqueon::bench
