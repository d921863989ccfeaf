#include "commands/sort_library.h"

namespace marqueon {

// Not built yet: returns to the main menu at once.
void sortLibrary(Program&) {}

}  // namespace marqueon
