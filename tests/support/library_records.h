// A list in memory as record texts, and the MOVIES.TPK image of record
// texts. Header only, so that the fuzzers, which link the library alone,
// share these with the tests.
#pragma once

#include <string>
#include <vector>

#include "library/library_files.h"
#include "library/movie_library.h"
#include "library/movie_record.h"

namespace marqueon::testing {

// The records at positions 1 to totalCount, marked ones included.
inline std::vector<std::string> recordsOf(const MovieLibrary& library) {
  std::vector<std::string> records;
  for (int position = 1; position <= library.totalCount(); ++position) {
    records.emplace_back(library.at(position).text());
  }
  return records;
}

// The records not marked deleted, in order: what a save writes.
inline std::vector<std::string> liveRecordsOf(const MovieLibrary& library) {
  std::vector<std::string> records;
  for (int position = 1; position <= library.totalCount(); ++position) {
    if (!isDeleted(library.at(position))) records.emplace_back(library.at(position).text());
  }
  return records;
}

// A MOVIES.TPK image holding the records (each padded or cut to 80 bytes with "-").
inline std::string collectionFile(const std::vector<std::string>& records) {
  std::string bytes = numberLine(static_cast<int>(records.size()));
  for (const auto& record : records) {
    std::string line = record;
    line.resize(MovieRecord::kLength, '-');
    bytes += line + "\r\n";
  }
  return bytes;
}

}  // namespace marqueon::testing
