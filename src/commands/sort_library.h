#pragma once

#include <string_view>

namespace marqueon {

class MovieLibrary;
class Session;
struct DataFiles;
struct SortState;

// The sort command: the choice of key, the sort itself with the run's
// generator, and the save.
void sortLibrary(Session& session, MovieLibrary& library, SortState& sort, const DataFiles& files);

// The command's two boxes over the main menu: the choice of key, and the
// notice while the records are put in order, whose text follows the key that
// chose the sort ("1" tape number, "2" title).
void showSortMenu(Session& session);
void showSortingBox(Session& session, std::string_view choice);

}  // namespace marqueon
