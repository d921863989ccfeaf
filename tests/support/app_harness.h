// Helpers for whole-program scenarios of the program flow: a terminal that
// runs a step of the test when a key is taken (a disk put in while the
// program waits), drives that fail chosen operations, and a scenario rebuilt
// around them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drives.h"
#include "platform/runtime_error.h"
#include "platform/terminal.h"
#include "support/scenario.h"

namespace marqueon::testing {

// The scripted terminal, with a step of the test run each time the program
// takes a key (before the key is handed over).
class HookedTerminal final : public Terminal {
 public:
  explicit HookedTerminal(ScriptedTerminal& inner) : inner_(inner) {}
  void present(const TextScreen& screen, const CursorView& cursor) override {
    inner_.present(screen, cursor);
  }
  std::string pollKey() override {
    std::string key = inner_.pollKey();
    if (!key.empty()) keyTaken();
    return key;
  }
  std::string waitKey() override {
    std::string key = inner_.waitKey();
    keyTaken();
    return key;
  }
  void flushKeys() override { inner_.flushKeys(); }
  void bell() override { inner_.bell(); }

  // Runs with the number of the key taken (1 for the first).
  std::function<void(int)> onKey;

 private:
  void keyTaken() {
    ++taken_;
    if (onKey) onKey(taken_);
  }
  ScriptedTerminal& inner_;
  int taken_ = 0;
};

enum class FileOperation { read, open, write, close };

// Drives that pass every operation to the drives under them, except the ones
// told to fail: the next `count` operations of one kind on one file raise the
// error number, then the operation works again.
class FaultyDrives final : public Drives {
 public:
  explicit FaultyDrives(Drives& inner) : inner_(inner) {}

  void failNext(FileOperation operation, std::string name, int errorNumber, int count = 1) {
    faults_.push_back({operation, std::move(name), errorNumber, count});
  }

  std::string readFile(char drive, std::string_view name) override {
    raiseIfFailing(FileOperation::read, name);
    return inner_.readFile(drive, name);
  }
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override {
    raiseIfFailing(FileOperation::open, name);
    return std::make_unique<File>(*this, std::string(name), inner_.openForWriting(drive, name));
  }

 private:
  struct Fault {
    FileOperation operation;
    std::string name;
    int errorNumber;
    int count;
  };
  class File final : public WritableFile {
   public:
    File(FaultyDrives& drives, std::string name, std::unique_ptr<WritableFile> inner)
        : drives_(drives), name_(std::move(name)), inner_(std::move(inner)) {}
    void write(std::string_view bytes) override {
      drives_.raiseIfFailing(FileOperation::write, name_);
      inner_->write(bytes);
    }
    void close() override {
      drives_.raiseIfFailing(FileOperation::close, name_);
      inner_->close();
    }

   private:
    FaultyDrives& drives_;
    std::string name_;
    std::unique_ptr<WritableFile> inner_;
  };

  void raiseIfFailing(FileOperation operation, std::string_view name) {
    for (Fault& fault : faults_) {
      if (fault.operation == operation && fault.name == name && fault.count > 0) {
        --fault.count;
        throw RuntimeError(fault.errorNumber);
      }
    }
  }

  Drives& inner_;
  std::vector<Fault> faults_;
};

// A scenario whose program sees the hooked terminal and the faulty drives.
class RigScenario : public Scenario {
 public:
  RigScenario() { rebuild(); }
  // Builds the drives again from `settings` (after a change to them).
  void rebuild() {
    drives = std::make_unique<FolderDrives>(settings);
    faulty = std::make_unique<FaultyDrives>(*drives);
    platform = std::make_unique<Platform>(Platform{hooked, clock, sound, *faulty, printer});
  }

  HookedTerminal hooked{terminal};
  std::unique_ptr<FaultyDrives> faulty;
};

}  // namespace marqueon::testing
