#include "library/movie_library.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace marqueon {

void MovieLibrary::sizeFor(int newCapacity) {
  capacity = newCapacity;
  int room = std::max({newCapacity, totalCount, 0});
  records_.resize(static_cast<std::size_t>(room));
}

MovieRecord& MovieLibrary::at(int position) {
  if (position < 1 || position > slots()) {
    throw std::out_of_range("no record position " + std::to_string(position));
  }
  return records_[static_cast<std::size_t>(position - 1)];
}

const MovieRecord& MovieLibrary::at(int position) const {
  if (position < 1 || position > slots()) {
    throw std::out_of_range("no record position " + std::to_string(position));
  }
  return records_[static_cast<std::size_t>(position - 1)];
}

void MovieLibrary::append(MovieRecord record) {
  // A record that already carries the mark is held but not counted as live,
  // so liveCount always equals the records without it.
  bool live = !isDeleted(record);
  if (totalCount < slots()) {
    records_[static_cast<std::size_t>(totalCount)] = std::move(record);
  } else {
    records_.push_back(std::move(record));
  }
  ++totalCount;
  if (live) ++liveCount;
}

void MovieLibrary::markDeleted(int position) {
  if (position < 1 || position > totalCount) {
    throw std::out_of_range("no record position " + std::to_string(position));
  }
  MovieRecord& record = at(position);
  bool wasLive = !isDeleted(record);
  for (int column = 1; column <= 3; ++column) record.setColumn(column, '^');
  record.setColumn(4, '^');
  // Marking a record twice must not count it twice.
  if (wasLive) --liveCount;
}

void MovieLibrary::compact() {
  int kept = 0;
  for (int position = 1; position <= totalCount; ++position) {
    MovieRecord& record = at(position);
    if (isDeleted(record)) continue;
    ++kept;
    if (kept != position) swap(at(kept), record);
  }
  // The room after the kept records holds no stale text.
  for (int position = kept + 1; position <= totalCount; ++position) at(position) = MovieRecord();
  totalCount = kept;
  liveCount = kept;
}

}  // namespace marqueon
