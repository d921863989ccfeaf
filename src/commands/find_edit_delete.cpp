#include "commands/find_edit_delete.h"

namespace marqueon {

// Not built yet: returns to the main menu at once.
void findEditDelete(Program&) {}

}  // namespace marqueon
