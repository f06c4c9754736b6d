// The 6.x document summary (packet type 18): tagged records of a field
// each, to and from the host's document information.
#pragma once

#include <cstdint>

class CWPState;

// The state's summary packet into the host's document information: tag 17
// the description, 26 the keywords, the dates (14, 15, 37, 39, 49) passed
// over, every other record a field named by its record or, for tags up to
// 51 without a name, by the field-name string of its tag; then the
// document settings are sent. Records are taken while each lies whole in
// the packet and holds at least its head; names and contents are cut to
// their buffers.
void ImportSummary(CWPState* state);
// The host's document information as the summary packet (type 18): the
// description (tag 17) and keywords (26); the fields named like tags 1-51
// under their tags (the long text fields 1, 3, 7, 13, 34, 40, 50 with flags
// 2 and up to 1,022 characters, the others up to 254; the dates and 17 and
// 26 passed over); then the host's other fields, with their names, as tags
// 101, 102, ... by their place in the list. A field named like a tag that
// was written under it is not written again. Empty contents are not
// written; the records end before the first that would take the packet
// past 32,768 bytes. 1 when a packet was registered or nothing was due.
int16_t ExportSummary(CWPState* state);
