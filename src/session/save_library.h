// The save that ends every changing command: the notice box, MOVIES.TPK
// rewritten (and the list compacted), the title screen, with their tones.
#pragma once

namespace marqueon {

class MovieLibrary;
class Session;
struct DataFiles;

void saveLibrary(Session& session, MovieLibrary& library, const DataFiles& files);
void showSavingBox(Session& session);

}  // namespace marqueon
