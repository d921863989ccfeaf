// The save that ends every changing command: the notice box, MOVIES.TPK
// rewritten (and the list compacted), the title screen, with their tones.
#pragma once

namespace marqueon {

class Program;

void saveLibrary(Program& program);
void showSavingBox(Program& program);

}  // namespace marqueon
