#include "library/movie_library.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

namespace marqueon {

namespace {

// A larger capacity in MTOT.MAX reserves no more than this ahead: the record
// limit and the one place the add command counts past it before it refuses.
constexpr int kRoomAhead = kRecordLimit + 1;

}  // namespace

void MovieLibrary::sizeFor(int newCapacity) {
  capacity = newCapacity;
  const auto room = static_cast<std::size_t>(std::clamp(newCapacity, 0, kRoomAhead));
  block_.reserve(room);
  order_.reserve(room);
}

int MovieLibrary::slots() const {
  return std::max(capacity, static_cast<int>(order_.size()));
}

void MovieLibrary::requirePosition(int position, int last) const {
  if (position < 1 || position > last) {
    throw std::out_of_range("no record position " + std::to_string(position));
  }
}

MovieRecord& MovieLibrary::at(int position) {
  requirePosition(position, static_cast<int>(order_.size()));
  return recordAt(position);
}

const MovieRecord& MovieLibrary::at(int position) const {
  requirePosition(position, static_cast<int>(order_.size()));
  return recordAt(position);
}

void MovieLibrary::append(const MovieRecord& record) {
  // A record that already carries the mark is held but not counted as live,
  // so liveCount always equals the records without it.
  const bool live = !isDeleted(record);
  if (static_cast<std::size_t>(totalCount_) < order_.size()) {
    recordAt(totalCount_ + 1) = record;
  } else {
    order_.push_back(static_cast<Place>(block_.size()));
    block_.push_back(record);
  }
  ++totalCount_;
  if (live) ++liveCount_;
}

void MovieLibrary::dropLast() {
  requirePosition(totalCount_, totalCount_);
  if (!isDeleted(recordAt(totalCount_))) --liveCount_;
  --totalCount_;
}

void MovieLibrary::clear() {
  totalCount_ = 0;
  liveCount_ = 0;
}

void MovieLibrary::takeRecords(std::vector<MovieRecord> records) {
  if (records.capacity() >= block_.capacity()) {
    block_ = std::move(records);
  } else {
    block_.assign(records.begin(), records.end());  // the room made for capacity stays
  }
  order_.resize(block_.size());
  std::iota(order_.begin(), order_.end(), Place{0});
  totalCount_ = static_cast<int>(block_.size());
  liveCount_ = static_cast<int>(
      std::count_if(block_.begin(), block_.end(), [](const auto& r) { return !isDeleted(r); }));
}

std::vector<MovieRecord> MovieLibrary::takeRoom() {
  if (!block_.empty()) return {};
  return std::exchange(block_, {});
}

void MovieLibrary::exchange(int a, int b) {
  requirePosition(a, totalCount_);
  requirePosition(b, totalCount_);
  std::swap(order_[static_cast<std::size_t>(a - 1)], order_[static_cast<std::size_t>(b - 1)]);
}

void MovieLibrary::markDeleted(int position) {
  requirePosition(position, totalCount_);
  MovieRecord& record = recordAt(position);
  bool wasLive = !isDeleted(record);
  for (int column = 1; column <= 3; ++column) record.setColumn(column, '^');
  record.setColumn(4, '^');
  // Marking a record twice must not count it twice.
  if (wasLive) --liveCount_;
}

void MovieLibrary::compact() {
  const auto first = order_.begin();
  const auto last = first + totalCount_;
  // The kept places move up in their order, the freed ones behind them.
  const auto freed =
      std::stable_partition(first, last, [this](Place place) { return !isDeleted(block_[place]); });
  // The freed places hold no stale text.
  for (auto place = freed; place != last; ++place) block_[*place] = MovieRecord();
  totalCount_ = static_cast<int>(freed - first);
  liveCount_ = totalCount_;
}

}  // namespace marqueon
