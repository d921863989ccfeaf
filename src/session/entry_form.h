// The movie entry form (six framed boxes with dotted placeholders and a rising
// run of tones) and the record view that fills it with one record, its fields
// numbered 1 to 6.
#pragma once

namespace marqueon {

class Console;
class MovieRecord;
class Session;

void drawEntryForm(Session& session);
void showRecordView(Console& console, const MovieRecord& record);

}  // namespace marqueon
