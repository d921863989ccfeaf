#include "tools/conflict_merge.h"

#include <algorithm>

#include "library/collection_changes.h"
#include "library/collection_history.h"
#include "library/library_files.h"
#include "platform/files/conflict_copies.h"
#include "platform/outside_text.h"
#include "tools/history_text.h"
#include "tools/tool_support.h"

namespace marqueon {

namespace {

std::vector<MovieRecord> recordsOf(const MovieLibrary& library) {
  std::vector<MovieRecord> records;
  for (int position = 1; position <= library.totalCount(); ++position) {
    records.push_back(library.at(position));
  }
  return records;
}

std::vector<MovieFields> fieldsOf(const std::vector<MovieRecord>& records) {
  std::vector<MovieFields> fields;
  for (const MovieRecord& record : records) fields.push_back(exportedFields(record));
  return fields;
}

// The record of RECORDS whose fields are FIELDS (one must be).
const MovieRecord& recordWith(const std::vector<MovieRecord>& records, const MovieFields& fields) {
  return *std::find_if(records.begin(), records.end(),
                       [&](const MovieRecord& r) { return exportedFields(r) == fields; });
}

// The backups of the drive, newest first, each read by the load's rules
// (those that cannot be read left out).
std::vector<std::pair<std::string, std::vector<MovieRecord>>> keptVersions(
    const ToolMachine& machine, char drive) {
  std::vector<std::pair<std::string, std::vector<MovieRecord>>> versions;
  std::vector<BackupEntry> backups;
  try {
    backups = machine.backups.list(drive);
  } catch (const RuntimeError&) {
    return versions;
  }
  for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup) {
    try {
      const std::string bytes = machine.backups.read(drive, backup->name);
      versions.emplace_back(fileHash(bytes), recordsOf(loadCollectionBytes(bytes)));
    } catch (const ProgramError&) {
      // A backup that cannot be read is no ancestor.
    }
  }
  return versions;
}

// The files that this machine's saves replaced, back from the copy: each
// history line names the hash of the file it replaced and of the one it
// wrote. Newest first.
std::vector<std::string> filesBefore(std::string hash, const std::vector<HistoryEntry>& history) {
  std::vector<std::string> chain;
  for (;;) {
    const auto save = std::find_if(history.rbegin(), history.rend(), [&](const HistoryEntry& e) {
      return !e.foundElsewhere && !e.replacedHash.empty() && e.writtenHash == hash;
    });
    if (save == history.rend()) return chain;
    hash = save->replacedHash;
    if (std::find(chain.begin(), chain.end(), hash) != chain.end()) return chain;
    chain.push_back(hash);
  }
}

// The file the copy and the collection both grew from, as a backup keeps it:
// among the files this machine's saves replaced on the way to the copy, the
// one from which the copy and the collection differ by the fewest changes
// (the older of two alike). A file newer than the fork counts the changes
// made here since the fork once on each side, and one older counts those made
// before it on both sides; the fork counts each change once. Or, for history
// lines without hashes, a backup that turns into the copy by exactly the
// changes of one of this machine's saves.
std::optional<std::vector<MovieRecord>> ancestorInBackups(
    const ToolMachine& machine, char drive, std::string_view copyBytes,
    const std::vector<MovieFields>& copy, const std::vector<MovieFields>& collection,
    const std::vector<HistoryEntry>& history) {
  const auto versions = keptVersions(machine, drive);
  std::optional<std::vector<MovieRecord>> fork;
  std::size_t fewest = 0;
  for (const std::string& hash : filesBefore(fileHash(copyBytes), history)) {
    const auto kept = std::find_if(versions.begin(), versions.end(),
                                   [&](const auto& version) { return version.first == hash; });
    if (kept == versions.end()) continue;
    const std::vector<MovieFields> fields = fieldsOf(kept->second);
    const std::size_t changes =
        changesBetween(fields, copy).size() + changesBetween(fields, collection).size();
    if (!fork || changes <= fewest) {
      fork = kept->second;
      fewest = changes;
    }
  }
  if (fork) return fork;
  for (const auto& [unused, records] : versions) {
    const std::vector<MovieChange> changes = changesBetween(fieldsOf(records), copy);
    if (changes.empty()) continue;
    const bool wroteCopy = std::any_of(history.begin(), history.end(), [&](const HistoryEntry& e) {
      return !e.foundElsewhere && e.changes == changes;
    });
    if (wroteCopy) return records;
  }
  return std::nullopt;
}

// A removal that arrived from elsewhere may be only the other side of a
// conflict (the file kept lacks what the copy added): only this machine's
// own removals count.
bool removedHere(const MovieFields& movie, const std::vector<HistoryEntry>& history) {
  return std::any_of(history.begin(), history.end(), [&](const HistoryEntry& entry) {
    return !entry.foundElsewhere &&
           std::any_of(entry.changes.begin(), entry.changes.end(), [&](const MovieChange& c) {
             return c.kind == MovieChange::Kind::removed && c.before == movie;
           });
  });
}

bool changedHere(const MovieFields& from, const MovieFields& to,
                 const std::vector<HistoryEntry>& history) {
  return std::any_of(history.begin(), history.end(), [&](const HistoryEntry& entry) {
    return std::any_of(entry.changes.begin(), entry.changes.end(), [&](const MovieChange& c) {
      return c.kind == MovieChange::Kind::changed && c.before == from && c.after == to;
    });
  });
}

// The ancestor a copy without one is merged against: the collection, where
// the movies only it holds are left out (added here, or removed in the
// copy: kept either way), the movies only the copy holds are there when the
// history removed them here (so they stay removed), and a movie both hold
// differently is the copy's when the history changed it here from the
// copy's (so the collection's change stays), else the collection's (so the
// copy's change is taken).
std::vector<MovieRecord> assumedAncestor(const std::vector<MovieRecord>& ours,
                                         const std::vector<MovieRecord>& theirs,
                                         const std::vector<HistoryEntry>& history) {
  std::vector<MovieRecord> ancestor;
  const std::vector<MovieFields> ourFields = fieldsOf(ours);
  const std::vector<MovieChange> changes = changesBetween(ourFields, fieldsOf(theirs));
  std::vector<MovieFields> onlyOurs;
  for (const MovieChange& change : changes) {
    if (change.kind == MovieChange::Kind::removed) onlyOurs.push_back(change.before);
  }
  for (const MovieRecord& record : ours) {
    const MovieFields fields = exportedFields(record);
    if (std::find(onlyOurs.begin(), onlyOurs.end(), fields) != onlyOurs.end()) continue;
    const auto change = std::find_if(changes.begin(), changes.end(), [&](const MovieChange& c) {
      return c.kind == MovieChange::Kind::changed && c.before == fields;
    });
    if (change != changes.end() && changedHere(change->after, fields, history)) {
      ancestor.push_back(recordWith(theirs, change->after));
    } else {
      ancestor.push_back(record);
    }
  }
  for (const MovieChange& change : changes) {
    if (change.kind == MovieChange::Kind::added && removedHere(change.after, history)) {
      ancestor.push_back(recordWith(theirs, change.after));
    }
  }
  return ancestor;
}

// The merged records in the collection's order, with the movies only the
// copy brought after them in the copy's order: the order of the file found
// with the other side's additions after it, as a save merges.
std::vector<MovieRecord> inCollectionOrder(std::vector<MovieRecord> merged,
                                           const std::vector<MovieRecord>& ours) {
  const auto key = [](const MovieRecord& record) {
    return std::pair(storedField(record, 0), storedField(record, 1));
  };
  std::vector<std::size_t> rank(merged.size());
  for (std::size_t i = 0; i < merged.size(); ++i) {
    const auto found = std::find_if(ours.begin(), ours.end(), [&](const MovieRecord& record) {
      return key(record) == key(merged[i]);
    });
    rank[i] =
        found != ours.end() ? static_cast<std::size_t>(found - ours.begin()) : ours.size() + i;
  }
  std::vector<std::size_t> order(merged.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
  std::vector<MovieRecord> sorted;
  for (std::size_t i : order) sorted.push_back(merged[i]);
  return sorted;
}

std::string count(std::size_t number, const char* word) {
  return std::to_string(number) + " " + word;
}

}  // namespace

std::vector<std::string> conflictCopyNames(const ToolMachine& machine, char drive) {
  if (!machine.driveFolder) return {};
  return conflictCopiesIn(machine.driveFolder(drive), kCollectionFileName);
}

CopyMerge mergeCopy(const ToolMachine& machine, char drive, const MovieLibrary& collection,
                    std::string name, std::string bytes, const std::vector<HistoryEntry>& history) {
  CopyMerge merge;
  merge.name = std::move(name);
  merge.bytes = std::move(bytes);
  const std::vector<MovieRecord> theirs = recordsOf(loadCollectionBytes(merge.bytes));
  const std::vector<MovieRecord> ours = recordsOf(collection);
  std::optional<std::vector<MovieRecord>> ancestor =
      ancestorInBackups(machine, drive, merge.bytes, fieldsOf(theirs), fieldsOf(ours), history);
  merge.ancestorFound = ancestor.has_value();
  if (!ancestor) ancestor = assumedAncestor(ours, theirs, history);
  merge.merge = mergeCollections(*ancestor, ours, theirs, collection.capacity);
  merge.merge.records = inCollectionOrder(std::move(merge.merge.records), ours);
  return merge;
}

std::vector<std::string> mergeLines(const MovieLibrary& collection, const CopyMerge& merge) {
  std::vector<std::string> lines;
  for (const MovieChange& change :
       changesBetween(fieldsOf(recordsOf(collection)), fieldsOf(merge.merge.records))) {
    lines.push_back(printableText(describeChange(change)));
  }
  for (const FieldConflict& conflict : merge.merge.report.conflicts) {
    lines.push_back(printableText(describeConflict(conflict)));
  }
  for (const RemovalOverruled& removal : merge.merge.report.removals) {
    lines.push_back(printableText(describeRemoval(removal)));
  }
  return lines;
}

std::string writeMerge(ToolMachine& machine, char drive, const MovieLibrary& collection,
                       const CopyMerge& merge, const std::string& writer, bool move) {
  const std::string name = printableText(merge.name);
  if (merge.merge.report.tooLarge) {
    throw Refusal{"merging " + name + " would hold more movies than " + driveName(drive) +
                  " can (capacity " + std::to_string(collection.capacity) +
                  "); nothing written, the copy stays"};
  }
  MovieLibrary merged;
  merged.capacity = collection.capacity;
  merged.takeRecords(merge.merge.records);
  if (merged.totalCount() != collection.totalCount() ||
      recordsOf(merged) != recordsOf(collection)) {
    try {
      writeCollectionFile(merged, DataFiles{machine.drives, drive, nullptr}, writer);
    } catch (const RuntimeError& error) {
      throw Refusal{driveName(drive) + " " + kCollectionFileName +
                    " not written: " + describe(error) + "; the copy stays"};
    }
  }
  const std::optional<std::string> kept = machine.backups.keepChangedElsewhere(drive, merge.bytes);
  if (!kept) {
    throw Refusal{"merged " + name + ", but it could not be kept in the backups, so it stays" +
                  (machine.backups.failure() ? ": " + *machine.backups.failure() : std::string())};
  }
  if (move) {
    try {
      removeConflictCopy(machine.driveFolder(drive), merge.name);
    } catch (const RuntimeError& error) {
      throw Refusal{"merged " + name + " (kept as " + *kept +
                    "), but it could not be removed: " + describe(error)};
    }
  }
  return *kept;
}

std::optional<std::string> mergeConflictCopiesAfterSave(ToolMachine& machine, char drive) {
  const std::vector<std::string> names = conflictCopyNames(machine, drive);
  if (names.empty()) return std::nullopt;
  std::vector<HistoryEntry> history;
  try {
    history = driveHistory(machine, drive);
  } catch (const Refusal&) {
    // Without the history every copy is merged as one without an ancestor.
  }
  std::size_t merged = 0;
  std::string mergedName;
  std::size_t added = 0;
  std::size_t changed = 0;
  std::size_t removed = 0;
  std::vector<std::string> problems;
  for (const std::string& name : names) {
    try {
      const MovieLibrary collection = loadCollection(machine.drives, drive);
      const CopyMerge merge =
          mergeCopy(machine, drive, collection, name,
                    machine.drives.readFile(drive, name, kBackupReadLimit), history);
      for (const MovieChange& change :
           changesBetween(fieldsOf(recordsOf(collection)), fieldsOf(merge.merge.records))) {
        ++(change.kind == MovieChange::Kind::added     ? added
           : change.kind == MovieChange::Kind::changed ? changed
                                                       : removed);
      }
      writeMerge(machine, drive, collection, merge, "merged " + name, true);
      ++merged;
      mergedName = name;
    } catch (const Refusal& refusal) {
      problems.push_back(refusal.message);
    } catch (const DamagedFile& damaged) {
      problems.push_back(printableText(name) + " cannot be merged: " + damaged.what());
    } catch (const RuntimeError& error) {
      problems.push_back(printableText(name) + " cannot be merged: " + describe(error));
    }
  }
  std::string line;
  if (merged > 0) {
    line = "merged " +
           (merged == 1 ? printableText(mergedName) : count(merged, "conflict copies")) + " into " +
           driveName(drive) + " " + kCollectionFileName + " (" + count(added, "added") + ", " +
           count(changed, "changed") + ", " + count(removed, "removed") +
           "); kept in the backups (tpk320 --backups)";
  }
  for (const std::string& problem : problems) line += (line.empty() ? "" : "; ") + problem;
  return line;
}

}  // namespace marqueon
