/*
 * Merges two versions of a collection that grew from a common ancestor. Both sides are paired with
 * the ancestor; the walk over their list merges or keeps its movies, and then our movies without a
 * counterpart are appended, so the result follows their order first. Edits win over removals, and
 * our value wins where both changed a field differently; both cases go into the report. saveMerge
 * wraps this as a callback that turns file bytes into merged bytes and notices.
 */
#include "library/collection_merge.h"

#include <algorithm>
#include <optional>

#include "library/library_files.h"
#include "library/movie_library.h"

namespace marqueon {

namespace {

using Pairing = std::vector<std::optional<std::size_t>>;

// The result has the same indexes as the records. The pairings are computed on the fields and then
// used on the records, so no record may be skipped here.
std::vector<MovieFields> fieldsOf(const std::vector<MovieRecord>& records) {
  std::vector<MovieFields> fields;
  fields.reserve(records.size());
  for (const MovieRecord& record : records) fields.push_back(exportedFields(record));
  return fields;
}

// For each movie of the ancestor, the movie of the side paired with it.
Pairing inverse(const Pairing& sideToAncestor, std::size_t ancestorCount) {
  // Starts with no partner for each ancestor movie. For example {1, none, 0} with three ancestors
  // becomes {2, 0, none}: the last one is missing on that side.
  Pairing ancestorToSide(ancestorCount);
  for (std::size_t j = 0; j < sideToAncestor.size(); ++j) {
    if (sideToAncestor[j]) ancestorToSide[*sideToAncestor[j]] = j;
  }
  return ancestorToSide;
}

// The field as it stands in the record's columns, which can differ where the exported fields are
// equal.
std::string_view columnsOf(const MovieRecord& record, std::size_t field) {
  return record.field(kFieldColumns[field].first, kFieldColumns[field].width);
}

// Columns outside this field keep what the target record had.
void copyColumns(MovieRecord& to, const MovieRecord& from, std::size_t field) {
  const FieldColumns columns = kFieldColumns[field];
  for (int column = columns.first; column < columns.first + columns.width; ++column) {
    to.setColumn(column, from.column(column));
  }
}

// The three lists with their fields and pairings, shared by the steps below.
struct Sides {
  const std::vector<MovieRecord>& ancestor;
  const std::vector<MovieRecord>& ours;
  const std::vector<MovieRecord>& theirs;
  std::vector<MovieFields> ancestorFields, ourFields, theirFields;
  Pairing ourAncestor, theirAncestor;  // side index -> ancestor index
  Pairing ancestorOurs, ancestorTheirs;
};

// A movie both sides still hold: field by field, the side that changed it
// gives it; ours where both changed it differently.
MovieRecord mergedMovie(const Sides& sides, std::size_t a, std::size_t o, std::size_t t,
                        MergeReport& report) {
  const MovieRecord& base = sides.ancestor[a];
  const MovieRecord& mine = sides.ours[o];
  const MovieRecord& other = sides.theirs[t];
  // Covers a movie unchanged here and the same edit made on both sides; in both cases their record
  // is the result.
  if (mine == base || mine == other) return other;
  if (other == base) return mine;
  // Starting from our record is what makes our value win a conflict. If we lend a movie to Kim and
  // they change its rating, the result has both edits. If they lend it to Lee, Kim stays and the
  // conflict is reported.
  MovieRecord merged = mine;
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const std::string_view was = columnsOf(base, field);
    const std::string_view theirs = columnsOf(other, field);
    // They did not change this field, or changed it to what we have, so there is nothing to take
    // over.
    if (theirs == was || theirs == columnsOf(mine, field)) continue;
    if (columnsOf(mine, field) == was) {
      copyColumns(merged, other, field);
    } else if (sides.ourFields[o][field] != sides.theirFields[t][field]) {
      // Reached when the exported values differ too. A difference in the columns alone keeps ours
      // without a report.
      report.conflicts.push_back(
          {sides.ancestorFields[a], sides.ourFields[o], sides.theirFields[t], field});
    }
  }
  return merged;
}

// Our movies that theirs does not hold: our additions (but the same movie
// added there too), and the movies removed there that we edited.
void appendOurs(const Sides& sides, const std::vector<bool>& addedThere,
                std::vector<MovieRecord>& merged, MergeReport& report) {
  // True marks an addition of theirs that is still free to be paired with one of ours.
  std::vector<bool> matched = addedThere;
  for (std::size_t o = 0; o < sides.ours.size(); ++o) {
    const std::optional<std::size_t> a = sides.ourAncestor[o];
    if (!a) {
      // Added here: one movie with an equal addition made there.
      std::size_t twin = 0;
      while (twin < matched.size() &&
             !(matched[twin] && sides.theirFields[twin] == sides.ourFields[o])) {
        ++twin;
      }
      if (twin < matched.size()) {
        // An addition of theirs answers for one of ours. If we added two equal movies and they
        // added one, the first is already in the result and the second is appended.
        matched[twin] = false;
      } else {
        merged.push_back(sides.ours[o]);
      }
    } else if (!sides.ancestorTheirs[*a] && !(sides.ours[o] == sides.ancestor[*a])) {
      // Their removal is overruled because we edited the movie. Had we left it unchanged, it would
      // not be appended and the removal would stand. Movies they still hold were handled in the
      // walk over their list.
      report.removals.push_back({sides.ancestorFields[*a], sides.ourFields[o], false});
      merged.push_back(sides.ours[o]);
    }
  }
}

}  // namespace

MergeResult mergeCollections(const std::vector<MovieRecord>& ancestor,
                             const std::vector<MovieRecord>& ours,
                             const std::vector<MovieRecord>& theirs, int capacity) {
  // Sides refers to the caller's lists and owns only the fields and pairings, which are filled in
  // before the steps below use them.
  Sides sides{ancestor, ours, theirs, fieldsOf(ancestor), fieldsOf(ours), fieldsOf(theirs), {},
              {},       {},   {}};
  // The ancestor goes first, so the result gives each movie of ours its ancestor index.
  sides.ourAncestor = pairMovies(sides.ancestorFields, sides.ourFields);
  sides.theirAncestor = pairMovies(sides.ancestorFields, sides.theirFields);
  sides.ancestorOurs = inverse(sides.ourAncestor, ancestor.size());
  sides.ancestorTheirs = inverse(sides.theirAncestor, ancestor.size());

  MergeResult result;
  MergeReport& report = result.report;
  report.ours = changesBetween(sides.ancestorFields, sides.ourFields);
  report.theirs = changesBetween(sides.ancestorFields, sides.theirFields);
  result.records.reserve(std::max(ours.size(), theirs.size()));
  std::vector<bool> addedThere(theirs.size());
  for (std::size_t t = 0; t < theirs.size(); ++t) {
    const std::optional<std::size_t> a = sides.theirAncestor[t];
    if (!a) {
      addedThere[t] = true;
      result.records.push_back(theirs[t]);
    } else if (const std::optional<std::size_t> o = sides.ancestorOurs[*a]) {
      result.records.push_back(mergedMovie(sides, *a, *o, t, report));
    } else if (!(theirs[t] == ancestor[*a])) {
      // We removed the movie but they edited it, so it stays. One they left unchanged matches
      // neither branch and is dropped, as we wanted.
      report.removals.push_back({sides.ancestorFields[*a], sides.theirFields[t], true});
      result.records.push_back(theirs[t]);
    }
  }
  appendOurs(sides, addedThere, result.records, report);

  // Clamping first keeps a negative capacity from turning into a huge unsigned limit.
  const std::size_t limit = static_cast<std::size_t>(std::clamp(capacity, 0, kRecordLimit));
  const std::size_t larger = std::max(ours.size(), theirs.size());
  // A list already over the limit is accepted if merging adds nothing to the larger side. With a
  // limit of 100, sides of 98 and 99 giving 101 are too large; a side of 105 giving 105 is not.
  // The records are returned either way, so the caller must check the flag.
  report.tooLarge = result.records.size() > limit && result.records.size() > larger;
  return result;
}

namespace {

// Indexed by the field number of a conflict, so the order must be that of MovieFields.
constexpr std::array<std::string_view, kFieldCount> kConflictLabels = {
    "tape", "title", "rating", "run time", "category", "on loan to"};

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

std::string describeConflict(const FieldConflict& conflict) {
  const std::size_t field = conflict.field;
  // Named by the ancestor's tape number and title, since either side may have changed them.
  return conflict.ancestor[0] + " " + conflict.ancestor[1] + "  " +
         std::string(kConflictLabels[field]) + ": " + quoted(conflict.ours[field]) + " written, " +
         quoted(conflict.theirs[field]) + " from elsewhere kept in the backup";
}

std::string describeRemoval(const RemovalOverruled& removal) {
  return removal.kept[0] + " " + removal.kept[1] + "  " +
         (removal.removedByUs ? "removed here, kept as edited elsewhere"
                              : "removed elsewhere, kept as edited here");
}

std::string collectionBytes(const std::vector<MovieRecord>& records) {
  // The count line comes first and must match the number of records that follow.
  std::string bytes = numberLine(static_cast<int>(records.size()));
  bytes.reserve(bytes.size() + records.size() * (MovieRecord::kLength + 2));
  for (const MovieRecord& record : records) {
    bytes += record.text();
    bytes += "\r\n";
  }
  return bytes;
}

namespace {

std::vector<MovieRecord> liveRecords(const MovieLibrary& library) {
  std::vector<MovieRecord> records;
  records.reserve(static_cast<std::size_t>(library.liveCount()));
  // Positions start at 1 and include deleted movies, so the loop runs to totalCount and not to
  // liveCount.
  for (int position = 1; position <= library.totalCount(); ++position) {
    if (!isDeleted(library.at(position))) records.push_back(library.at(position));
  }
  return records;
}

std::vector<std::string> mergeNotices(const MergeReport& report, const std::string& prefix) {
  std::vector<std::string> notices;
  for (const FieldConflict& conflict : report.conflicts) {
    notices.push_back(prefix + describeConflict(conflict));
  }
  for (const RemovalOverruled& removal : report.removals) {
    notices.push_back(prefix + describeRemoval(removal));
  }
  return notices;
}

}  // namespace

// The callback keeps references to the library and to merged, so both must outlive it; the prefix
// is copied. After a merge, merged holds the resulting list for the caller and for a further call.
ContentMerge saveMerge(const MovieLibrary& library, const DataFiles& files,
                       std::optional<std::vector<MovieRecord>>& merged) {
  const std::string prefix =
      std::string(kCollectionFileName) + " on drive " + std::string(1, files.drive) + ": ";
  return [&library, &merged, prefix](std::string_view base, std::string_view found) {
    MergedContent content;
    try {
      // A second call starts from the earlier merge, so movies already taken over from another
      // version are not lost.
      const std::vector<MovieRecord> ours = merged ? *merged : liveRecords(library);
      MergeResult result =
          mergeCollections(recordsOfFile(base), ours, recordsOfFile(found), library.capacity);
      if (result.report.tooLarge) {
        const int limit = std::min(library.capacity, kRecordLimit);
        content.notices.push_back(prefix + "merged with the version found it would hold " +
                                  std::to_string(result.records.size()) +
                                  " movies, more than the " + std::to_string(limit) +
                                  " it can; this run's list is written, that version is kept");
        // Returns the notice without content and leaves merged as it was.
        return content;
      }
      content.notices = mergeNotices(result.report, prefix);
      content.content = collectionBytes(result.records);
      // Moved last, after the notices and bytes are made from the result. A failure before this
      // point leaves merged unchanged.
      merged = std::move(result.records);
    } catch (const std::exception& error) {
      // Damaged bytes on either side end up here, as the decoding runs inside the try: the merge
      // is given up with a notice and no exception reaches the save.
      content.notices.push_back(prefix + "the version found could not be merged (" + error.what() +
                                "); this run's list is written, that version is kept");
    }
    return content;
  };
}

}  // namespace marqueon
