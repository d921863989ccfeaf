// The movie entry form (six framed boxes with dotted placeholders and a rising
// run of tones) and the record view that fills it with the record at
// currentIndex, its fields numbered 1 to 6.
#pragma once

namespace marqueon {

class Session;

void drawEntryForm(Session& session);
void showRecordView(Session& session);

}  // namespace marqueon
