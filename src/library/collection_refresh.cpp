/*
 * Loads the file into a separate list, compares the two record by record, and hands the records
 * over only when they differ.
 */
#include "library/collection_refresh.h"

#include <exception>
#include <vector>

namespace marqueon {

bool reloadChangedCollection(MovieLibrary& library, const DataFiles& files) {
  // Read only when the drives tell that the file may be another.
  if (!files.drives.changedSinceSeen(files.drive, kCollectionFileName)) return false;
  MovieLibrary found;
  try {
    // With a null recovery, a failed read throws to the catch below.
    readCollectionFile(found, DataFiles{files.drives, files.drive, nullptr});
  } catch (const std::exception&) {
    return false;
  }
  // Unequal counts skip the loop, so at(position) stays within both lists.
  bool same = found.totalCount() == library.totalCount();
  for (int position = 1; same && position <= found.totalCount(); ++position) {
    same = found.at(position) == library.at(position);
  }
  if (same) return false;
  std::vector<MovieRecord> records;
  records.reserve(static_cast<std::size_t>(found.totalCount()));
  for (int position = 1; position <= found.totalCount(); ++position) {
    records.push_back(found.at(position));
  }
  library.takeRecords(std::move(records));
  return true;
}

}  // namespace marqueon
