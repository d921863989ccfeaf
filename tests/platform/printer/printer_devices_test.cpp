// The printers on real files, ports and commands.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer/printer_command.h"
#include "platform/printer/printer_devices.h"
#include "platform/printer/printer_path.h"
#include "platform/runtime_error.h"
#include "support/scenario.h"

namespace marqueon {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::readBytes;
using testing::TemporaryFolder;
using testing::writeBytes;

// Sends the bytes; the error number of the failure, or nullopt.
std::optional<int> send(Printer& printer, std::string_view bytes, std::size_t* accepted = nullptr) {
  std::size_t count = 0;
  try {
    printer.write(bytes, count);
  } catch (const RuntimeError& error) {
    if (accepted != nullptr) *accepted = count;
    return error.number();
  }
  EXPECT_EQ(count, bytes.size());
  if (accepted != nullptr) *accepted = count;
  return std::nullopt;
}

std::optional<int> end(Printer& printer) {
  try {
    printer.endListing();
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return std::nullopt;
}

// The error of a whole listing, wherever it shows (the command may end before
// or after the bytes are handed over).
std::optional<int> listing(Printer& printer, std::string_view bytes) {
  if (auto error = send(printer, bytes)) return error;
  return end(printer);
}

// Runs a test with PATH set to the folders given, then puts it back.
class PathOverride {
 public:
  explicit PathOverride(const std::string& path) {
    if (const char* old = ::getenv("PATH")) old_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~PathOverride() {
    if (old_) {
      ::setenv("PATH", old_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }

 private:
  std::optional<std::string> old_;
};

void makeExecutable(const fs::path& file, const std::string& script) {
  writeBytes(file, script);
  fs::permissions(file, fs::perms::owner_all);
}

TEST(FilePrinter, AppendsEachListingToWhatTheFileHeld) {
  TemporaryFolder folder;
  const auto file = folder.path() / "listing.prn";
  writeBytes(file, "earlier\r\n");
  PathPrinter printer(file.string());
  EXPECT_TRUE(printer.isReady());
  EXPECT_EQ(listing(printer, "one\r\n"), std::nullopt);
  EXPECT_TRUE(printer.isReady());
  EXPECT_EQ(listing(printer, "\xB3two\r\n"), std::nullopt);
  EXPECT_EQ(readBytes(file), "earlier\r\none\r\n\xB3two\r\n");
}

TEST(FilePrinter, IsReadyWhenTheFileCanBeOpenedForAppending) {
  TemporaryFolder folder;
  // Found out without making the file: a listing given up at the set-up
  // prompt leaves nothing behind.
  PathPrinter fresh((folder.path() / "new.prn").string());
  EXPECT_TRUE(fresh.isReady());
  EXPECT_FALSE(fs::exists(folder.path() / "new.prn"));
  EXPECT_EQ(listing(fresh, "x"), std::nullopt);
  EXPECT_EQ(readBytes(folder.path() / "new.prn"), "x");

  PathPrinter nowhere((folder.path() / "missing" / "listing.prn").string());
  EXPECT_FALSE(nowhere.isReady());
  EXPECT_EQ(send(nowhere, "x"), 68);

  if (::geteuid() != 0) {  // permissions do not bind the superuser
    const auto locked = folder.path() / "locked.prn";
    writeBytes(locked, "");
    fs::permissions(locked, fs::perms::owner_read);
    PathPrinter readOnly(locked.string());
    EXPECT_FALSE(readOnly.isReady());
  }
}

TEST(FilePrinter, FollowsTheFileWhenItIsReplacedBetweenListings) {
  TemporaryFolder folder;
  const auto file = folder.path() / "listing.prn";
  PathPrinter printer(file.string());
  ASSERT_TRUE(printer.isReady());
  ASSERT_EQ(listing(printer, "first\r\n"), std::nullopt);
  fs::rename(file, folder.path() / "kept.prn");

  ASSERT_TRUE(printer.isReady());
  ASSERT_EQ(listing(printer, "second\r\n"), std::nullopt);
  EXPECT_EQ(readBytes(folder.path() / "kept.prn"), "first\r\n");
  EXPECT_EQ(readBytes(file), "second\r\n");
}

TEST(FilePrinter, AFileMovedAwayAtTheSetUpPromptKeepsItsListingOut) {
  // The file is opened by the listing's first byte, not by the readiness test
  // before the prompt: moved away meanwhile, it receives nothing.
  for (bool printedBefore : {false, true}) {
    TemporaryFolder folder;
    const auto file = folder.path() / "listing.prn";
    writeBytes(file, "earlier\r\n");
    PathPrinter printer(file.string());
    if (printedBefore) {
      ASSERT_TRUE(printer.isReady());
      ASSERT_EQ(listing(printer, "first\r\n"), std::nullopt);
    }
    ASSERT_TRUE(printer.isReady());
    fs::rename(file, folder.path() / "moved.prn");  // at the prompt
    ASSERT_EQ(listing(printer, "second\r\n"), std::nullopt);
    EXPECT_EQ(readBytes(file), "second\r\n") << printedBefore;
    EXPECT_EQ(readBytes(folder.path() / "moved.prn"),
              printedBefore ? "earlier\r\nfirst\r\n" : "earlier\r\n")
        << printedBefore;
  }
}

TEST(DevicePrinter, PortsAcceptOrReportTheirFailure) {
  PathPrinter sink("/dev/null");
  EXPECT_TRUE(sink.isReady());
  EXPECT_EQ(listing(sink, std::string(5000, 'x')), std::nullopt);

  // A port that has no room left: "Out of paper".
  PathPrinter full("/dev/full");
  EXPECT_TRUE(full.isReady());
  std::size_t accepted = 99;
  EXPECT_EQ(send(full, "abc", &accepted), 27);
  EXPECT_EQ(accepted, 0u);
}

TEST(DevicePrinter, AMissingPortIsNotReadyAndNoFileTakesItsPlace) {
  const std::string port = "/dev/marqueon-no-such-printer";
  PathPrinter printer(port);
  EXPECT_FALSE(printer.isReady());
  EXPECT_EQ(send(printer, "x"), 68);
  EXPECT_FALSE(fs::exists(port));
}

TEST(CommandPrinter, ReceivesTheListingOnItsInputAndRunsAtItsEnd) {
  TemporaryFolder folder;
  const auto out = folder.path() / "out.prn";
  CommandPrinter printer("cat > '" + out.string() + "'");
  EXPECT_TRUE(printer.isReady());
  std::string bytes = "\r\n\r\n  Tape #\r\n";
  for (int i = 0; i < 2000; ++i) bytes += std::string(79, char('A' + i % 26)) + "\r\n";
  for (std::size_t at = 0; at < bytes.size(); at += 700) {
    ASSERT_EQ(send(printer, std::string_view(bytes).substr(at, 700)), std::nullopt);
  }
  ASSERT_EQ(end(printer), std::nullopt);
  EXPECT_EQ(readBytes(out), bytes);
}

// How a program in the middle of a listing ends.
enum class Ending { signal, unwinding, abandoned };

// A program sends half a listing to a command that "prints" (renames its
// copy to `printed`) only once its input ends, then ends as given. Returns
// whether the half listing was printed. The test's middle process adopts the
// orphaned command, so it can wait for every process to be gone.
bool halfListingPrinted(Ending ending, int signal) {
  TemporaryFolder folder;
  const fs::path part = folder.path() / "part";
  const fs::path printed = folder.path() / "printed";
  const std::string command =
      "cat > '" + part.string() + "' && mv '" + part.string() + "' '" + printed.string() + "'";
  std::fflush(nullptr);
  const pid_t reaper = ::fork();
  if (reaper == 0) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t program = ::fork();
    if (program == 0) {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::signal(signal, SIG_DFL);
      CommandPrinter printer(command);
      std::size_t accepted = 0;
      printer.write("\r\n  Tape #  Title\r\n001Half a listing\r\n", accepted);
      if (ending == Ending::signal) ::raise(signal);
      if (ending == Ending::abandoned) printer.abandonListing();
      ::_exit(0);  // unwinding: the printer is destroyed on the way out of the scope above
    }
    while (::wait(nullptr) > 0 || errno == EINTR) {
    }
    ::_exit(fs::exists(printed) ? 1 : 0);
  }
  int status = 0;
  ::waitpid(reaper, &status, 0);
  return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

TEST(CommandPrinter, AProgramThatEndsMidListingStopsTheCommandBeforeItsInputEnds) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT}) {
    EXPECT_FALSE(halfListingPrinted(Ending::signal, signal)) << "signal " << signal;
  }
  EXPECT_FALSE(halfListingPrinted(Ending::abandoned, SIGTERM));
}

TEST(CommandPrinter, OneRunPerListing) {
  TemporaryFolder folder;
  const auto out = folder.path() / "runs";
  CommandPrinter printer("{ cat; echo; } >> '" + out.string() + "'");
  ASSERT_EQ(listing(printer, "one"), std::nullopt);
  ASSERT_EQ(listing(printer, "two"), std::nullopt);
  EXPECT_EQ(readBytes(out), "one\ntwo\n");
}

TEST(CommandPrinter, ACommandThatFailsOrEndsEarlyIsError57) {
  struct Case {
    const char* command;
    std::size_t size;
  };
  const Case cases[] = {
      {"false", 10},
      {"exit 3", 10},
      {"true", 10},          // never reads its input
      {"true", 300000},      // ends while the listing is still being sent
      {"read -r line", 20},  // reads one line, leaves the rest
      {"cat > /dev/null; kill -9 $$", 10},
  };
  for (const auto& c : cases) {
    CommandPrinter printer(c.command);
    std::string bytes = "line one\r\n" + std::string(c.size, 'x');
    EXPECT_EQ(listing(printer, bytes), 57) << c.command << " with " << c.size << " bytes";
    printer.abandonListing();
  }
}

TEST(CommandPrinter, AFailedRunsReasonIsTheFirstLineOfItsStandardError) {
  struct Case {
    const char* command;
    std::string reason;  // for the screen, in code page 437
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"echo 'lp: no such printer' >&2; exit 1", "lp: no such printer", {"lp: no such printer"}},
      {"printf '\\r\\n  \\033[2J caf\\303\\251 \\r\\nmore\\n' >&2; exit 1",
       "",
       {}},  // the first line is empty
      {"printf ' \\033[2J caf\\303\\251 \\r\\nmore\\n' >&2; exit 1",
       "?[2J caf\x82",
       {"\\x1b[2J caf\xc3\xa9"}},
      {"exit 1", "", {}},  // said nothing
  };
  for (const auto& c : cases) {
    CommandPrinter printer(c.command);
    // The same failure twice is noted once.
    for (int run = 0; run < 2; ++run) {
      try {
        std::size_t accepted = 0;
        printer.write("x", accepted);
        printer.endListing();
        ADD_FAILURE() << c.command << " did not fail";
      } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 57) << c.command;
        EXPECT_EQ(error.reason(), c.reason) << c.command;
      }
    }
    printer.abandonListing();
    EXPECT_EQ(printer.failureNotes(), c.notes) << c.command;
  }
}

TEST(CommandPrinter, TryingAgainAfterAFailedRunHandsTheNewRunTheWholeListing) {
  TemporaryFolder folder;
  const auto marker = folder.path() / "tried";
  const auto out = folder.path() / "out.prn";
  // Fails the first time, after reading everything; prints the second time.
  CommandPrinter printer("if [ -e '" + marker.string() + "' ]; then cat > '" + out.string() +
                         "'; else touch '" + marker.string() + "'; cat > /dev/null; exit 1; fi");
  ASSERT_EQ(send(printer, "first part, "), std::nullopt);
  ASSERT_EQ(send(printer, "second part"), std::nullopt);
  EXPECT_EQ(end(printer), 57);
  EXPECT_EQ(end(printer), std::nullopt);
  EXPECT_EQ(readBytes(out), "first part, second part");
}

TEST(CommandPrinter, AWriteAfterTheCommandHasGoneRestartsItWithTheListingSoFar) {
  TemporaryFolder folder;
  const auto marker = folder.path() / "tried";
  const auto out = folder.path() / "out.prn";
  // The first run reads nothing and ends at once; the second prints.
  CommandPrinter printer("if [ -e '" + marker.string() + "' ]; then cat > '" + out.string() +
                         "'; else touch '" + marker.string() + "'; fi");
  const std::string big(200000, 'a');
  std::size_t accepted = 0;
  EXPECT_EQ(send(printer, big, &accepted), 57);
  EXPECT_LT(accepted, big.size());
  // The step is sent again from its start; the new run gets what had been
  // accepted, then the step.
  ASSERT_EQ(send(printer, big), std::nullopt);
  ASSERT_EQ(end(printer), std::nullopt);
  EXPECT_EQ(readBytes(out), big.substr(0, accepted) + big);
}

TEST(CommandPrinter, ACommandThatReadsNothingTimesOutAndCanBeAbandoned) {
  CommandPrinter printer("sleep 30", milliseconds(100));
  std::size_t accepted = 0;
  EXPECT_EQ(send(printer, std::string(300000, 'x'), &accepted), 24);
  EXPECT_GT(accepted, 0u);
  EXPECT_LT(accepted, 300000u);
  const auto start = std::chrono::steady_clock::now();
  printer.abandonListing();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  CommandPrinter idle("sleep 30", milliseconds(100));
  ASSERT_EQ(send(idle, "short"), std::nullopt);
  EXPECT_EQ(end(idle), 24);
  idle.abandonListing();
}

TEST(CommandPrinter, IsReadyWhenItsProgramIsFound) {
  TemporaryFolder folder;
  makeExecutable(folder.path() / "myprinter", "#!/bin/sh\ncat >/dev/null\n");
  writeBytes(folder.path() / "notes", "not a program");
  PathOverride path((folder.path() / "").string() + ":/usr/bin:/bin");
  struct Case {
    std::string command;
    bool ready;
  };
  const Case cases[] = {
      {"myprinter", true},
      {"  myprinter -d office", true},
      {"LANG=C myprinter", true},
      {"myprinter>/dev/null", true},
      {"'" + (folder.path() / "myprinter").string() + "' -x", true},
      {"cat > /dev/null", true},
      {"no-such-printer-program", false},
      {"notes", false},
      {(folder.path() / "missing").string(), false},
  };
  for (const auto& c : cases) {
    CommandPrinter printer(c.command);
    EXPECT_EQ(printer.isReady(), c.ready) << c.command;
  }
}

TEST(MakePrinter, FollowsTheSettingAndFallsBackToLpOnThePath) {
  TemporaryFolder folder;
  Settings settings;

  {
    PathOverride path((folder.path() / "").string());
    auto none = makePrinter(settings);
    EXPECT_FALSE(none->isReady());
    EXPECT_EQ(send(*none, "x"), 68);
  }
  {
    makeExecutable(folder.path() / "lp", "#!/bin/sh\ncat > \"$(dirname \"$0\")/spooled\"\n");
    PathOverride path((folder.path() / "").string() + ":/usr/bin:/bin");
    auto lp = makePrinter(settings);
    EXPECT_TRUE(lp->isReady());
    ASSERT_EQ(listing(*lp, "job"), std::nullopt);
    EXPECT_EQ(readBytes(folder.path() / "spooled"), "job");
  }
  for (const char* blank : {"", "|", "|  "}) {
    settings.lpt1 = blank;
    auto none = makePrinter(settings);
    EXPECT_FALSE(none->isReady()) << '"' << blank << '"';
    EXPECT_EQ(send(*none, "x"), 68) << '"' << blank << '"';
  }
  settings.lpt1 = (folder.path() / "listing.prn").string();
  auto file = makePrinter(settings);
  ASSERT_EQ(listing(*file, "to a file"), std::nullopt);
  EXPECT_EQ(readBytes(folder.path() / "listing.prn"), "to a file");
}

}  // namespace
}  // namespace marqueon
