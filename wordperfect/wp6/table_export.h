// The 6.x table codes an export writes (the per-filter operations of
// wordperfect/wp_table.h are defined with them).
#pragma once

#include <cstdint>

class CFCell;
class CFTable;
class CWPBuffer;
class CWPTable;

enum : uint16_t { kTableNameSize = 23 };

// The name packet of the document's next table into buffer (kTableNameSize
// bytes): its length, three zeros, "TABLE " and one or two capitals in
// 16-bit characters, a 16-bit 0. The first table is TABLE A, the 27th
// TABLE BA; past TABLE ZZ the names start again. Returns the packet's
// length (20 or 22). The count is the document's (CWPState::cTableNames).
uint16_t BuildTableName(uint8_t* buffer, CWPTable* table);

// The items of a cell code into out: in column 0 the row's (0x80: bit 0 and
// 1 with its height for a row that does not grow, bit 2 for a heading row)
// and the cell's top and bottom margins (0x82, 0x83); 0x84 for a locked
// cell or one aligned below the top; 0x86 the fill colours when a fill
// packet is given. Returns the bytes appended.
uint16_t WriteCellItems(CFCell* cell, uint16_t fillPacket, uint32_t background, uint32_t foreground, CFTable* host,
                        uint16_t row, uint16_t col, CWPBuffer* out);
