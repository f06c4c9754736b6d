// The 6.x document summary (packet type 18): tagged records of a field
// each, to and from the host's document information.
#pragma once

class CWPState;

// The state's summary packet into the host's document information: tag 17
// the description, 26 the keywords, the dates (14, 15, 37, 39, 49) passed
// over, every other record a field named by its record or, for tags up to
// 51 without a name, by the field-name string of its tag; then the
// document settings are sent. Records are taken while each lies whole in
// the packet and holds at least its head; names and contents are cut to
// their buffers.
void ImportSummary(CWPState* state);
