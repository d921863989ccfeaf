// The save that ends every changing command: the notice box, MOVIES.TPK
// rewritten (and the list compacted), the title screen, with their tones.
#pragma once

#include <string_view>

namespace marqueon {

class MovieLibrary;
class Session;
struct DataFiles;

// COMMAND names the command that saves, for the history of the saves.
void saveLibrary(Session& session, MovieLibrary& library, const DataFiles& files,
                 std::string_view command = {});
void showSavingBox(Session& session);

}  // namespace marqueon
