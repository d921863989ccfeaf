/*
 * Fills a movie library in memory with numbered records and writes it as capacity and collection
 * files into a fresh temporary folder, which the destructor deletes. The folder must exist before
 * the drives are made, because their settings carry its path.
 */
#include "bench_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "library/movie_library.h"

namespace marqueon::bench {

namespace fs = std::filesystem;

MovieRecord benchMovie(int number) {
  MovieRecord record = newMovieRecord();
  // The remainder keeps the number to three digits at most: movie 32767 gets tape 767, the same as
  // movie 767.
  writeField(record, kTapeNumberField.first, kTapeNumberField.width,
             padTapeNumber(std::to_string(number % 1000)));
  writeField(record, kTitleField.first, kTitleField.width,
             "A Movie Title Number " + std::to_string(number));
  writeField(record, kRatingField.first, kRatingField.width, "PG");
  writeField(record, kRunTimeField.first, kRunTimeField.width, "1:42");
  writeField(record, kCategoryField.first, kCategoryField.width, "Drama");
  return record;
}

BenchFolder::BenchFolder(int movies) {
  std::string pattern = (fs::temp_directory_path() / "marqueon-bench-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the pattern holds the real folder name only after
  // this call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  root_ = pattern;
  Settings settings;
  settings.dataFolder = root_.string();
  drives_ = std::make_unique<FolderDrives>(settings);
  MovieLibrary library;
  library.sizeFor(kMovies);
  for (int i = 1; i <= movies; ++i) library.append(benchMovie(i));
  writeCapacityFile(kMovies, files());
  writeCollectionFile(library, files());
  // Writing took the drive's lock: given up, so that the program started on
  // the folder can take it (the drives take it again when next used).
  drives_ = std::make_unique<FolderDrives>(settings);
}

BenchFolder::~BenchFolder() {
  std::error_code ignored;
  // With the error code, a failed removal doesn't throw; an exception leaving a destructor would
  // end the benchmark run.
  fs::remove_all(root_, ignored);
}

}  // namespace marqueon::bench
