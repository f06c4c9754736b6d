// The import range: range texts and macro parameters, the worksheet's named
// ranges, and whether a cell lies in the range.
#pragma once

#include <cstdint>

#include "celsiokq3/range_text.h"
#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;
class CFCharSet;
class CFDoubleList;

namespace QP_WORKSHEET_NS {

class CCell;
class CCelsioRecord;
class CRangeDefinition;

constexpr uint8_t kNoWorksheet = 255;     // first corner's worksheet of a range without one

// Parses a range text, read from its end ([ws:]cell[..[ws:]cell], ws:,
// ws:..ws:; letters of any case) into the range. The whole text becomes
// the range's name (15 characters kept) with the match flag clear; text
// that is no range (left-over characters, more than two letters, a column
// or worksheet past IV, a row outside 1-8193, a row without a column)
// sets the match flag and leaves the corners as they were. A parsed range
// has its worksheets, rows and columns each in ascending order; without
// any worksheet the first corner's worksheet is kNoWorksheet and the
// last's 0 (the caller gives both the active worksheet). A null or empty
// text leaves the range unchanged. Returns 0.
int16_t GetRangeFromBuffer(const unsigned char* text, CRangeDefinition* range);

// Puts the corners of a range in order: worksheets, rows and columns each
// ascending.
void OrderRangeCorners(CRangeDefinition* range);

// 1 when the cell lies in the range: on a worksheet strictly between the
// corners' worksheets every cell; on a worksheet that is both first and
// last, rows and columns between the corners'; on the first worksheet only,
// at or after the first corner's row and column; on the last only, at or
// before the last corner's row and column.
int16_t RangeHoldsCell(const CRangeDefinition& range, const CCell& cell);

// A named range from the current record: 0x09 (name of 14 bytes at 2,
// corners at 18-25) or 0x1B of subtype 14000 (worksheet at 2, name from 4;
// the whole worksheet). The name is converted from Tricode with the
// converter and group, which must exist before any name is read. Null for
// other records, a short record or no memory.
CRangeDefinition* NewNamedRange(const CCelsioRecord& record, CFCharSet& charSet, uint8_t group);

// Appends the named range of the current record to *list (created on
// first use). 1 when one was added.
int16_t AddNamedRangeTo(CFDoubleList** list, const CCelsioRecord& record, CFCharSet& charSet,
                        uint8_t group);

// The named range of the list whose name equals name ignoring case, or null.
CRangeDefinition* FindNamedRange(const CFDoubleList* list, const unsigned char* name);

// For a range whose name is still to be matched: copies the corners of the
// named range of that name and clears the flag (1); when none has the
// name, shows message 1022 with the name and leaves the range (0). A range
// without the flag: 1, nothing done.
int16_t ResolveRangeName(CRangeDefinition* range, const CFDoubleList* list, CFBlackBox* bbox);

// What the macro parameters asked for.
enum macro_request : int16_t {
    MACRO_NONE = 0,   // no parameters
    MACRO_MERGE = 1,  // field 1 "merge": merge (text) mode
    MACRO_RANGE = 2,  // field 1 "range": field 2 is the import range
    MACRO_OTHER = 3,  // anything else: the whole worksheet
};

// Reads the parameter bytes: "merge" (any case) sets *merge to 1;
// "range" parses field 2 into the range, and a range without a worksheet
// gets the active worksheet on both corners. The request found.
int16_t ApplyMacroParams(const unsigned char* params, uint16_t size, uint8_t activeWorksheet,
                         CRangeDefinition* range, int16_t* merge);

// The result of SendNextTextStream for the record loop's state (the
// driver's return_type: 2 = a merge row done, everything else ends the
// import). An import whose range held nothing ends with 3 like any
// other: no message is shown for it.
int16_t ImportResultForState(int16_t state);

}  // namespace QP_WORKSHEET_NS
