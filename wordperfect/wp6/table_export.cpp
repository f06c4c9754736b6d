// The 6.x table codes on export: the definition with its table and name
// packets, a column code per column and the definition end; a row-and-cell
// code before each cell with the row's and the cell's items; the table
// end. A table flattened into the cell of another separates its cells by
// tabs and its rows by hard returns.
#include "wordperfect/wp6/table_export.h"

#include "blackbox/cell.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp6/code_bytes.h"
#include "wordperfect/wp6/table_codes.h"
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
};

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
        uint8_t e = 0;
        if (!host->IsAutoRowGrow(row)) e |= 2;
        if (host->IsRowHeading(row)) e |= 4;
        if (e != 0) {
            out->AppendByte(0x80);
            out->AppendByte(e);
            out->AppendWord((e & 2) ? HostToWP(host->GetRowHeight(row)) : 0);
            out->AppendByte(0x80);
        }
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

int16_t ExportTableStart(CWPTable* table) {
    CWPState* state = WPState();
    if (table == nullptr || table->cpHostTable == nullptr || state == nullptr) return 0;
    CFTable* host = table->cpHostTable;
    const uint8_t tableData[2] = {16, 0};
    table->cTablePacket = AddPacket(state, kTablePacketType, sizeof tableData, tableData, 1, 0);
    uint8_t name[kTableNameSize];
    const uint16_t nameLength = BuildTableName(name, table);
    const uint16_t namePacket = AddPacket(state, kTableNamePacketType, nameLength, name, 1, 0);
    // Table packet, border style, default line style, name.
    const uint16_t ids[4] = {table->cTablePacket, 0, 0, namePacket};
    const uint8_t blocks = 0;
    const uint8_t fixed[12] = {0, static_cast<uint8_t>(host->IsCenter() ? kCentred : 0), 0, 0, 0, 0, 0, kShade,
                               static_cast<uint8_t>(blocks + 2), 0, 0, 0};
    int16_t ok = WriteCode6({kTableGroup, kTableDefinitionSub, kDefinitionFlags, ids, 4, fixed, sizeof fixed, 0});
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

int16_t ExportTableCell(CFText* cell, CWPTable* table) {
    if (table == nullptr || table->cpHostTable == nullptr || table->cCurrentRow < 0) return 0;
    const uint16_t row = static_cast<uint16_t>(table->cCurrentRow);
    const uint16_t col = table->cCurrentColumn;
    CFCell* layout = ExportCellLayout(cell, table->cpHostTable);
    CWPBuffer items;
    items.AppendWord(0);
    WriteCellItems(layout, 0, 0, 0, table->cpHostTable, row, col, &items);
    if (items.Failed()) return 0;
    return WriteCode6({kCellGroup, static_cast<uint8_t>(col == 0 ? kRowStartSub : kNextCellSub), 0, nullptr, 0,
                       items.GetData(), items.GetLength(), 0});
}

int16_t ExportTableEnd() { return WriteSingleByteCode(kTableEnd); }

int16_t ExportFlatCellBreak() { return WriteTabCode(kPlainTabSubgroup); }

int16_t ExportFlatRowBreak() { return WriteSingleByteCode(FilterWriterCodes().cHardReturn); }
