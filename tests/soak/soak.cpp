/*
 * Runs a whole Program on replacement devices, feeds it generated keys and stops at the first
 * state that breaks a rule. When the program waits for a key, SoakTerminal asks Soak for a
 * gesture, queues its keys and shows each one to the checks before the program gets it. When the
 * program reports that it is at the main menu, Soak compares list, file, screen, tones and printer
 * with what it noted at the previous menu, then notes the new state for the next command. A failed
 * check throws out through the program to run(), which turns it into the result and the picture of
 * the last screen.
 */
#include "soak/soak.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/main_menu.h"
#include "app/program.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "library/number_text.h"
#include "platform/code_page_437.h"
#include "platform/files/folder_drives.h"
#include "platform/platform.h"
#include "platform/runtime_error.h"
#include "session/title_screen.h"
#include "soak/soak_keys.h"
#include "support/headless.h"
#include "support/menu_keys.h"
#include "support/scenario.h"
#include "support/screen_picture.h"

namespace marqueon::testing {

namespace {

// What a check found. Not a std::exception, so that no handler of the program
// takes it for one of its own.
struct SoakFailure {
  std::string message;
};

// Throws through whatever program code led to the check, up to run(). The first failure therefore
// ends the soak, and code after a fail() can rely on the condition it tested.
[[noreturn]] void fail(std::string message) {
  throw SoakFailure{std::move(message)};
}

// The terminal of the soak: keys come from the generator whenever none is
// queued, and every key taken is shown to the checks first.
class SoakTerminal final : public Terminal {
 public:
  // Both functions have to be set before the program asks for its first key, since calling an
  // empty std::function throws. The constructor of Soak sets them.
  std::function<std::vector<std::string>()> refill;
  std::function<void(const std::string&)> taken;

  // The copies kept here are what the soak goes by: the cursor decides which kind of keys come
  // next, and row 25 is compared from one key to the next.
  void present(const TextScreen& screen, const CursorView& cursor) override {
    screen_ = screen;
    cursor_ = cursor;
  }
  // A poll does not ask for a new gesture; it only hands out what is left of the last one, or an
  // empty string.
  std::string pollKey() override { return queue_.empty() ? std::string() : take(); }
  std::string waitKey() override {
    // Asks again if a gesture comes back without keys, because take() needs a queue that is not
    // empty.
    while (queue_.empty()) {
      for (std::string& key : refill()) queue_.push_back(std::move(key));
    }
    return take();
  }
  // Keys dropped here were not taken: they are missing from the key count and from the keys of the
  // report.
  void flushKeys() override { queue_.clear(); }
  void bell() override {}

  const TextScreen& screen() const { return screen_; }
  const CursorView& cursor() const { return cursor_; }

 private:
  // The key leaves the queue before the checks see it, and the checks run before the program acts
  // on it. They therefore judge the state that the earlier keys led to, and if they throw, the
  // program does not receive this key.
  std::string take() {
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    taken(key);
    return key;
  }

  std::deque<std::string> queue_;
  TextScreen screen_;
  CursorView cursor_;
};

// Drives that count the saves of the collection that reached the disk.
class CountingDrives final : public Drives {
 public:
  explicit CountingDrives(Drives& inner) : inner_(inner) {}
  std::string readFile(char drive, std::string_view name, std::size_t limit) override {
    return inner_.readFile(drive, name, limit);
  }
  std::unique_ptr<WritableFile> openForWriting(char drive, std::string_view name) override {
    // Only the collection file gets a pointer to the counter; other files pass through uncounted.
    // The pointer leads into this object, so it has to outlive the files it opens.
    return std::make_unique<CountedFile>(inner_.openForWriting(drive, name),
                                         name == kCollectionFileName ? &collectionSaves : nullptr);
  }
  long collectionSaves = 0;

 private:
  class CountedFile final : public WritableFile {
   public:
    CountedFile(std::unique_ptr<WritableFile> inner, long* saves)
        : inner_(std::move(inner)), saves_(saves) {}
    void write(std::string_view bytes) override { inner_->write(bytes); }
    void close() override {
      // Counts after the inner close has returned, so a save that throws while writing or closing,
      // or a file dropped without a close, does not count.
      inner_->close();
      if (saves_ != nullptr) ++*saves_;
    }

   private:
    std::unique_ptr<WritableFile> inner_;
    long* saves_;
  };
  Drives& inner_;
};

// Puts the row number before each row and a bar at both ends, so that trailing blanks show: row 5
// begins with " 5|".
std::string screenText(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d|", row);
    text += number + glyphs(screen, row) + "|\n";
  }
  return text;
}

std::string hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

// Records hold code page 437 bytes; the conversion lets their accented letters be read in a UTF-8
// message.
std::string inQuotes(std::string_view bytes) {
  return "'" + cp437ToUtf8(bytes) + "'";
}

// One soak from the first start to the result. The members ending in AtMenu_ hold the state at the
// last main menu, against which the next command is measured. The terminal's callbacks capture
// this, so the object must not be moved.
class Soak {
 public:
  explicit Soak(const SoakOptions& options) : options_(options), keys_(options.seed) {
    // The settings have to be complete before FolderDrives is built from them.
    settings_.dataFolder = data_.path().string();
    settings_.sound = "silent";
    folder_ = std::make_unique<FolderDrives>(settings_);
    drives_ = std::make_unique<CountingDrives>(*folder_);
    platform_ = std::make_unique<Platform>(Platform{terminal_, clock_, sound_, *drives_, printer_});
    // The scratch machine has its own terminal, sound and printer and goes round the counting
    // drives. Drawing a reference screen thus adds no tones, output or saves to the figures of the
    // program under test.
    scratchPlatform_ = std::make_unique<Platform>(
        Platform{scratchTerminal_, clock_, scratchSound_, *folder_, scratchPrinter_});
    terminal_.refill = [this] { return nextGesture(); };
    terminal_.taken = [this](const std::string& key) { keyTaken(key); };
  }

  SoakResult run() {
    try {
      for (bool first = true;; first = false) {
        startProgram(first);
        const int code = program_->run(commandTail_);
        const bool quit = programEnded(code);
        // Leaves the loop only when the program ended by the quit key and the asked number of keys
        // is used up. An end by Ctrl+C, or a quit before that, starts the program again on the
        // same folder.
        if (quit && keys_.windingDown()) break;
        ++result_.restarts;
      }
    } catch (const SoakFailure& failure) {
      report(failure.message);
    } catch (const std::exception& error) {
      report(std::string("the program threw: ") + error.what());
    } catch (...) {
      report("the program threw an exception of its own past run()");
    }
    // Reached after a failure too, so the figures of a failed run go up to the key that failed.
    // program_ is null if building the very first Program threw.
    result_.keysTaken = taken_;
    result_.saves = drives_->collectionSaves;
    result_.capacity = program_ ? program_->library.capacity : 0;
    return result_;
  }

 private:
  // ---- the keys ----

  std::vector<std::string> nextGesture() {
    const CursorView& cursor = terminal_.cursor();
    // The menu is tested first because it is known from the program's own call, while the other
    // two are told apart by the cursor: visible means a line input, hidden a question for one key.
    // The cursor position then lets the generator tell the field.
    const Wait wait = atMenu_ ? Wait::mainMenu : cursor.visible ? Wait::lineInput : Wait::oneKey;
    return keys_.next(wait, cursor.row, cursor.column);
  }

  void keyTaken(const std::string& key) {
    // The count and the recent keys are brought up to date before any check, so that a report
    // includes the key at which it failed.
    ++taken_;
    recent_.push_back(key);
    if (recent_.size() > 60) recent_.pop_front();
    if (options_.trace) {
      std::fprintf(stderr, "%ld %s%s\n", taken_, atMenu_ ? "menu " : "",
                   describeKeys({key}).c_str());
    }
    // Has to come before the menu key is replaced below: what is checked is still the work of the
    // previous command, and a report should name that one.
    checkAtKey();
    // The first key at the menu names the command and counts as its key 0. programEnded() relies
    // on this zero to tell a quit at the menu from the same character typed inside a command.
    if (atMenu_) {
      atMenu_ = false;
      menuKey_ = key;
      keysInCommand_ = 0;
    } else if (++keysInCommand_ > 200000) {
      fail("the command has taken " + std::to_string(keysInCommand_) +
           " keys without coming back to the main menu");
    }
    // The key that starts the winding down is not counted, as windDown() comes after this test.
    // The 5001st key after it fails.
    if (keys_.windingDown() && ++keysWindingDown_ > 5000) {
      fail("5000 keys that lead out of every question did not end the program");
    }
    // An exact match is enough because taken_ grows by one for each key, over all restarts. It is
    // already 1 at the first comparison, so the asked number has to be at least 1.
    if (taken_ == options_.keys) keys_.windDown();
  }

  // ---- the checks at every key ----

  void checkAtKey() {
    checkRecords(program_->library);
    const Console& console = program_->session.console;
    const bool inLine = terminal_.cursor().visible;
    // Screen columns count from 1 and the array from 0, hence the shift by one.
    std::array<Cell, TextScreen::kColumns> row25{};
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      row25[column - 1] = terminal_.screen().at(25, column);
    }
    // A higher count means that the screen scrolled between the previous key and this one, so it
    // is the wait for the previous key that must have been a line input.
    if (console.scrollCount() != scrollsAtLastKey_) {
      // Only a line input's echo or its line end scrolls, and then rows 1-24
      // alone: row 25 stays as it was while the input goes on.
      if (!lastKeyInLine_) fail("the screen scrolled after a key that no line input took");
      // Compared only while this key goes to a line input as well; once the input has ended, the
      // program may draw row 25 anew.
      if (inLine && row25 != row25AtLastKey_) fail("row 25 changed while rows 1-24 scrolled");
      result_.scrolls += console.scrollCount() - scrollsAtLastKey_;
    }
    // Noted last, since the tests above need the values of the previous key.
    scrollsAtLastKey_ = console.scrollCount();
    lastKeyInLine_ = inLine;
    row25AtLastKey_ = row25;
  }

  static void checkRecords(const MovieLibrary& library) {
    // The count is checked before the loop uses it as the bound for at().
    if (library.totalCount() < 0 || library.totalCount() > library.slots()) {
      fail("totalCount " + std::to_string(library.totalCount()) + " outside the list's " +
           std::to_string(library.slots()) + " places");
    }
    // Runs at every key over the whole list, so it reads the texts directly.
    int unmarked = 0;
    for (int position = 1; position <= library.totalCount(); ++position) {
      const std::string_view text = library.at(position).text();
      // The length is checked first, so that the comparison of three bytes below stays inside the
      // text.
      if (text.size() != MovieRecord::kLength) {
        fail("record " + std::to_string(position) + " holds " + std::to_string(text.size()) +
             " bytes");
      }
      if (std::memcmp(text.data(), "^^^", 3) != 0) ++unmarked;
    }
    if (library.liveCount() != unmarked) {
      fail("liveCount is " + std::to_string(library.liveCount()) + " but " +
           std::to_string(unmarked) + " records are not marked deleted");
    }
  }

  // ---- the checks after every command ----

  void atMainMenu() {
    // Called by the program through onMainMenu. The checks compare with the previous menu, so the
    // AtMenu_ values they share are replaced only after all of them have passed.
    const Program& program = *program_;
    const MovieLibrary& library = program.library;
    const std::string command = firstMenu_ ? "start" : menuKey_;
    const long saves = drives_->collectionSaves - savesAtMenu_;
    count(command);

    checkRecords(library);
    if (library.totalCount() != library.liveCount()) {
      fail("a record is still marked deleted at the main menu");
    }
    if (library.totalCount() > library.capacity) {
      fail("the list holds " + std::to_string(library.totalCount()) + " movies, more than its " +
           std::to_string(library.capacity));
    }
    checkMenuScreen(program);
    checkSaveAndFile(command, library, saves);
    checkListChange(command, program, saves);
    checkTones(command);
    checkPrinter(command, library);

    // What the next command starts from.
    firstMenu_ = false;
    atMenu_ = true;
    savesAtMenu_ = drives_->collectionSaves;
    recordsAtMenu_ = recordsOf(library);
    soundAtMenu_ = program.session.sound.toneLength();
    result_.largestList = std::max(result_.largestList, library.totalCount());
    // Comes after checkPrinter(), which reads what the printer did under the old setting.
    setUpPrinter();
  }

  void count(const std::string& command) {
    // Counts a command when it is back at the menu. One cut short by Ctrl+C is not counted, and
    // the quit key is counted in programEnded(), because no menu follows it.
    if (command == "start") return;
    if (command == "S" || command == "s") {
      ++result_.soundToggles;
    } else if (menuTakes(command)) {
      ++result_.commands[command[0]];
    } else {
      ++result_.otherMenuKeys;
    }
  }

  // Between commands the screen is the title screen with the main menu, drawn
  // afresh, and the status line on row 25: nothing a command drew or
  // scrolled is left over.
  void checkMenuScreen(const Program& program) {
    const TextScreen& expected = menuScreen(program);
    const TextScreen& shown = program.session.console.screen();
    // The comparison of whole screens settles the usual case; the loops below only look for the
    // first differing cell, to name it in the message.
    if (shown == expected) return;
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        const Cell& want = expected.at(row, column);
        const Cell& got = shown.at(row, column);
        if (want == got) continue;
        fail("the main menu screen differs at row " + std::to_string(row) + ", column " +
             std::to_string(column) + ": " + hex(got.character) + " in " + hex(got.attribute) +
             ", not " + hex(want.character) + " in " + hex(want.attribute) +
             "; the row should read\n   |" + glyphs(expected, row) + "|");
      }
    }
  }

  const TextScreen& menuScreen(const Program& program) {
    // A reference screen is drawn once for each pair of colour scheme and sound state, at most
    // four in all, and then reused. Anything else that comes to change the menu screen has to
    // become part of this key.
    const auto key =
        std::make_pair(program.session.colours == kColourScheme, program.session.sound.on());
    auto found = menuScreens_.find(key);
    if (found != menuScreens_.end()) return found->second;
    Program reference(*scratchPlatform_);
    // The settings have to be in place before the title screen and the status line are drawn from
    // them.
    reference.session.colours = program.session.colours;
    reference.session.sound = program.session.sound;
    reference.dataDrive = program.dataDrive;
    showTitleScreen(reference.session);
    drawStatusLine(reference.session, reference.dataDrive);
    // The map keeps its own copy, as the reference program ends with this call. Later insertions
    // into a std::map leave the returned reference valid.
    return menuScreens_.emplace(key, reference.session.console.screen()).first->second;
  }

  std::string collectionOnDisk() const {
    return readBytes(data_.path() / "A" / kCollectionFileName);
  }

  // Commands 2 and 3 (unless Enter left the sort menu) and 1 (unless the list
  // was full) save; a save leaves a MOVIES.TPK that is the list, byte for
  // byte, and that loads back to it. Without a save the file stays as it was.
  void checkSaveAndFile(const std::string& command, const MovieLibrary& library, long saves) {
    const bool maySave = command == "start" || command == "1" || command == "2" || command == "3";
    // At most one save for the commands that may save, none for the others, and exactly one for 2.
    // Two saves in command 1 fail as 2 > 1; one save after "S" fails as 1 > 0.
    if (saves > (maySave ? 1 : 0) || (command == "2" && saves != 1)) {
      fail("command " + command + " saved MOVIES.TPK " + std::to_string(saves) + " times");
    }
    if (command == "1" && saves == 0 && library.totalCount() < library.capacity) {
      fail("adding ended without a save although the list has room");
    }
    const std::string bytes = collectionOnDisk();
    // A start goes on to the full comparison even without a save: the list it has just loaded must
    // match the file, and fileAtMenu_ gets its first value this way.
    if (saves == 0 && command != "start") {
      if (bytes != fileAtMenu_) fail("MOVIES.TPK changed without a save");
      return;
    }
    fileAtMenu_ = bytes;
    const std::vector<std::string> list = liveRecordsOf(library);
    const std::string expected = collectionFile(list);
    if (bytes != expected) {
      // The form with four iterators copes with different lengths. If the file has 100 bytes and
      // is the beginning of an expected 120, the message says "from byte 100", counted from 0.
      const auto mismatch =
          std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end());
      fail("MOVIES.TPK (" + std::to_string(bytes.size()) + " bytes) is not the list in memory (" +
           std::to_string(expected.size()) + " bytes) from byte " +
           std::to_string(mismatch.first - bytes.begin()));
    }
    // Loads into a library of its own, through the uncounted drives, so the check changes neither
    // the program's list nor its number of saves.
    MovieLibrary reloaded;
    const DataFiles files{*folder_, 'A', nullptr};
    try {
      readCapacityFile(reloaded, files);
      readCollectionFile(reloaded, files);
    } catch (const RuntimeError& error) {
      fail("MOVIES.TPK does not load back: error " + std::to_string(error.number()));
    } catch (const DamagedFile& damaged) {
      fail("MOVIES.TPK does not load back: line " + std::to_string(damaged.lineNumber()) + " " +
           damaged.problem());
    }
    if (reloaded.capacity != library.capacity) {
      fail("MTOT.MAX loads as " + std::to_string(reloaded.capacity) + ", the list has " +
           std::to_string(library.capacity));
    }
    const std::vector<std::string> loaded = recordsOf(reloaded);
    if (loaded != list || reloaded.liveCount() != static_cast<int>(list.size())) {
      // Finds the first place where the two lists part. With three records loaded, all equal to
      // the first three of five, it stops at index 3 and the message names record 4.
      std::size_t first = 0;
      while (first < loaded.size() && first < list.size() && loaded[first] == list[first]) ++first;
      fail("MOVIES.TPK loads back to " + std::to_string(loaded.size()) + " records (liveCount " +
           std::to_string(reloaded.liveCount()) + "), the list holds " +
           std::to_string(list.size()) + "; they part at record " + std::to_string(first + 1) +
           (first < list.size() ? ": " + inQuotes(list[first]) : std::string()));
    }
  }

  // What each command may do to the list: adding only appends, finding
  // edits and deletes, a sort puts the same records in the order of its key,
  // and the rest changes nothing.
  void checkListChange(const std::string& command, const Program& program, long saves) {
    // After a restart recordsAtMenu_ still comes from the previous program, so there is no command
    // to measure.
    if (command == "start") return;
    const std::vector<std::string> now = recordsOf(program.library);
    const std::vector<std::string>& before = recordsAtMenu_;
    if (command == "1") {
      // The size has to be tested first: std::equal with three iterators reads as many records
      // from the new list as the old one has.
      if (now.size() < before.size() || !std::equal(before.begin(), before.end(), now.begin())) {
        fail("adding changed movies that were there before");
      }
      result_.moviesAdded += static_cast<long>(now.size() - before.size());
    } else if (command == "2") {
      // Edits may alter any record, so only the number is compared. A list that goes from 12
      // records to 10 counts as two deletions.
      if (now.size() > before.size()) fail("finding/editing added movies");
      result_.moviesDeleted += static_cast<long>(before.size() - now.size());
    } else if (command == "3" && now != before) {
      // Sorting copies of both lists removes the order from the comparison, while a lost or
      // doubled record still shows, even among equal ones.
      std::vector<std::string> sortedNow = now;
      std::vector<std::string> sortedBefore = before;
      std::sort(sortedNow.begin(), sortedNow.end());
      std::sort(sortedBefore.begin(), sortedBefore.end());
      if (sortedNow != sortedBefore) fail("the sort changed the movies, not only their order");
    } else if (command != "3" && now != before) {
      fail("command " + command + " changed the list");
    }
    if (command == "3" && saves > 0) {
      // A save shows that a sort was carried out, also when the list was already in order and
      // nothing moved.
      ++result_.sorts;
      const bool byTape = program.sort.key.start == 1 && program.sort.key.length == 3;
      const bool byTitle = program.sort.key.start == 4 && program.sort.key.length == 40;
      if (!byTape && !byTitle) {
        fail("the sort key is columns " + std::to_string(program.sort.key.start) + " to " +
             std::to_string(program.sort.key.start + program.sort.key.length - 1));
      }
      // Key columns count from 1. The key that starts at 4 with length 40 gives offset 3 and
      // compares bytes 3 to 42 of each record.
      const auto start = static_cast<std::size_t>(program.sort.key.start - 1);
      const auto length = static_cast<std::size_t>(program.sort.key.length);
      for (std::size_t i = 1; i < now.size(); ++i) {
        // memcmp compares unsigned bytes, so characters above 127 come after the letters. Equal
        // keys pass in either order.
        if (std::memcmp(now[i - 1].data() + start, now[i].data() + start, length) > 0) {
          fail("after the sort record " + std::to_string(i) + " " + inQuotes(now[i - 1]) +
               " stands before " + inQuotes(now[i]));
        }
      }
    }
  }

  // With the sound off only the delete dialog's tones (200 and 500 Hz) and the
  // refused capacity (500 Hz) sound.
  void checkTones(const std::string& command) {
    if (command != "start" && soundAtMenu_ == 0) {
      for (int frequency : sound_.frequencies()) {
        if (frequency != 200 && frequency != 500) {
          fail("a tone of " + std::to_string(frequency) + " Hz sounded with the sound off");
        }
      }
    }
    // Cleared after each command, with the sound on as well, so that the next check hears only its
    // own command's tones.
    sound_.clear();
  }

  // A listing handed to the printer ends with the total; only command 4
  // prints.
  void checkPrinter(const std::string& command, const MovieLibrary& library) {
    // The printer's counters run on through the whole soak, so the command's share is the
    // difference from the last menu.
    const int ended = printer_.listingsEnded - listingsEndedAtMenu_;
    const int abandoned = printer_.listingsAbandoned - listingsAbandonedAtMenu_;
    if (command != "4" && (ended != 0 || abandoned != 0 || !printer_.output.empty())) {
      fail("command " + command + " printed");
    }
    if (ended + abandoned > 1)
      fail("one command ended " + std::to_string(ended + abandoned) + " listings");
    // Only a listing that was finished must show the total; an abandoned one may stop anywhere.
    if (ended == 1) {
      const std::string total = "Total Movies = " + numberText(library.totalCount()) + "\r\n";
      const std::string& output = printer_.output;
      // Without the size test first, the subtraction below would wrap round for an output shorter
      // than the total line.
      if (output.size() < total.size() ||
          output.compare(output.size() - total.size(), total.size(), total) != 0) {
        fail("the listing does not end with " + inQuotes(total));
      }
    }
    result_.listingsPrinted += ended;
    result_.listingsAbandoned += abandoned;
    listingsEndedAtMenu_ = printer_.listingsEnded;
    listingsAbandonedAtMenu_ = printer_.listingsAbandoned;
    printer_.output.clear();
  }

  // The printer for the next command: mostly ready, now and then off, or
  // failing part way through a listing.
  void setUpPrinter() {
    // Undoes the trouble of the previous command first. Then a roll of 0 to 3 turns the printer
    // off, 4 to 9 makes it fail after 0 to 2999 with one or two failures, and the other 90 in 100
    // leave it ready.
    printer_.ready = true;
    printer_.failAfter.reset();
    const auto roll = printerRandom_() % 100;
    if (roll < 4) {
      printer_.ready = false;
    } else if (roll < 10) {
      static constexpr int kErrors[] = {24, 25, 27, 57};
      printer_.failAfter = printerRandom_() % 3000;
      printer_.failWith = kErrors[printerRandom_() % 4];
      printer_.failures = 1 + static_cast<int>(printerRandom_() % 2);
    }
  }

  // ---- starting and ending the program ----

  void startProgram(bool first) {
    static constexpr const char* kTails[] = {"", "A", "AC", "a c", "ac"};
    // Only a restart draws from the generator. Its draws are shared with setUpPrinter(), so an
    // added or removed draw changes all later printer set-ups of the same seed.
    commandTail_ = first ? "" : kTails[printerRandom_() % std::size(kTails)];
    // Console and library start anew with the program, so the marks of the last key are reset
    // below. The terminal stays, and keys still queued in it go to the new program.
    program_ = std::make_unique<Program>(*platform_);
    program_->onMainMenu = [this] { atMainMenu(); };
    firstMenu_ = true;
    atMenu_ = false;
    menuKey_.clear();
    keysInCommand_ = 0;
    scrollsAtLastKey_ = 0;
    lastKeyInLine_ = false;
    savesAtMenu_ = drives_->collectionSaves;
  }

  // The program ends only by 5 at the main menu or by Ctrl+C in a line
  // input, with exit code 0, its last screen showing, and MOVIES.TPK as the
  // last save left it. Returns whether it was 5.
  bool programEnded(int code) {
    const TextScreen& screen = program_->session.console.screen();
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function.
    const std::string& last = recent_.empty() ? std::string() : recent_.back();
    const std::string quitKey(1, kQuitKey);
    // All three conditions are needed: a "5" typed as part of a tape number is also the last key,
    // but then menuKey_ is "1" and the key count is not 0.
    const bool quit = last == quitKey && menuKey_ == quitKey && keysInCommand_ == 0;
    if (code != 0) fail("the program ended with exit code " + std::to_string(code));
    if (quit) {
      ++result_.commands[kQuitKey];
      if (glyphs(screen, 12).find("Thank you for using the Marqueon V3.20") == std::string::npos) {
        fail("5 did not leave the closing screen");
      }
    } else if (last == keys::ctrl('C')) {
      if (screenText(screen).find("*Break*") == std::string::npos) {
        fail("Ctrl+C did not leave *Break* on the screen");
      }
    } else {
      fail("the program ended by itself");
    }
    // Compares with the last menu, so a command broken off by Ctrl+C must not have saved anything
    // yet.
    if (drives_->collectionSaves != savesAtMenu_ || collectionOnDisk() != fileAtMenu_) {
      fail("MOVIES.TPK changed after the last command that saved");
    }
    return quit;
  }

  void report(const std::string& message) {
    result_.passed = false;
    result_.failure = message;
    result_.keyIndex = taken_;
    // Before the first menu of a run menuKey_ is empty, so "start" stands in its place.
    result_.command = firstMenu_ ? "start" : menuKey_;
    result_.lastKeys = describeKeys(std::vector<std::string>(recent_.begin(), recent_.end()));
    // The program is owned by this object and outlives the exception, so its screen can still be
    // read here.
    if (program_) result_.screen = screenText(program_->session.console.screen());
  }

  SoakOptions options_;
  SoakKeys keys_;
  // A second generator for what the keys do not decide (the printer, the
  // command tail of a restart), so that the key sequence stays the same.
  std::mt19937_64 printerRandom_{options_.seed ^ 0x5eed};

  // The order of these members matters. The folder is declared before the drives that use it, the
  // clock before the sound, and the devices before the platform and the program, so that
  // destruction in reverse order ends the program first.
  TemporaryFolder data_;
  Settings settings_;
  std::unique_ptr<FolderDrives> folder_;
  std::unique_ptr<CountingDrives> drives_;
  VirtualClock clock_;
  SoakTerminal terminal_;
  RecordingSound sound_{clock_};
  MemoryPrinter printer_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Program> program_;
  std::string commandTail_;

  // The reference screens of the main menu, drawn on a machine of their own.
  ScriptedTerminal scratchTerminal_{clock_};
  RecordingSound scratchSound_{clock_};
  MemoryPrinter scratchPrinter_;
  std::unique_ptr<Platform> scratchPlatform_;
  std::map<std::pair<bool, bool>, TextScreen> menuScreens_;

  // Counts through all restarts, unlike keysInCommand_, which starts again with each command.
  long taken_ = 0;
  std::deque<std::string> recent_;
  // True from the end of atMainMenu() until the next key is taken.
  bool atMenu_ = false;
  bool firstMenu_ = true;
  std::string menuKey_;
  long keysInCommand_ = 0;
  // Not reset by a restart, so the limit holds for the whole way out, however many programs it
  // takes.
  long keysWindingDown_ = 0;
  long scrollsAtLastKey_ = 0;
  bool lastKeyInLine_ = false;
  std::array<Cell, TextScreen::kColumns> row25AtLastKey_{};

  long savesAtMenu_ = 0;
  // The file's bytes at the last start or save. It is kept over a restart until the new program
  // reaches its first menu.
  std::string fileAtMenu_;
  std::vector<std::string> recordsAtMenu_;
  int soundAtMenu_ = 1;
  int listingsEndedAtMenu_ = 0;
  int listingsAbandonedAtMenu_ = 0;

  SoakResult result_;
};

}  // namespace

SoakResult runSoak(const SoakOptions& options) {
  // The result is returned by value, so it stays valid after the Soak object and its temporary
  // folder are gone.
  return Soak(options).run();
}

}  // namespace marqueon::testing
