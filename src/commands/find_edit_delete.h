#pragma once

namespace marqueon {

class MovieLibrary;
class Session;
struct DataFiles;

// Finds movies by the start of their titles and edits or deletes the one
// found (its position left in `found`) until an empty search text, then saves.
void findEditDelete(Session& session, MovieLibrary& library, const DataFiles& files, int& found);

}  // namespace marqueon
