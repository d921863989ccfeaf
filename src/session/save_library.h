// The save that ends every changing command: the notice box, MOVIES.TPK
// rewritten (and the list compacted), the title screen, with their tones.
#pragma once

namespace marqueon {

class Session;

void saveLibrary(Session& session);
void showSavingBox(Session& session);

}  // namespace marqueon
