// The movie entry form (six framed boxes with dotted placeholders and a rising
// run of tones) and the record view that fills it with the record at
// currentIndex, its fields numbered 1 to 6.
#pragma once

namespace marqueon {

class Program;

void drawEntryForm(Program& program);
void showRecordView(Program& program);

}  // namespace marqueon
