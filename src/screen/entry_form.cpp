#include "screen/entry_form.h"

namespace marqueon {

// Not built yet.
void drawEntryForm(Program&) {}
void showRecordView(Program&) {}

}  // namespace marqueon
