#include "commands/add_movies.h"

#include <string>
#include <string_view>

#include "commands/entry_fields.h"
#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/movie_record.h"
#include "screen/put_text.h"
#include "session/entry_form.h"
#include "session/save_library.h"
#include "session/session.h"
#include "session/title_screen.h"

namespace marqueon {

namespace {

// The six texts typed for the movie under way; nothing carries over to the next.
struct MovieEntry {
  std::string tapeNumber;
  std::string title;
  std::string rating;
  std::string runTime;
  std::string category;
  std::string onLoan;
};

// Each pass counts its record before the form is shown, its place holding
// 80 "-" until the record is stored there; every way that stores nothing
// takes the count back (the place stays as spare room).
void countNewRecord(MovieLibrary& library) {
  library.append(newMovieRecord());
}

// Reads the field until its text fits; a refused text is simply asked again.
std::string readFitting(Console& console, const EntryField& field) {
  for (;;) {
    std::string text = readEntryField(console, field);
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

// Stores the record at the place that this pass counted.
void storeCountedRecord(MovieLibrary& library, const MovieRecord& record) {
  library.at(library.totalCount()) = record;
}

}  // namespace

void addMovies(Session& session, MovieLibrary& library, const DataFiles& files) {
  Console& console = session.console;
  bool storedAny = false;
  for (;;) {
    countNewRecord(library);
    if (library.totalCount() > library.capacity || library.totalCount() > kRecordLimit) {
      // The list is full. Movies confirmed in this command are saved, as at
      // every other end of it, so quitting next loses none of them; a command
      // started at a full list stored nothing and saves nothing.
      library.dropLast();
      returnToTitleScreen(session);
      if (storedAny) saveLibrary(session, library, files, "add");
      return;
    }

    drawEntryForm(session);
    showCommandCaption(session, 69, "Add Movie(s)");

    MovieEntry entry;
    for (;;) {
      setEntryColours(session);
      entry.tapeNumber = readEntryField(console, kTapeNumberEntry);
      if (entry.tapeNumber.empty()) {
        library.dropLast();
        showTitleScreen(session);
        saveLibrary(session, library, files, "add");
        return;
      }
      if (takesTapeNumber(entry.tapeNumber)) break;
      console.beep();
    }

    entry.title = readEntryField(console, kTitleEntry);
    if (!fits(entry.title, kTitleEntry)) {
      // Too long: the movie is dropped and the form starts again.
      library.dropLast();
      continue;
    }
    if (isBlankTitle(entry.title)) entry.title = numberTitle(library.totalCount());

    entry.rating = readFitting(console, kRatingEntry);
    entry.runTime = readFitting(console, kRunTimeEntry);
    entry.category = readFitting(console, kCategoryEntry);
    entry.onLoan = readFitting(console, kOnLoanEntry);

    // The question takes the colours its cells already have.
    putText(console.screen(), "Are the Above Entries Correct? (*y/n)", 24, 23);
    const std::string answer = console.waitKey();
    if (answer == "N" || answer == "n") {
      library.dropLast();
      session.tone(2000);
    } else {
      storeCountedRecord(library, buildRecord(entry));
      storedAny = true;
    }

    console.setCursor(24, 23);
    setScreenColours(session);
    console.printText(std::string(38, ' '), false);
  }
}

}  // namespace marqueon
