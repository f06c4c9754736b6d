// The 6.x table definition, its column codes, the row and cell codes and
// the table end, read into a host table.
#include "wordperfect/wp6/table_import.h"

#include "blackbox/cell.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/code_frame.h"
#include "wordperfect/data_view.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp6/style_packets.h"
#include "wordperfect/wp6/boundary_scan.h"
#include "wordperfect/wp6/table_codes.h"
#include "wordperfect/wp6/var_codes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_paragraph.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_units.h"

namespace {

enum : uint8_t {
    kNextSimpleCell = 0xC6,
    kCoveredCell = 0x80,
};

// Cell margins at every new row (twips).
constexpr uint16_t kRowTopMargin = 120;
constexpr uint16_t kRowBottomMargin = 58;
constexpr uint16_t kLineTwips = 20;
constexpr uint16_t kCentred = 2;

// A variable-length code's data split at its packet-ID list: the IDs and
// the non-deletable data (its size word taken as far as the data holds).
struct CodeParts {
    uint8_t cFlags = 0;
    uint8_t cIdCount = 0;
    CWPDataView cIds;
    CWPDataView cFixed;
    // The offset of the non-deletable data in the code's data.
    uint32_t cFixedAt = 0;

    uint16_t Id(uint8_t i) const {
        uint16_t id = 0;
        return i < cIdCount && cIds.Word(2u * i, &id) ? id : 0;
    }
};

bool SplitCode(const CWPDataView& data, CodeParts* parts) {
    if (!data.Byte(0, &parts->cFlags)) return false;
    uint32_t at = 1;
    if (parts->cFlags & kPacketList) {
        if (!data.Byte(1, &parts->cIdCount)) return false;
        const uint8_t* ids = data.Bytes(2, 2u * parts->cIdCount);
        if (ids == nullptr) return false;
        parts->cIds = CWPDataView(ids, 2u * parts->cIdCount);
        at = 2 + 2u * parts->cIdCount;
    }
    uint16_t size = 0;
    if (!data.Word(at, &size)) return false;
    parts->cFixedAt = at + 2;
    const CWPDataView rest = data.From(parts->cFixedAt);
    const uint32_t n = size < rest.Size() ? size : rest.Size();
    parts->cFixed = CWPDataView(rest.Bytes(0, n), n);
    return true;
}

// The codes after a code: the rest of its code string (past the code's own
// bytes), or the input.
class CodeSource {
public:
    CodeSource(const uint8_t* string, int32_t length, CWPStream* input)
        : cp(string), cN(string != nullptr && length > 0 ? static_cast<uint32_t>(length) : 0), cPos(0), cpIn(input) {}

    bool FromString() const { return cp != nullptr; }
    uint32_t Consumed() const { return cPos; }
    const uint8_t* Rest() const { return cp != nullptr ? cp + cPos : nullptr; }
    int32_t RestLength() const { return static_cast<int32_t>(cN - cPos); }

    // The next byte and the code it starts, framed. False at the end of the
    // data (or a 0 byte of a code string).
    bool Next(uint8_t* b, CWPFrame* frame) {
        if (cp != nullptr) {
            if (cPos >= cN || cp[cPos] == 0) return false;
            *b = cp[cPos];
            *frame = FrameCode(cp + cPos, cN - cPos);
            return true;
        }
        if (cpIn == nullptr) return false;
        const uint32_t at = cpIn->Tell();
        if (!cpIn->ReadByte(b)) return false;
        cpIn->Seek(at);
        *frame = FrameInputCode(cpIn);
        return true;
    }
    // The code's bytes, whole: of the string, or read into held.
    const uint8_t* Bytes(uint32_t total, uint8_t** held) {
        if (cp != nullptr) return cp + cPos;
        uint8_t* buffer = QpNewArray<uint8_t>(total);
        if (buffer == nullptr) return nullptr;
        const uint32_t at = cpIn->Tell();
        const uint32_t got = cpIn->Read(buffer, total);
        cpIn->Seek(at);
        if (got != total) {
            delete[] buffer;
            return nullptr;
        }
        *held = buffer;
        return buffer;
    }
    bool Pass(uint32_t n) {
        if (cp != nullptr) {
            if (n > cN - cPos) return false;
            cPos += n;
            return true;
        }
        return cpIn->Seek(cpIn->Tell() + n);
    }

private:
    const uint8_t* cp;
    uint32_t cN;
    uint32_t cPos;
    CWPStream* cpIn;
};

// The code string after a code's own bytes: where the code came from a
// string, else null.
const uint8_t* StringAfter(const CWPCode* code, int32_t* length) {
    const uint8_t* data = CodeStringAfter(code);
    *length = 0;
    if (data == nullptr) return nullptr;
    const uint32_t own = code->cKind == CWPCode::kSingle ? 0u : code->cDataLength;
    if (code->cAvailable < own) return nullptr;
    *length = static_cast<int32_t>(code->cAvailable - own);
    return data + own;
}

CWPTable* ActiveTable(const CWPCode* code) {
    CWPState* state = WPState();
    CWPTable* table = state != nullptr && state->cbTableActive ? state->cTable.Get() : nullptr;
    if (table == nullptr || code == nullptr || code->cpText == nullptr || code->cpText != table->cpText) return nullptr;
    return table;
}

void DropTable(CWPState* state) {
    state->cbTableActive = 0;
    state->cTable.Reset();
}

// The column arrays of the 6.x form, zeroed.
bool AllocateColumns6(CWPTable* table) {
    const uint16_t n = CWPTable::kColumns6;
    table->cpColumnAttributes = QpNewArray<uint16_t>(n);
    table->cpColumnWidths = QpNewArray<uint16_t>(n);
    table->cpColumnLeftMargins = QpNewArray<uint16_t>(n);
    table->cpColumnRightMargins = QpNewArray<uint16_t>(n);
    table->cpColumnTopSuppressed = QpNewArray<uint16_t>(n);
    table->cpColumnAlignments = QpNewArray<uint8_t>(n);
    return table->cpColumnAttributes && table->cpColumnWidths && table->cpColumnLeftMargins &&
           table->cpColumnRightMargins && table->cpColumnTopSuppressed && table->cpColumnAlignments;
}

enum DefinitionEnd { kEndFound, kEndMissing };

// The codes after the definition up to its end: column codes stored, every
// other code passed by its frame; codes inside an undo group are not
// looked at.
DefinitionEnd ReadDefinitionCodes(CodeSource* source, CWPTable* table) {
    bool undo = false;
    for (;;) {
        uint8_t b = 0;
        CWPFrame frame{};
        if (!source->Next(&b, &frame)) return kEndMissing;
        if (frame.cKind != CWPCode::kVariable && frame.cKind != CWPCode::kFixed) {
            if (!source->Pass(1)) return kEndMissing;
            continue;
        }
        if (!frame.cbWhole) return kEndMissing;
        if (!frame.cbClosed) {
            if (!source->Pass(1)) return kEndMissing;
            continue;
        }
        uint8_t* held = nullptr;
        const uint8_t* bytes = source->Bytes(frame.cTotal, &held);
        if (bytes == nullptr) return kEndMissing;
        bool end = false;
        if (frame.cKind == CWPCode::kFixed) {
            if (b == kUndoCode && frame.cTotal > 2) undo = bytes[1] == 0;
        } else if (!undo && b == kTableGroup && frame.cTotal >= kVarHeadBytes + VarClosingBytes()) {
            const CWPDataView data(bytes + kVarHeadBytes, frame.cTotal - kVarHeadBytes - VarClosingBytes());
            if (bytes[1] == kTableColumnSub) ImportTableColumn(table, data);
            end = bytes[1] == kTableDefinitionEndSub;
        }
        delete[] held;
        if (!source->Pass(frame.cTotal)) return kEndMissing;
        if (end) return kEndFound;
    }
}

// The table-wide settings of the definition: alignment, default line
// colour and the side mask of the border block.
void ApplyDefinition(CWPTable* table, const CodeParts& parts) {
    CFTable* host = table->cpHostTable;
    const CWPDataView& d = parts.cFixed;
    uint8_t flags = 0, alignment = 0;
    d.Byte(0, &flags);
    d.Byte(1, &alignment);
    host->SetAttr(CFTable::CENTER, (alignment & 7) == kCentred ? 1 : 0);
    host->SetAttr(CFTable::SPAN_PAGES, 1);
    for (uint16_t i = 0; i < table->cColumnCount; ++i) {
        host->SetColWidth(i, static_cast<int32_t>(TwipsToHost(table->cpColumnWidths[i])), 0);
        host->SetColLeftMargin(i, static_cast<int32_t>(TwipsToHost(table->cpColumnLeftMargins[i])));
        host->SetColRightMargin(i, static_cast<int32_t>(TwipsToHost(table->cpColumnRightMargins[i])));
    }
    // The border style, the default cell line, the fill style (IDs 2, 3, 5).
    if (parts.Id(1) != 0) {
        ImportBorderStyle(host, nullptr, parts.Id(1));
        table->cbTableBorder = 1;
    }
    uint32_t lineColour = table->cDefaultLineColour;
    if (parts.Id(2) != 0) ImportLineStyle(parts.Id(2), &table->cDefaultLineStyle, &table->cDefaultLineWidth, &lineColour);
    table->cDefaultLineColour = lineColour;
    uint32_t colour = 0;
    if ((flags & 1) && d.Dword(4, &colour)) table->cDefaultLineColour = colour & 0xFFFFFFu;
    uint16_t pattern = 0;
    if (parts.cIdCount > 4 && parts.Id(4) != 0) ImportFillStyle(host, parts.Id(4), &pattern);
    // The blocks: the border block's side lines (from the IDs after the
    // fifth) and data, then the fill block.
    uint16_t blockFlags = 0;
    if (!d.Word(10, &blockFlags)) return;
    const CWPDataView blocks = d.From(12);
    uint32_t fillAt = 0;
    if (blockFlags & 0x8000u) {
        uint16_t w = 0;
        if (!blocks.Word(0, &w)) return;
        const uint16_t sideIds = parts.cIdCount > 5 ? static_cast<uint16_t>(parts.cIdCount - 5) : 0;
        CWPIdList ids(parts.cIds.From(10), sideIds);
        ImportSideLines(blocks, &ids, host, nullptr, true);
        ApplyBorderData(blocks, host, nullptr);
        fillAt = static_cast<uint32_t>(w) + 4;
    }
    if (blockFlags & 0x4000u) ApplyFillColours(blocks.From(fillAt), host, pattern);
}

void NewRow(CWPTable* table) {
    ++table->cCurrentRow;
    ++table->cRowCount;
    table->cCurrentColumn = 0;
    table->cCellTopMargin = kRowTopMargin;
    table->cCellBottomMargin = kRowBottomMargin;
    table->cbRightSideSet = 0;
    table->cbBottomDefaults = 0;
}

// A row start (or a cell before any): the next row, unless the host's
// largest table is full; false when the cell is not imported.
bool StartRow(CWPTable* table, bool rowStart) {
    if (table->cbRowsFull) return false;
    if (!rowStart && table->cCurrentRow >= 0) return true;
    if (table->cCurrentRow + 1 >= static_cast<int32_t>(CFTable::kMaxRows)) {
        table->cbRowsFull = 1;
        return false;
    }
    NewRow(table);
    return true;
}

// The sides a cell code set itself.
struct SidesSet {
    bool cTop = false, cLeft = false, cBottom = false, cRight = false;
};

void DefaultSide(CWPTable* table, CFBasicLayout* layout, uint8_t side) {
    if (table->cbTableBorder && IsInteriorSide(side, table) == 0) return;
    SetBorderSide(layout, side, table->cDefaultLineStyle, table->cDefaultLineWidth,
                  table->cDefaultLineColour, nullptr);
}

// The default line on the sides the cell did not set; the marks for the
// next cell and the cell below.
void DefaultSides(CWPTable* table, CFBasicLayout* layout, const SidesSet& set) {
    const uint16_t col = table->cCurrentColumn;
    if (!set.cLeft && !table->cbRightSideSet) DefaultSide(table, layout, kSideLeft);
    if (!set.cRight) DefaultSide(table, layout, kSideRight);
    if (!set.cTop && table->cpColumnTopSuppressed[col] == 0) DefaultSide(table, layout, kSideTop);
    if (!set.cBottom) {
        DefaultSide(table, layout, kSideBottom);
        table->cbBottomDefaults = 1;
    }
    table->cbRightSideSet = set.cRight ? 1 : 0;
    table->cpColumnTopSuppressed[col] = set.cBottom ? 1 : 0;
}

void AdvanceColumn(CWPTable* table, uint32_t by) {
    const uint32_t next = static_cast<uint32_t>(table->cCurrentColumn) + by;
    table->cCurrentColumn = next >= table->cColumnCount ? 0 : static_cast<uint16_t>(next);
}

// What the items of a cell code give.
struct CellItems {
    uint8_t cColumnSpan = 0;
    uint8_t cRowSpan = 0;
    bool cbOwnMask = false;
    bool cbOwnAlignment = false;
    uint8_t cAlignment = 0;
};

void RowItem(CWPTable* table, const CWPDataView& item) {
    CFTable* host = table->cpHostTable;
    const uint16_t row = static_cast<uint16_t>(table->cCurrentRow);
    uint8_t flags = 0;
    uint16_t height = 0;
    if (!item.Byte(1, &flags) || !item.Word(2, &height)) return;
    host->SetRowAttr(row, CFTable::AUTO_ROW_GROW, 1);
    if (flags & 1) host->SetRowAttr(row, CFTable::AUTO_ROW_GROW, 0);
    if (flags & 2) host->SetRowHeight(row, HostFromWP(height), 0);
    if (flags & 4) host->SetRowAttr(row, CFTable::ROW_HEADING, 1);
}

void FormatItem(CWPTable* table, const CWPDataView& item, CFCell* cell, CellItems* out) {
    uint8_t flags = 0, alignment = 0, vertical = 0;
    uint16_t mask = 0;
    if (!item.Byte(1, &flags) || !item.Byte(2, &alignment) || !item.Byte(3, &vertical) || !item.Word(4, &mask)) return;
    table->cCellAttributes = mask;
    out->cbOwnMask = (flags & 1) != 0;
    out->cbOwnAlignment = (flags & 2) != 0;
    out->cAlignment = alignment & 7;
    if (cell == nullptr) return;
    if (flags & 0x80) {
        cell->SetProtect(1);
        cell->SetChangeOn();
    }
    // 1 centre, 2 bottom (as the export writes them).
    if ((vertical & 3) == 1) cell->SetVerticalAlign(CFBasicLayout::ALIGN_CENTER);
    if ((vertical & 3) == 2) cell->SetVerticalAlign(CFBasicLayout::ALIGN_BOTTOM);
}

uint32_t Colour(const uint8_t* rgb) {
    return static_cast<uint32_t>(rgb[0]) | (static_cast<uint32_t>(rgb[1]) << 8) | (static_cast<uint32_t>(rgb[2]) << 16);
}

void FillItem(const CWPDataView& item, CFCell* cell, uint16_t pattern) {
    const uint8_t* foreground = item.Bytes(1, 4);
    const uint8_t* background = item.Bytes(5, 4);
    if (cell == nullptr || foreground == nullptr || background == nullptr) return;
    cell->cPatternColor.SetRGBL(Colour(foreground), 1);
    // A solid fill shows its foreground, any other pattern the background.
    cell->cColor.SetRGBL(pattern == CFBasicLayout::PATTERN_BACKGROUND_SOLID ? Colour(foreground) : Colour(background),
                         1);
}

// The cell's own side lines (packet IDs top, left, bottom, right) and its
// fill style (the fifth ID); the sides it set. Returns the fill pattern.
uint16_t CellLinesAndFill(const CodeParts& parts, CFCell* cell, SidesSet* set) {
    // A style no packet gives: the line was not read.
    constexpr uint16_t kNotRead = 0xFFFE;
    const uint16_t ids[4] = {parts.Id(0), parts.Id(1), parts.Id(2), parts.Id(3)};
    bool* const marks[4] = {&set->cTop, &set->cLeft, &set->cBottom, &set->cRight};
    const uint16_t sides[4] = {kSideTop, kSideLeft, kSideBottom, kSideRight};
    const bool same = ids[0] != 0 && ids[0] == ids[1] && ids[0] == ids[2] && ids[0] == ids[3];
    for (int i = 0; i < 4; ++i) {
        if (ids[i] == 0 || (same && i > 0)) continue;
        uint16_t style = kNotRead, width = kLineTwips;
        uint32_t colour = 0;
        ImportLineStyle(ids[i], &style, &width, &colour);
        if (style == kNotRead) continue;
        SetBorderSide(cell, same ? static_cast<uint16_t>(kSideAll) : sides[i], style, width, colour, nullptr);
        for (int j = 0; j < 4; ++j)
            if (same || j == i) *marks[j] = true;
    }
    uint16_t pattern = 0;
    if (parts.cIdCount > 4 && parts.Id(4) != 0) ImportFillStyle(cell, parts.Id(4), &pattern);
    return pattern;
}

// Item 0x87: the colour of the sides the cell set; the others get the
// default line in that colour and count as set.
void LineColourItem(CWPTable* table, const CWPDataView& item, CFCell* cell, SidesSet* set) {
    const uint8_t* rgb = item.Bytes(1, 4);
    if (cell == nullptr || rgb == nullptr) return;
    const uint32_t colour = Colour(rgb);
    struct Side {
        bool* cSet;
        CFLine* cLine;
        uint16_t cSide;
    };
    const Side sides[4] = {{&set->cLeft, &cell->cBorder.cLeft, kSideLeft},
                           {&set->cRight, &cell->cBorder.cRight, kSideRight},
                           {&set->cTop, &cell->cBorder.cTop, kSideTop},
                           {&set->cBottom, &cell->cBorder.cBottom, kSideBottom}};
    for (const Side& s : sides) {
        if (*s.cSet) {
            s.cLine->SetRGBL(colour, 1);
        } else {
            SetBorderSide(cell, s.cSide, table->cDefaultLineStyle, table->cDefaultLineWidth,
                          colour, nullptr);
            *s.cSet = true;
        }
    }
}

// Each item of a cell code's non-deletable data, after its word n and n
// bytes, given to visit (its first byte, the item); the walk stops at a
// byte that starts no item and at the end of the data.
template <typename Visit>
void ForEachItem(const CodeParts& parts, Visit visit) {
    uint16_t skip = 0;
    if (!parts.cFixed.Word(0, &skip)) return;
    const CWPDataView items = parts.cFixed.From(2u + skip);
    uint32_t at = 0;
    for (;;) {
        uint8_t b = 0;
        if (!items.Byte(at, &b) || b < 0x80 || b > 0x8D || b == 0x8A) break;
        const uint32_t length = EOLItemLength(items, at);
        const uint8_t* bytes = length != 0 ? items.Bytes(at, length) : nullptr;
        if (bytes == nullptr) break;
        visit(b, CWPDataView(bytes, length));
        at += length;
    }
}

// The spans of item 0x85 (0, 0 without one).
CellItems Spans(const CodeParts& parts) {
    CellItems spans;
    ForEachItem(parts, [&spans](uint8_t b, const CWPDataView& item) {
        if (b != 0x85) return;
        item.Byte(1, &spans.cColumnSpan);
        item.Byte(2, &spans.cRowSpan);
    });
    return spans;
}

// The items that set the row, the margins and the cell.
void ReadCellItems(CWPTable* table, const CodeParts& parts, CFCell* cell, SidesSet* set, CellItems* out,
                   uint16_t pattern) {
    const bool fill = parts.Id(4) != 0;
    ForEachItem(parts, [&](uint8_t b, const CWPDataView& item) {
        uint16_t value = 0;
        switch (b) {
        case 0x80: RowItem(table, item); break;
        case 0x82: if (item.Word(1, &value)) table->cCellTopMargin = WPToTwips(value); break;
        case 0x83: if (item.Word(1, &value)) table->cCellBottomMargin = WPToTwips(value); break;
        case 0x84: FormatItem(table, item, cell, out); break;
        case 0x86: if (fill) FillItem(item, cell, pattern); break;
        case 0x87: LineColourItem(table, item, cell, set); break;
        default: break;
        }
    });
}

CFCell* CellLayout(CFText* cell) {
    return cell != nullptr ? dynamic_cast<CFCell*>(cell->GetLayout()) : nullptr;
}

// The current row's cell margins, where they are not 0.
void SetCellMargins(const CWPTable* table, CFCell* layout) {
    if (table->cCellTopMargin != 0) layout->cMargins.SetTop(static_cast<int32_t>(TwipsToHost(table->cCellTopMargin)));
    if (table->cCellBottomMargin != 0)
        layout->cMargins.SetBottom(static_cast<int32_t>(TwipsToHost(table->cCellBottomMargin)));
}

// The cell's text after its code: margins, justification and attribute
// mask around the run up to the next table boundary. Returns the
// code-string bytes read.
int32_t ReadCellText(CWPTable* table, CFText* cell, bool ownAlignment, uint8_t alignment, bool ownMask,
                     const uint8_t* codeString, int32_t length) {
    const uint16_t col = table->cCurrentColumn;
    if (CFCell* layout = CellLayout(cell)) SetCellMargins(table, layout);
    ImportJustificationMode(cell, ownAlignment ? alignment : table->cpColumnAlignments[col]);
    const uint16_t mask = ownMask ? table->cCellAttributes : table->cpColumnAttributes[col];
    ApplyAttributeMask(cell, mask, 1);
    const int32_t n = ScanToCellEnd(codeString, length);
    if (n > 0) ReadDocumentArea(cell, n, codeString);
    ApplyAttributeMask(cell, mask, 0);
    cell->Send();
    return codeString != nullptr ? n : 0;
}

// The current cell made ready for its text.
CFText* OpenCell(CWPTable* table) {
    CFText* cell = table->cpHostTable->GetCell(static_cast<uint16_t>(table->cCurrentRow), table->cCurrentColumn, 0, 0, 1);
    if (cell == nullptr) return nullptr;
    if (CFCell* layout = CellLayout(cell)) layout->SetCheckBorders(1);
    return cell;
}

void BeginCellText(CFText* cell, CWPTable* table) {
    CWPState* state = WPState();
    const uint8_t paraBegin = PARA_BEGIN;
    cell->Add(&paraBegin, 1);
    if (state != nullptr && state->cFontList) ApplyFontState(cell, &state->cFontList->cCurrentFont);
    table->cCellAttributes = 0;
}

}  // namespace

// ---- the definition ---------------------------------------------------------------------------

int32_t ImportTableDefinition(CWPVarCode* code, const uint8_t* codeString, int32_t length, CFText* target,
                              CWPTable* table) {
    CWPState* state = WPState();
    if (state == nullptr || code == nullptr || table == nullptr) return 0;
    if (target == nullptr) target = code->cpText;
    CodeParts parts;
    const bool split = SplitCode(CodeDataView(code), &parts);
    const uint8_t ids = split && (parts.cFlags & kPacketList) ? parts.cIdCount : 0;
    if (!split || target == nullptr || (ids >= 1 && ids <= 3) || state->cpPackets == nullptr) {
        DropTable(state);
        return 0;
    }
    state->cbTableActive = 1;
    if (!AllocateColumns6(table)) {
        DropTable(state);
        return 0;
    }
    CodeSource source(codeString, length, codeString != nullptr ? nullptr : state->cpStream);
    const uint32_t start = state->cpStream != nullptr ? state->cpStream->Tell() : 0;
    if (ReadDefinitionCodes(&source, table) != kEndFound || table->cColumnCount == 0) {
        if (!source.FromString() && state->cpStream != nullptr) state->cpStream->Seek(start);
        DropTable(state);
        return 0;
    }
    // A page layout still waiting belongs to the text before the table.
    FlushPendingPage(target);
    CFTable* host = target->StartTable(1, table->cColumnCount, 0);
    if (host == nullptr) {
        DropTable(state);
        return static_cast<int32_t>(source.Consumed());
    }
    table->cpHostTable = host;
    table->cpText = target;
    ApplyDefinition(table, parts);
    return static_cast<int32_t>(source.Consumed());
}

void ImportTableColumn(CWPTable* table, const CWPDataView& data) {
    // Once the host table is made its columns are fixed: a column code
    // after the definition's end adds none.
    if (table == nullptr || table->cpColumnWidths == nullptr || table->cpHostTable != nullptr ||
        table->cColumnCount >= CWPTable::kColumns6)
        return;
    CodeParts parts;
    if (!SplitCode(data, &parts)) return;
    uint16_t width = 0, left = 0, right = 0, mask = 0;
    uint8_t alignment = 0;
    const CWPDataView& d = parts.cFixed;
    if (!d.Word(1, &width) || !d.Word(3, &left) || !d.Word(5, &right) || !d.Word(7, &mask) || !d.Byte(11, &alignment))
        return;
    const uint16_t i = table->cColumnCount;
    table->cpColumnWidths[i] = WPToTwips(width);
    table->cpColumnLeftMargins[i] = WPToTwips(left);
    table->cpColumnRightMargins[i] = WPToTwips(right);
    table->cpColumnAttributes[i] = mask;
    table->cpColumnAlignments[i] = alignment;
    ++table->cColumnCount;
}

// ---- rows and cells ---------------------------------------------------------------------------

int32_t ImportTableCell(CWPTable* table, const uint8_t* codeString, int32_t length, CWPVarCode* code) {
    CWPState* state = WPState();
    if (state == nullptr || table == nullptr || table->cpHostTable == nullptr || code == nullptr) return 0;
    CodeParts parts;
    if (!SplitCode(CodeDataView(code), &parts)) return 0;
    if (!StartRow(table, code->cSubfunction != kNextCellSub)) return 0;
    const CellItems spans = Spans(parts);
    if (spans.cColumnSpan & kCoveredCell) {
        // A cell under a joined one: no text; the column moves on.
        AdvanceColumn(table, spans.cColumnSpan & 0x7Fu);
        return 0;
    }
    CFText* cell = OpenCell(table);
    if (cell == nullptr) return 0;
    CFCell* layout = CellLayout(cell);
    SidesSet set;
    const uint16_t pattern = layout != nullptr ? CellLinesAndFill(parts, layout, &set) : 0;
    BeginCellText(cell, table);
    CellItems items = spans;
    ReadCellItems(table, parts, layout, &set, &items, pattern);

    const uint16_t col = table->cCurrentColumn;
    uint32_t span = items.cColumnSpan;
    if (span > static_cast<uint32_t>(table->cColumnCount - col)) span = table->cColumnCount - col;
    if (span == 0) span = 1;
    if (items.cColumnSpan != 0 || items.cRowSpan != 0) {
        uint32_t rows = items.cRowSpan != 0 ? items.cRowSpan : 1;
        const uint32_t row = static_cast<uint32_t>(table->cCurrentRow);
        if (row + rows > CFTable::kMaxRows) rows = CFTable::kMaxRows - row;
        table->cpHostTable->JoinCells(static_cast<uint16_t>(row), static_cast<uint16_t>(row + rows - 1), col,
                                      static_cast<uint16_t>(col + span - 1));
    }
    if (layout != nullptr) DefaultSides(table, layout, set);
    const int32_t read =
        ReadCellText(table, cell, items.cbOwnAlignment, items.cAlignment, items.cbOwnMask, codeString, length);
    AdvanceColumn(table, span);
    return read;
}

int32_t ImportSimpleCell(CWPTable* table, const uint8_t* codeString, int32_t length, CWPSingleCode* code) {
    if (table == nullptr || table->cpHostTable == nullptr || code == nullptr) return 0;
    if (!StartRow(table, code->cCode != kNextSimpleCell)) return 0;
    CFText* cell = OpenCell(table);
    if (cell == nullptr) return 0;
    BeginCellText(cell, table);
    if (CFCell* layout = CellLayout(cell)) DefaultSides(table, layout, SidesSet());
    table->cbRightSideSet = 0;
    table->cpColumnTopSuppressed[table->cCurrentColumn] = 0;
    const int32_t read = ReadCellText(table, cell, false, 0, false, codeString, length);
    AdvanceColumn(table, 1);
    return read;
}

int16_t IsInteriorSide(uint8_t side, const CWPTable* table) {
    if (table == nullptr) return 1;
    if (side == kSideTop && table->cCurrentRow == 0) return 0;
    if (side == kSideLeft && table->cCurrentColumn == 0) return 0;
    if (side == kSideRight && table->cCurrentColumn + 1u >= table->cColumnCount) return 0;
    return 1;
}

void FinishTable6(CWPCode* code, CFText* target, CWPTable* table) {
    if (target == nullptr && code != nullptr) target = code->cpText;
    if (table != nullptr && table->cpHostTable != nullptr && table->cbTableBorder && table->cbBottomDefaults &&
        table->cCurrentRow >= 0) {
        for (uint16_t col = 0; col < table->cColumnCount; ++col) {
            CFText* cell = table->cpHostTable->GetCell(static_cast<uint16_t>(table->cCurrentRow), col, 0, 0, 0);
            if (CFCell* layout = CellLayout(cell)) {
                layout->SetCheckBorders(1);
                // The cell is sent again from a fresh layout: its row's
                // margins go with it.
                SetCellMargins(table, layout);
                SetBorderSide(layout, kSideBottom, static_cast<uint16_t>(CFLine::NO_LINE), kLineTwips, 0, nullptr);
            }
        }
    }
    FinishTable(nullptr, target, table);
}

// ---- the dispatch -----------------------------------------------------------------------------

int32_t ImportTableDefinitionCode(CWPVarCode* code) {
    CWPState* state = WPState();
    if (state == nullptr || code == nullptr || code->cpText == nullptr) return 0;
    if (state->cbTableActive && state->cTable) {
        // A definition met in another stream than the open table's (a box
        // or note of a cell) does not end it.
        if (ActiveTable(code) == nullptr) return 0;
        FinishTable6(code, nullptr, state->cTable.Get());
    }
    CWPTable* table = QpNew<CWPTable>(static_cast<int16_t>(0));
    if (table == nullptr) return 0;
    state->cTable.Reset(table);
    int32_t length = 0;
    const uint8_t* rest = StringAfter(code, &length);
    return ImportTableDefinition(code, rest, length, nullptr, table);
}

void ImportTableColumnCode(CWPVarCode* code) {
    CWPState* state = WPState();
    if (state != nullptr && state->cbTableActive && code != nullptr)
        ImportTableColumn(state->cTable.Get(), CodeDataView(code));
}

namespace {

// A cell code of the active table of the code's text, imported by import
// with the code string after it.
template <class Code, class Import>
int32_t CellCodeOfActiveTable(Code* code, Import import) {
    CWPTable* table = ActiveTable(code);
    if (table == nullptr) return 0;
    int32_t length = 0;
    const uint8_t* rest = StringAfter(code, &length);
    return import(table, rest, length, code);
}

}  // namespace

int32_t ImportTableCellCode(CWPVarCode* code) { return CellCodeOfActiveTable(code, &ImportTableCell); }

int32_t ImportSimpleCellCode(CWPSingleCode* code) { return CellCodeOfActiveTable(code, &ImportSimpleCell); }

void ImportTableEndCode(CWPCode* code) {
    CWPState* state = WPState();
    CWPTable* table = ActiveTable(code);
    if (table == nullptr) return;
    FinishTable6(code, code->cpText, table);
    if (state->cFontList) ApplyFontState(code->cpText, &state->cFontList->cCurrentFont);
}

uint16_t TableColumnLimit() { return CWPTable::kColumns6; }
