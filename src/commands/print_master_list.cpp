#include "commands/print_master_list.h"

namespace marqueon {

// Not built yet: returns to the main menu at once.
void printMasterList(Program&) {}

}  // namespace marqueon
