// A temporary data folder for the benchmarks: drive A: holding a collection
// of 999 movies (or none), removed again at the end.
#pragma once

#include <filesystem>
#include <memory>

#include "library/library_files.h"
#include "library/movie_record.h"
#include "platform/files/folder_drives.h"

namespace marqueon::bench {

inline constexpr int kMovies = 999;

// Movie number n: tape n mod 1000, a title, rating, run time and category.
MovieRecord benchMovie(int number);

class BenchFolder {
 public:
  // Capacity 999 with `movies` movies (0 to 999) on drive A:.
  explicit BenchFolder(int movies = kMovies);
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  DataFiles files() { return DataFiles{*drives_, 'A', nullptr}; }
  std::filesystem::path collection() const { return root_ / "A" / kCollectionFileName; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<FolderDrives> drives_;
};

}  // namespace marqueon::bench
