// The fields of the export listing for tables, cells, text items and
// footnotes (SCRIPT.md names each field).
#include <cstdio>

#include "blackbox/cell.h"
#include "blackbox/footnote.h"
#include "blackbox/power_field.h"
#include "blackbox/table.h"
#include "blackbox/text_items.h"
#include "tests/testfilter/export_fields.h"
#include "tests/testfilter/export_line.h"
#include "tests/testfilter/script_lex.h"
#include "tests/testfilter/table_script.h"

namespace tf {

namespace {

// The script's own words (table_script.cpp), and "locked" for bit 32 of
// an entry.
const Word kTableAttrs[] = {{"autogrow", 1}, {"heading", 2}, {"center", 4}, {"honorprotect", 8},
                            {"spanpages", 16}, {"noresize", 32}};
// Separate from the table's own attributes because 32 means something else in an entry. The bits 4
// and 8 have no name here: an entry with just those prints attrs=none.
const Word kEntryAttrs[] = {{"autogrow", 1}, {"heading", 2}, {"span", 16}, {"locked", 32}};
const Word kLeaders[] = {{"none", 0}, {"dot", 1}, {"dash", 2}, {"under", 3}};

// Null and empty text both leave the field out, so the listing doesn't tell them apart.
void OptionalText(ExportLine& line, const char* key, const uint8_t* text) {
    if (text && *text) line.Text(key, text);
}

// Writes the text around one kind of number as two fields, such as negative.before and
// negative.after. The key buffer can be reused for the second because Text copies the key into the
// line before it returns.
void NumberPart(ExportLine& line, const char* name, const CFTableNumbersSubset& part) {
    char key[24];
    std::snprintf(key, sizeof key, "%s.before", name);
    OptionalText(line, key, part.GetTextBefore());
    std::snprintf(key, sizeof key, "%s.after", name);
    OptionalText(line, key, part.GetTextAfter());
}

void PageNumberFields(ExportLine& line, const CFPAGENUMBER& number) {
    line.Number("style", number.cNumberStyle);
    line.Number("base", number.cNumberBase);
    line.Number("value", number.cNumberValue);
    line.Number("high", number.cPlacementHigh);
    line.Number("low", number.cPlacementLow);
    line.Number("option4", number.cbOption4 ? 1 : 0);
    OptionalText(line, "before", number.cpLeadingText);
    OptionalText(line, "after", number.cpTrailingText);
}

// The type, kind, formula and date format are written at the start of the field only. The name
// appears at both ends, so an end can be matched with its start.
void FieldFields(ExportLine& line, const CFPOWERFIELD& field, bool start) {
    line.Bare(start ? "start" : "end");
    if (start) {
        line.Number("type", field.GetFieldType());
        line.Number("kind", field.GetFieldKind());
        OptionalText(line, "formula", field.GetFormula());
        if (CFPOWERFIELD::IsDateType(field.GetFieldType()) || CFPOWERFIELD::IsTimeType(field.GetFieldType())) {
            // The date format is a single byte, but Text reads up to a zero, so the letter gets
            // its own terminator.
            const uint8_t letter[2] = {field.GetDateFormat(), 0};
            line.Text("date", letter);
        }
    }
    OptionalText(line, "name", field.GetFieldName());
}

}  // namespace

void TableFields(ExportLine& line, CFTable& table) {
    line.Number("rows", table.GetNumRows());
    line.Number("cols", table.GetNumCols());
    // kNotSet is a marker, not a measure. Without this test it would be printed as a height in
    // points.
    if (table.GetDefaultRowHeight() != CFTable::kNotSet) line.Points("height", table.GetDefaultRowHeight());
    if (table.GetDefaultColWidth() != CFTable::kNotSet) line.Points("width", table.GetDefaultColWidth());
    line.Bits("attrs", table.cAttr, kTableAttrs);
    OptionalText(line, "defaultcell", table.GetDefaultCellStyle());
    if (table.IsParallelColumns()) line.Number("parallel", 1);
}

// Rows and columns share one entry class: its first value is the size, its second the attribute
// bits. The row flag does no more than choose between the keys "height" and "width".
void RowColFields(ExportLine& line, const CFRowColSize& entry, bool row) {
    if (entry.GetFirst() != CFTable::kNotSet) line.Points(row ? "height" : "width", entry.GetFirst());
    line.Bits("attrs", static_cast<uint32_t>(entry.GetSecond()), kEntryAttrs);
    if (entry.GetRevision() != REV_TYPE_NONE) line.Number("revision", entry.GetRevision());
}

void CellFields(ExportLine& line, CFCell& cell) {
    // For joined cells only the top left one carries the size of the block, rows first: two rows
    // by three columns gives join=2x3. Other cells have no join field.
    if (cell.IsTopLeft()) {
        char join[16];
        std::snprintf(join, sizeof join, "%ux%u", cell.GetConnectedRows(), cell.GetConnectedCols());
        line.Name("join", join);
    }
    const CFLayoutMargins& m = *cell.GetMargins();
    const int32_t margins[4] = {m.GetTop(), m.GetBottom(), m.GetLeft(), m.GetRight()};
    line.PointsList("margins", margins, 4);
    CFTableNumbers& format = *cell.GetNumericFormat();
    const bool formatted = format.GetCellFormat() != CFTableNumbers::CELL_FMT_NONE;
    if (formatted) line.Choice("format", format.GetCellFormat(), kCellFormats);
    // A cell with a format shows its decimals even if they are the default. One without a format
    // shows them only when they differ from it, so plain cells stay short.
    if (formatted || format.GetDecimalPlaces() != CFTableNumbers::kDefaultDecimals)
        line.Number("decimals", format.GetDecimalPlaces());
    // The three parts follow in a fixed order, and each adds nothing when its texts are empty.
    NumberPart(line, "any", *format.GetAnyNumber());
    NumberPart(line, "negative", *format.GetNegativeNumbers());
    NumberPart(line, "zero", *format.GetZero());
    OptionalText(line, "formula", cell.GetFormula());
    OptionalText(line, "value", cell.GetCellValue());
    if (cell.IsProtect()) line.Number("protect", 1);
    if (cell.GetLeaderDots() != CFCell::NO_LEADER) line.Choice("leader", cell.GetLeaderDots(), kLeaders);
}

// Picks the fields by the item's run-time class. The casts are tried in order and the first match
// wins, so a class derived from one of these must be tested before its base. An item that matches
// none adds no fields. The start flag matters for power fields and DDE links alone.
void ItemFields(ExportLine& line, CFChange& item, bool start) {
    if (auto* number = dynamic_cast<CFPAGENUMBER*>(&item)) {
        PageNumberFields(line, *number);
    } else if (auto* field = dynamic_cast<CFPOWERFIELD*>(&item)) {
        FieldFields(line, *field, start);
    } else if (auto* variable = dynamic_cast<CFDOCVARIABLE*>(&item)) {
        line.Number("type", variable->cVariableType);
        OptionalText(line, "name", variable->GetFieldName());
    } else if (auto* dde = dynamic_cast<CFDDEMARK*>(&item)) {
        line.Bare(start ? "start" : "end");
        // The three names of the link belong to its start; the end is the bare word.
        if (start) {
            OptionalText(line, "app", dde->GetAppName());
            OptionalText(line, "topic", dde->GetTopicName());
            OptionalText(line, "item", dde->GetItemName());
        }
    } else if (auto* unicode = dynamic_cast<CFUNICODE*>(&item)) {
        char code[8];
        // At least four hex digits, padded with zeros: 0xE9 gives U+00E9. A 16-bit character takes
        // six characters and the terminator, within the eight bytes.
        std::snprintf(code, sizeof code, "U+%04X", unicode->GetCharacter());
        line.Name("char", code);
    } else if (auto* outline = dynamic_cast<CFOUTLINENUMBER*>(&item)) {
        line.Number("kind", outline->cOutlineKind);
    }
}

void FootnoteFields(ExportLine& line, const CFFOOTNOTE& note) {
    // Quoted accepts null, so a note without a layout name still gets its first word, as "".
    line.Quoted(note.GetLayoutName());
    line.Number("number", note.GetNoteNumber());
    line.Number("placement", note.GetNotePlacement());
}

}  // namespace tf
