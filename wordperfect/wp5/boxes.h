// Graphics boxes and graphics lines of the 5.x document area (group 0xDA),
// imported as host frames; the box-option and border-width codes (group
// 0xD2 subfunctions 5-9 and 17) that decide a box's shading, border, font
// and style; the code whose content is read as text (0xD4 subfunction 4);
// the cell styles of the table import; and the box dialog's procedure.
//
// Box code: code, subfunction (the box kind 0-4), length word L, then a
// fixed block (117 bytes; 122 in a 5.0 document), a block of B bytes (B the
// word at fixed-block offset 115, 120 in 5.0) that is passed over, the
// contents (N = L - B - 121 bytes, L - B - 126 in 5.0) and the four closing
// bytes. Text contents (types 16 and 17) go into the frame; any other
// content (a graphic, an equation) leaves an empty frame of the box's size.
#pragma once

#include <cstdint>

#include "win16/win16.h"

class CFTable;
class CFText;
class CWPVarCode;

enum : uint16_t {
    kBoxFixedBlock51 = 117,
    kBoxFixedBlock50 = 122,
    kBoxClosingBytes = 4,
    kBoxKindCount = 5,      // subfunctions 0-4 are boxes
    kGraphicsLineHorizontal = 5,
    kGraphicsLineVertical = 6,
    kGraphicsLineData = 101,  // the data a graphics line must cover (page word at 99)
    kBoxOptionFirst = 5,      // 0xD2 subfunctions 5-9: box kinds 0-4
    kBoxOptionLast = 9,
    kBoxOptionData = 66,      // shading at 63, border word at 64
    kBorderWidthsSubfunction = 17,
    kBorderWidthsData = 45,   // six 3-byte records from offset 27
    kEmbeddedTextSubfunction = 4,  // 0xD4
    kEmbeddedTextFrame = 6,        // two data bytes and the closing bytes
    kTableCellStyleNameId = 401,   // "WPTable"
    kTableCellStyleNameChars = 10,
    kBoxTextContent = 16,          // content types 16 and 17 are text
    kBoxTextContentAlt = 17,
};

// The fields of a box code's fixed block, lengths in twips.
struct CWPBoxFields {
    uint8_t cAnchor;        // low two bits: 0 paragraph, 1 page, 2 character (3 as page)
    uint8_t cbFlowThrough;  // offset 3 bit 7
    uint16_t cWidth;
    uint16_t cHeight;
    uint16_t cX;
    uint16_t cY;
    // Outside and inside spacing: left, right, top, bottom.
    uint16_t cOutside[4];
    uint16_t cInside[4];
    uint8_t cContentType;
    uint16_t cPageNumber;
    uint16_t cBlockLength;  // B
};

// The fields of a graphics line code's data, lengths in twips.
struct CWPGraphicsLine {
    uint16_t cWidth;
    uint16_t cHeight;
    uint16_t cX;
    uint16_t cY;
    uint8_t cShading;  // percent, clamped to 100
    uint16_t cPageNumber;
};

// The size of the fixed block: 122 in a 5.0 document (minor version 0 in
// the input's prefix), else 117.
uint16_t BoxFixedBlockSize();
// Decodes a fixed block of size bytes (117 or 122; the 5.0 block has the
// page number at 104 and B at 120). 0 when size is neither.
int16_t DecodeBoxFields(const uint8_t* block, uint16_t size, CWPBoxFields* box);
// The frame type of a box: paragraph anchor ANCHORED (SAME_PAGE when the
// text flows through), page and 3 SAME_PAGE, character CHARACTER.
uint16_t BoxFrameType(const CWPBoxFields& box);
// Decodes a graphics line's data (at least kGraphicsLineData bytes). 0 when
// data is null or short.
int16_t DecodeGraphicsLine(const uint8_t* data, uint32_t size, CWPGraphicsLine* line);

// Group 0xDA, the header read: boxes (kinds 0-4) through ImportBox5,
// graphics lines (5, 6) through ImportGraphicsLine, anything else read and
// dropped. The input is left after the code whatever was read inside it.
// 1 when the code was imported; 0 when it was only passed over (no state,
// a code string's copy, a length word that cannot hold the fixed block,
// the block B and the closing bytes, or an unknown subfunction).
int16_t ImportBoxCode(CWPVarCode* code);
// A box whose fixed block was read and checked: the B bytes passed over,
// the frame stream started, filled and ended; contents bytes of text read
// into it (or passed over). With 16 text streams open (boxes nested in
// boxes, headers, notes, cells) no frame is made and the contents are
// passed over. The input is then at the closing bytes.
void ImportBox5(CWPVarCode* code, const CWPBoxFields& box, uint16_t contents);
// A graphics line (the code's data read): a page-fixed frame of its size
// and position filled with its grey, without border lines.
void ImportGraphicsLine(CWPVarCode* code);
// 0xD2 5-9: the box kind's shading, border word, font (the reader's) and
// style name (the code's stream's paragraph style, cut to 31 characters).
void SetBoxOptions(CWPVarCode* code);
// 0xD2 17: the widths (to twips) and shade bytes of border styles 1-6.
void SetBorderWidths(CWPVarCode* code);
// 0xD4 4: the content of the code (L - 6 bytes after two data bytes) read
// as text into text (the code's text when null). 1 when read, 0 when the
// code was only passed over. The input is left after the code.
int16_t ImportEmbeddedText(CWPVarCode* code, CFText* text);

// A cell layout style "WPTable<n>" with the margins (host units), made the
// table's default cell style; n counts the cell styles of the document
// from 0 (the state's cell-style counter).
void CreateTableCellStyle(CFTable* table, int32_t top, int32_t bottom, int32_t left, int32_t right);

extern "C" {
// The box dialog's procedure, exported as BoxDlgProc and BOXDLGPROC: OK
// ends the dialog with 1, Cancel with 0.
__attribute__((visibility("default"))) BOOL BoxDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
__attribute__((visibility("default"))) BOOL BOXDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
}
