#pragma once

namespace marqueon {

class MovieLibrary;
class Session;
struct DataFiles;
struct SortState;

// The sort command: the choice of key, the sort itself with the run's
// generator, and the save.
void sortLibrary(Session& session, MovieLibrary& library, SortState& sort, const DataFiles& files);

}  // namespace marqueon
