#include "commands/add_movies.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/program.h"
#include "commands/entry_fields.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "library/save_library.h"
#include "screen/entry_form.h"
#include "screen/put_text.h"
#include "screen/title_screen.h"

namespace marqueon {

namespace {

// The list never holds more than 999 records, whatever MTOT.MAX says.
constexpr int kRecordLimit = 1000;

// The six texts typed for the movie under way; nothing carries over to the next.
struct MovieEntry {
  std::string tapeNumber;
  std::string title;
  std::string rating;
  std::string runTime;
  std::string category;
  std::string onLoan;
};

// Each pass counts its record before the form is shown; every way that
// stores nothing takes the count back.
void countNewRecord(MovieLibrary& library) {
  ++library.totalCount;
  ++library.liveCount;
}

void takeBackCount(MovieLibrary& library) {
  --library.totalCount;
  --library.liveCount;
}

// The title of a movie typed without one: its position with one leading
// blank, then NONAME (" 12NONAME").
std::string numberTitle(int position) {
  return " " + std::to_string(position) + "NONAME";
}

// Reads the field until its text fits; a refused text is simply asked again.
std::string readFitting(Program& program, const EntryField& field) {
  for (;;) {
    std::string text = readEntryField(program, field);
    if (fits(text, field)) return text;
  }
}

// From 80 "-": each value covers only as many columns as it has characters.
MovieRecord buildRecord(const MovieEntry& entry) {
  MovieRecord record = newMovieRecord();
  auto write = [&record](const FieldColumns& field, std::string_view value) {
    writeField(record, field.first, field.width, value);
  };
  write(kTapeNumberField, padTapeNumber(entry.tapeNumber));
  write(kTitleField, entry.title);
  write(kRatingField, entry.rating);
  write(kRunTimeField, entry.runTime);
  write(kCategoryField, entry.category);
  write(kOnLoanField, entry.onLoan);
  return record;
}

// Stores the record that this pass counted, right behind the last one.
void storeCountedRecord(MovieLibrary& library, MovieRecord record) {
  if (library.totalCount <= library.slots()) {
    library.at(library.totalCount) = std::move(record);
    return;
  }
  // A list given less room than its capacity grows by this one record.
  takeBackCount(library);
  library.append(std::move(record));
}

}  // namespace

void addMovies(Program& program) {
  Console& console = program.console;
  MovieLibrary& library = program.library;
  for (;;) {
    countNewRecord(library);
    if (library.totalCount > library.capacity || library.totalCount >= kRecordLimit) {
      // The list is full. Movies confirmed before stay in memory until the
      // next command that saves.
      takeBackCount(library);
      returnToTitleScreen(program);
      return;
    }

    drawEntryForm(program);
    showCommandCaption(program, 69, "Add Movie(s)");

    MovieEntry entry;
    for (;;) {
      setEntryColours(program);
      entry.tapeNumber = readEntryField(program, kTapeNumberEntry);
      if (entry.tapeNumber.empty()) {
        takeBackCount(library);
        showTitleScreen(program);
        saveLibrary(program);
        return;
      }
      if (takesTapeNumber(entry.tapeNumber)) break;
      console.beep();
    }

    entry.title = readEntryField(program, kTitleEntry);
    if (!fits(entry.title, kTitleEntry)) {
      // Too long: the movie is dropped and the form starts again.
      takeBackCount(library);
      continue;
    }
    if (isBlankTitle(entry.title)) entry.title = numberTitle(library.totalCount);

    entry.rating = readFitting(program, kRatingEntry);
    entry.runTime = readFitting(program, kRunTimeEntry);
    entry.category = readFitting(program, kCategoryEntry);
    entry.onLoan = readFitting(program, kOnLoanEntry);

    // The question takes the colours its cells already have.
    putText(console.screen(), "Are the Above Entries Correct? (*y/n)", 24, 23);
    console.waitKey();
    if (console.lastKey == "N" || console.lastKey == "n") {
      takeBackCount(library);
      console.playTone(2000, program.soundDuration);
    } else {
      storeCountedRecord(library, buildRecord(entry));
    }

    console.setCursor(24, 23);
    setScreenColours(program);
    console.printText(std::string(38, ' '), false);
  }
}

}  // namespace marqueon
