// The collection read again between commands, when the file on the drive is
// no longer the list (another machine's copy arrived through a synced
// folder): the next command works on the latest collection.
#pragma once

#include "library/library_files.h"
#include "library/movie_library.h"

namespace marqueon {

// When the drives tell that MOVIES.TPK may have been replaced since this run
// read or wrote it (Drives::changedSinceSeen), reads it again by the load's
// rules, with no recovery: when it loads
// and holds other records than the list (which holds no marked record), they
// become the list, whose capacity stays. A file that cannot be read or loaded
// at this moment (gone, damaged, half copied) leaves the list as it is, for
// the next save to merge with. True when the list changed.
bool reloadChangedCollection(MovieLibrary& library, const DataFiles& files);

}  // namespace marqueon
