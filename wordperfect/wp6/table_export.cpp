// The 6.x table codes on export: the definition with its table and name
// packets, a column code per column and the definition end; a row-and-cell
// code before each cell with the row's and the cell's items; the table
// end. A table flattened into the cell of another separates its cells by
// tabs and its rows by hard returns.
#include "wordperfect/wp6/table_export.h"

#include "blackbox/basic_layout.h"
#include "blackbox/cell.h"
#include "blackbox/line.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp6/code_bytes.h"
#include "wordperfect/wp6/table_codes.h"
#include "wordperfect/wp6/table_import.h"
#include "wordperfect/wp6/writer_tokens.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kTableEnd = 0xBF,
    kShade = 100,
    kCentred = 2,
};

enum : uint16_t {
    kTablePacketType = 102,
    kTableNamePacketType = 97,
    kColumnMargin = 100,  // WP units
    kDefinitionEndFlags = 3,
    kDefinitionFlags = 0x83,
    kBlockHead = 4,  // a data block's size and flag words
};

// The fields a border block and a fill block hold after their flag words.
constexpr uint16_t kBorderFields = 9;
constexpr uint16_t kFillFields = 8;

// The names the counter gives: A-Z, then BA-ZZ (the first letter from the
// counter / 26).
constexpr uint16_t kTableNames = 26 * 26;

// A host length in WordPerfect units: to twips with rounding, then down.
uint16_t HostToWP(int32_t host) {
    const int32_t twips = HostToTwips(host);
    if (twips <= 0) return 0;
    return TwipsToWP(twips >= 0xFFFF ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(twips));
}

// The cell layout of a cell stream, else the table's default cell layout.
CFCell* ExportCellLayout(CFText* cell, CFTable* host) {
    if (cell != nullptr && cell->StreamHasLayout(0))
        if (CFCell* layout = dynamic_cast<CFCell*>(cell->GetLayout())) return layout;
    return host != nullptr ? host->GetDefaultCellLayout() : nullptr;
}

void AppendItemWord(CWPBuffer* out, uint8_t item, uint16_t value) {
    out->AppendByte(item);
    out->AppendWord(value);
    out->AppendByte(item);
}

void AppendColour(CWPBuffer* out, uint32_t rgb) {
    out->AppendByte(static_cast<uint8_t>(rgb & 0xFF));
    out->AppendByte(static_cast<uint8_t>((rgb >> 8) & 0xFF));
    out->AppendByte(static_cast<uint8_t>((rgb >> 16) & 0xFF));
    out->AppendByte(static_cast<uint8_t>(((rgb >> 24) & 0xFF) | kShade));
}

}  // namespace

uint16_t BuildTableName(uint8_t* buffer, CWPTable*) {
    CWPState* state = WPState();
    for (uint16_t i = 0; i < kTableNameSize; ++i) buffer[i] = 0;
    const char* const table = "TABLE ";
    for (uint16_t i = 0; table[i] != 0; ++i) buffer[4 + 2 * i] = static_cast<uint8_t>(table[i]);
    // Past the two-letter names the names start again: they stay capitals.
    const uint16_t q = state != nullptr ? static_cast<uint16_t>(state->cTableNames % kTableNames) : 0;
    uint16_t length = 20;
    if (q / 26 != 0) {
        buffer[16] = static_cast<uint8_t>('A' + q / 26);
        buffer[18] = static_cast<uint8_t>('A' + q % 26);
        length = 22;
    } else {
        buffer[16] = static_cast<uint8_t>('A' + q % 26);
    }
    buffer[0] = static_cast<uint8_t>(length);
    if (state != nullptr) ++state->cTableNames;
    return length;
}

uint16_t WriteCellItems(CFCell* cell, uint16_t fillPacket, uint32_t background, uint32_t foreground, CFTable* host,
                        uint16_t row, uint16_t col, CWPBuffer* out) {
    const uint16_t start = out->GetLength();
    if (col == 0 && host != nullptr) {
        // Every row has its item: the import takes a row without one as a
        // row that does not grow, and a row item without bit 0 as one that
        // does. A row that does not grow: bit 0 says so, bit 1 gives its
        // height.
        uint8_t e = 0;
        if (!host->IsAutoRowGrow(row)) e |= 3;
        if (host->IsRowHeading(row)) e |= 4;
        out->AppendByte(0x80);
        out->AppendByte(e);
        out->AppendWord((e & 2) ? HostToWP(host->GetRowHeight(row)) : 0);
        out->AppendByte(0x80);
    }
    if (col == 0 && cell != nullptr) {
        const int32_t top = cell->cMargins.GetTop();
        const int32_t bottom = cell->cMargins.GetBottom();
        if (top != CFTable::kNotSet && HostToTwips(top) > 0) AppendItemWord(out, 0x82, HostToWP(top));
        if (bottom != CFTable::kNotSet && HostToTwips(bottom) > 0) AppendItemWord(out, 0x83, HostToWP(bottom));
    }
    if (cell != nullptr && (cell->IsProtect() || cell->GetVerticalAlign() > CFBasicLayout::ALIGN_TOP)) {
        // Vertical alignment as the import reads it: 1 centre, 2 bottom.
        const CFBasicLayout::layout_align v = cell->GetVerticalAlign();
        const uint8_t vertical = v == CFBasicLayout::ALIGN_CENTER ? 1 : v == CFBasicLayout::ALIGN_BOTTOM ? 2 : 0;
        out->AppendByte(0x84);
        out->AppendByte(cell->IsProtect() ? 0x80 : 0);
        out->AppendByte(0);
        out->AppendByte(vertical);
        for (int i = 0; i < 4; ++i) out->AppendByte(0);
        out->AppendByte(0x84);
    }
    if (fillPacket != 0) {
        out->AppendByte(0x86);
        AppendColour(out, foreground);
        AppendColour(out, background);
        out->AppendByte(0x86);
    }
    return static_cast<uint16_t>(out->GetLength() - start);
}

namespace {

// The side bits of a definition's border block and the order of its side
// IDs: left, right, top, bottom.
const uint16_t kDefinitionSides[4] = {kSideLeft, kSideRight, kSideTop, kSideBottom};

// A data block: its size word (the bytes after the flag word), its flag
// word and its fields.
void AppendBlock(CWPBuffer* out, uint16_t length, uint16_t flags, const uint8_t* fields) {
    out->AppendWord(static_cast<uint16_t>(length - kBlockHead));
    out->AppendWord(flags);
    out->AppendBytes(fields, static_cast<uint16_t>(length - kBlockHead));
}

}  // namespace

int16_t ExportTableStart(CWPTable* table) {
    CWPState* state = WPState();
    if (table == nullptr || table->cpHostTable == nullptr || state == nullptr) return 0;
    CFTable* host = table->cpHostTable;
    // The border style; a border whose sides differ also names a line style
    // for each side the border block's side mask gives.
    uint16_t borderStyle = 0;
    uint16_t sideIds[4] = {0, 0, 0, 0};
    uint8_t sideMask = 0;
    uint8_t count = 4;
    if (!BorderIsNone(host) && BorderIsUniform(host)) {
        borderStyle = WriteBorderStylePacket(host, state);
    } else if (!BorderIsNone(host)) {
        // The border style of sides that differ draws none of them (else it
        // would draw the left line on the sides without one): each drawn
        // side has its own line style.
        CFBasicLayout look;
        look = *host;
        look.cBorder.cLeft.Set(CFLine::NO_LINE, 0);
        borderStyle = WriteBorderStylePacket(&look, state);
        count = 5;
        for (uint16_t i = 0; i < 4; ++i) {
            sideIds[i] = WriteLineStylePacket(host, kDefinitionSides[i], 0, 0, 0, state);
            if (sideIds[i] == 0) continue;
            sideMask = static_cast<uint8_t>(sideMask | (1u << i));
            ++count;
        }
    }
    uint8_t borderFields[kBorderFields];
    uint16_t borderFlags = 0;
    const uint16_t borderBlock = WriteBorderBlock(host, borderFields, &borderFlags, sideMask, state);
    uint32_t foreground = 0, background = 0;
    const uint16_t fill = WriteFillStylePacket(state, host, &foreground, &background);
    uint8_t fillFields[kFillFields];
    uint16_t fillFlags = 0;
    uint16_t fillBlock = 0;
    if (fill != 0) {
        if (count < 5) count = 5;
        fillBlock = WriteFillColoursBlock(fillFields, &fillFlags, foreground, background);
    }

    const uint8_t tableData[2] = {16, 0};
    table->cTablePacket = AddPacket(state, kTablePacketType, sizeof tableData, tableData, 1, 0);
    uint8_t name[kTableNameSize];
    const uint16_t nameLength = BuildTableName(name, table);
    const uint16_t namePacket = AddPacket(state, kTableNamePacketType, nameLength, name, 1, 0);
    // Table packet, border style, default line style, name; then the fill
    // style and the side line styles.
    uint16_t ids[9] = {table->cTablePacket, borderStyle, 0, namePacket, fill};
    for (uint16_t i = 0, at = 5; i < 4; ++i)
        if (sideIds[i] != 0) ids[at++] = sideIds[i];

    const uint16_t blocks = static_cast<uint16_t>(borderBlock + fillBlock);
    CWPBuffer fixed;
    fixed.AppendByte(0);
    fixed.AppendByte(host->IsCenter() ? kCentred : 0);
    fixed.AppendWord(0);
    AppendColour(&fixed, 0);
    fixed.AppendWord(static_cast<uint16_t>(blocks + 2));
    fixed.AppendWord(static_cast<uint16_t>((borderBlock != 0 ? 0x8000u : 0u) | (fillBlock != 0 ? 0x4000u : 0u)));
    if (borderBlock != 0) AppendBlock(&fixed, borderBlock, borderFlags, borderFields);
    if (fillBlock != 0) AppendBlock(&fixed, fillBlock, fillFlags, fillFields);
    if (fixed.Failed()) return 0;
    int16_t ok = WriteCode6(
        {kTableGroup, kTableDefinitionSub, kDefinitionFlags, ids, count, fixed.GetData(), fixed.GetLength(), 0});
    for (uint16_t col = 0; col < table->cColumnCount; ++col) {
        const uint16_t width = HostToWP(host->GetColWidth(col));
        const uint8_t column[17] = {0, static_cast<uint8_t>(width & 0xFF), static_cast<uint8_t>(width >> 8),
                                    kColumnMargin, 0, kColumnMargin, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (!WriteCode6({kTableGroup, kTableColumnSub, 0, nullptr, 0, column, sizeof column, 0})) ok = 0;
    }
    if (!WriteCode6({kTableGroup, kTableDefinitionEndSub, kDefinitionEndFlags, nullptr, 0, nullptr, 0, 0})) ok = 0;
    return ok;
}

// A 6.x row starts with the code of its first cell: nothing of its own.
int16_t ExportTableRow(CWPTable*) { return 1; }

namespace {

// The line-style IDs of a cell's sides (top, left, bottom, right) and how
// many of them the code carries. The outer table's top and left sides are
// the cell's in row 0 and column 0 only, its bottom and right always; a
// uniform border shares one packet among the sides that keep it.
uint8_t CellSideIds(CFCell* layout, CWPTable* table, CWPState* state, uint16_t ids[4]) {
    if (BorderIsNone(layout)) return 0;
    const uint8_t sides[4] = {kSideTop, kSideLeft, kSideBottom, kSideRight};
    const auto own = [&](uint8_t side) {
        return side == kSideBottom || side == kSideRight || IsInteriorSide(side, table) == 0;
    };
    if (BorderIsUniform(layout)) {
        const uint16_t line = WriteLineStylePacket(layout, kSideAll, 0, 0, 0, state);
        if (line == 0) return 0;
        uint16_t kept = 0;
        for (uint16_t i = 0; i < 4; ++i) {
            ids[i] = own(sides[i]) ? line : 0;
            if (ids[i] != 0) ++kept;
        }
        if (CWPPacket* packet = LookupPacket(state, line)) packet->cUseCount = kept;
        return 4;
    }
    uint8_t count = 0;
    for (uint16_t i = 0; i < 4; ++i) {
        ids[i] = own(sides[i]) ? WriteLineStylePacket(layout, sides[i], 0, 0, 0, state) : 0;
        if (ids[i] != 0) count = static_cast<uint8_t>(i + 1);
    }
    return count;
}

}  // namespace

int16_t ExportTableCell(CFText* cell, CWPTable* table) {
    CWPState* state = WPState();
    if (table == nullptr || table->cpHostTable == nullptr || table->cCurrentRow < 0 || state == nullptr) return 0;
    const uint16_t row = static_cast<uint16_t>(table->cCurrentRow);
    const uint16_t col = table->cCurrentColumn;
    CFCell* layout = ExportCellLayout(cell, table->cpHostTable);
    uint32_t foreground = 0, background = 0;
    const uint16_t fill = WriteFillStylePacket(state, layout, &foreground, &background);
    CWPBuffer items;
    items.AppendWord(0);
    WriteCellItems(layout, fill, background, foreground, table->cpHostTable, row, col, &items);
    if (items.Failed()) return 0;
    // Top, left, bottom, right line styles, then the fill style.
    uint16_t ids[5] = {0, 0, 0, 0, fill};
    uint8_t count = CellSideIds(layout, table, state, ids);
    if (fill != 0) count = 5;
    return WriteCode6({kCellGroup, static_cast<uint8_t>(col == 0 ? kRowStartSub : kNextCellSub),
                       static_cast<uint8_t>(count != 0 ? kPacketList : 0), ids, count, items.GetData(),
                       items.GetLength(), 0});
}

int16_t ExportTableEnd() { return WriteSingleByteCode(kTableEnd); }

int16_t ExportFlatCellBreak() { return WriteTabCode(kPlainTabSubgroup); }

int16_t ExportFlatRowBreak() { return WriteSingleByteCode(FilterWriterCodes().cHardReturn); }
