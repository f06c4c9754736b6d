// CKQ4PresentationRecord: the 4070 and 4080 records kept in temporary
// files, the named styles, and the presentation of each cell.
#include "celsiokq3/kq4_presentation.h"

#include <cstring>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/style.h"
#include "blackbox/table_numbers.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/cell_format.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/number_text.h"
#include "celsiokq3/table_info.h"
#include "celsiokq3/text_convert.h"

namespace QP_WORKSHEET_NS {

namespace {

// IsSentStyle compares against this exact name: a slot holding it is stored in cStyle, but it is
// neither sent to the host nor used as a tag.
const uint8_t kUndefinedStyle[] = "Undefined";
constexpr uint16_t kTypefaceSize = 64;
// Format handles 1-16 double as slots of cStyle, so this has to stay below kStyles (17).
constexpr uint8_t kLastStyleHandle = 16;

// A border kind that maps to NO_LINE leaves the host line untouched. A colour of 0 leaves only the
// colour unset, and the style is still sent.
void SetSide(CFLine* line, uint8_t kind, uint8_t color) {
    const CFLine::style style = CKQ4PresentationAttributes::GetHostLineType(kind);
    if (style == CFLine::NO_LINE) return;
    line->Set(style, 1);
    const uint32_t rgb = CKQ4PresentationAttributes::GetRGBLineColor(color);
    if (rgb != 0) line->SetRGBL(rgb, 1);
}

// A cell fits the worksheet's table when its extents are known: a cell
// outside them has no table cell to go to.
bool InExtents(CCelsioTableInformation* table, const CCell& cell) {
    // Without dimensions there is nothing to test against, so the cell passes.
    if (!table->HaveDimensions()) return true;
    const DIMENSIONS& d = table->GetDimensions(cell.GetWorksheet());
    // The extents act as counts, not last indexes: with d.row = 10, rows 0-9 pass and row 10 does
    // not.
    return cell.GetRow() < d.row && cell.GetColumn() < d.col;
}

// A formatted empty cell of another worksheet than the current cell's goes
// only into that worksheet's open table: once that table has ended, a new
// one would be a second table of the worksheet (and would send the held
// current cell out as text).
bool CanPlace(CCelsioTableInformation* table, const CCell* current, const CCell& cell) {
    if (current == nullptr || cell.GetWorksheet() == current->GetWorksheet()) return true;
    return table->GetHostTable() != nullptr && table->cTableWorksheet == cell.GetWorksheet();
}

// A walk position in worksheet, row, column order; the key compares the
// three at once.
struct Position {
    uint8_t ws;
    uint16_t row;
    uint8_t col;
    uint32_t Key() const {
        // Worksheet in bits 24-31, row in bits 8-23, column in bits 0-7: the fields cannot
        // overlap, so comparing keys compares positions. Worksheet 1, row 2, column 3 gives
        // 0x01000203.
        return (static_cast<uint32_t>(ws) << 24) | (static_cast<uint32_t>(row) << 8) | col;
    }
    // The next position; 0 past the last one.
    int16_t Next() {
        // Past the last column the walk carries into column 0 of the next row, and past the last
        // row into row 0 of the next worksheet. When 0 is returned, row and column are already
        // reset, so the position must not be used any more.
        if (col < CCell::kLastColumn) {
            ++col;
            return 1;
        }
        return NextRow();
    }
    int16_t NextRow() {
        col = 0;
        if (row < CCell::kLastRow) {
            ++row;
            return 1;
        }
        row = 0;
        if (ws < CCell::kLastWorksheet) {
            ++ws;
            return 1;
        }
        return 0;
    }
};

}  // namespace

// The reader starts without a stream, and StartReading or AddNewRecordToFile attaches one later.
// With a null worksheet both files stay null: 4070 and 4080 records are then refused and the
// lookups find nothing, while named styles still work. The profile is read once, here.
CKQ4PresentationRecord::CKQ4PresentationRecord(CMyFileIO* worksheet, uint8_t tricode)
    : CCelsioRecord(nullptr),
      PresentationFile(nullptr),
      FontFile(nullptr),
      RowInfo(nullptr),
      cpCharSet(nullptr) {
    std::memset(cStyle, 0, sizeof cStyle);
    if (worksheet != nullptr) {
        PresentationFile = worksheet->GetATempFile();
        FontFile = worksheet->GetATempFile();
    }
    Attributes.SetTricode(tricode);
    Attributes.GetCurrencyFromCelsioini();
}

CKQ4PresentationRecord::~CKQ4PresentationRecord() {
    // The base deletes a temporary stream it holds: it holds none now.
    SetRecordFile(nullptr);
    delete PresentationFile;
    PresentationFile = nullptr;
    delete FontFile;
    FontFile = nullptr;
}

void CKQ4PresentationRecord::SetCharSet(CFCharSet* charSet) {
    cpCharSet = charSet;
    // Two holders need the code set: this object converts style names with its own pointer, and
    // the attributes convert typefaces with theirs.
    Attributes.SetCharSet(charSet);
}

int16_t CKQ4PresentationRecord::StartReading(CMyFileIO* file) {
    if (file == nullptr) return 0;
    // Lookups alternate between the presentation and the font file on a single reader, so the
    // stream is switched only when it differs. The rewind comes each time, because a search has to
    // see the records from the first one on.
    if (GetRecordFile() != file) SetRecordFile(file);
    RewindRecordFile();
    return 1;
}

// ---- collecting the records ------------------------------------------------------------

int16_t CKQ4PresentationRecord::AddNewRecordToFile(CCelsioRecord* record, CFBlackBox* bbox) {
    if (record == nullptr || record->GetRecordType() != kExtension) return 0;
    CMyFileIO* file = nullptr;
    // The first word of the record's data tells the three kinds apart. Only the first two are
    // stored as records; a named style is consumed at once and reports 1 even when SetStyleInfo
    // ignores it.
    switch (record->GetWordFromInformation(0)) {
        case kExtPresentation: file = PresentationFile; break;
        case kExtFonts: file = FontFile; break;
        case kExtNamedStyle:
            SetStyleInfo(record, bbox);
            return 1;
        default: return 0;
    }
    if (file == nullptr) return 0;
    if (GetRecordFile() != file) SetRecordFile(file);
    return WriteRecordToFile(record);
}

void CKQ4PresentationRecord::SetStyleInfo(CCelsioRecord* record, CFBlackBox* bbox) {
    if (record == nullptr) return;
    const uint16_t slot = record->GetWordFromInformation(2);
    if (slot >= kStyles) return;
    // 0 marks an empty slot, so such a record is ignored and a style already in the slot stays.
    const uint32_t format = record->GetLongFromInformation(4);
    if (format == 0) return;
    style_info& style = cStyle[slot];
    // The slot is filled, and its name converted, before the sent test, because IsSentStyle judges
    // the stored name and SetTagName later refers to the host style by that same converted name.
    style.cFormat = format;
    record->GetStringFromInformation(kStyleNameOffset, style.cName, sizeof style.cName);
    if (cpCharSet != nullptr) Translate(*cpCharSet, Attributes.GetTricode(), style.cName, sizeof style.cName);
    if (!IsSentStyle(slot) || bbox == nullptr) return;

    CFStyle* def = static_cast<CFStyle*>(bbox->StartStyle(CFBlackBox::PARAGRAPH, style.cName, nullptr));
    if (def == nullptr) return;
    // The style's entry handle sits in bits 14-29 of the format word: 0x00014000 >> 14 gives
    // handle 5.
    const uint16_t handle = static_cast<uint16_t>((format >> 14) & 0xFFFF);
    // The lookup searches the presentation file as collected so far, so only a 4070 entry that
    // came before this style record can be found. It also replaces whatever the attributes held.
    if (GetFormatString(handle)) {
        if (GetFontString(0)) SendFontFormat(&def->cFont);
        if (Attributes.HasAlignment()) SetAlignment(&def->cAlign);
    }
    if (CFTableNumbers* numbers = def->GetTableNumericFormat()) {
        const numtext::CNumberTextFormat word(format);
        if (word.IsFixed())
            numbers->SetCellFormat(CFTableNumbers::CELL_FMT_FIXED);
        else if (word.IsPercent())
            numbers->SetCellFormat(CFTableNumbers::CELL_FMT_PERCENT);
        const uint16_t decimals = word.GetDecimalCount();
        // A count of 0 sends nothing and leaves the host's own number of decimals.
        if (decimals != 0) numbers->SetDecimalPlaces(decimals);
        // Bit 8 of the format word colours negative numbers; 255 is pure red, as red is the low
        // byte.
        if (format & 0x100) numbers->GetNegativeNumbers()->GetColor()->SetRGBL(255, 1);
    }
    bbox->EndStyle(0, 0);
}

int16_t CKQ4PresentationRecord::IsSentStyle(uint16_t slot) const {
    if (slot >= kStyles) return 0;
    const style_info& style = cStyle[slot];
    if (style.cFormat == 0 || style.cName[0] == 0) return 0;
    return std::strcmp(reinterpret_cast<const char*>(style.cName), reinterpret_cast<const char*>(kUndefinedStyle)) != 0;
}

// ---- looking entries and fonts up ------------------------------------------------------

int16_t CKQ4PresentationRecord::GetFormatString(uint16_t handle) {
    // The high byte selects the group and the low byte the entry within it: handle 0x0203 is entry
    // 3 of group 2.
    const uint16_t group = static_cast<uint16_t>(handle >> 8);
    const uint8_t number = static_cast<uint8_t>(handle & 0xFF);
    if (StartReading(PresentationFile)) {
        // A group may be split over several records: each is searched.
        while (GetNextRecord()) {
            if (GetRecordType() != kExtension || GetWordFromInformation(0) != kExtPresentation ||
                GetWordFromInformation(kGroupOffset) != group)
                continue;
            const uint16_t length = GetRecordLength();
            // An entry is its number byte followed by the 14 format bytes. The bound accepts whole
            // entries only: a record of length 42 has entries at 12 and 27, and a shorter tail is
            // ignored. The 32-bit offset cannot wrap near the top of a 16-bit length.
            for (uint32_t at = kFirstEntry; at + kEntrySize <= length; at += kEntrySize) {
                if (cRecordInfo[at] != number) continue;
                // Clear comes first because it zeroes the handle and entry set next. It also drops
                // the previous cell's font, so GetFontString has to follow this call, not precede
                // it.
                Attributes.Clear();
                Attributes.SetFormatHandle(handle);
                Attributes.SetCellFormat(cRecordInfo + at + 1);
                return 1;
            }
        }
    }
    // Without this a miss would leave the previous cell's entry and font for SendFormat to return.
    Attributes.Clear();
    return 0;
}

int16_t CKQ4PresentationRecord::GetFontString(int16_t takeFirst) {
    if (!StartReading(FontFile)) return 0;
    // The wanted font comes from the loaded entry, so GetFormatString must have run before. After
    // Clear it is 0, which accepts the first font record. A handle that is named but not found
    // returns 0; it does not fall back to the first font.
    const uint16_t wanted = Attributes.GetFontHandle();
    while (GetNextRecord()) {
        if (GetRecordType() != kExtension || GetWordFromInformation(0) != kExtFonts) continue;
        if (takeFirst || wanted == 0 || GetWordFromInformation(kFontHandleOffset) == wanted) {
            Attributes.SetFontFormat(cRecordInfo, GetRecordLength());
            return 1;
        }
    }
    return 0;
}

// ---- sending -----------------------------------------------------------------------------

void CKQ4PresentationRecord::SendFontFormat(CFFont* font) {
    if (font == nullptr) return;
    const CKQ4PresentationAttributes& a = Attributes;
    // The host takes the size in 1/65536 point: 12 points become 786432. 32767 is the largest size
    // whose product still fits a signed 32-bit value.
    const uint16_t points = a.GetFontPoints();
    // 0, or a size past the unit's range, keeps the size.
    if (points != 0 && points <= 32767)
        font->SetPoints(static_cast<int32_t>(points) * 65536, 1);
    if (a.IsPitchFixed())
        font->SetPitch(CFFontDesc::FIXED);
    else if (a.IsPitchVariable())
        font->SetPitch(CFFontDesc::VARIABLE);
    else
        font->SetPitch(CFFontDesc::DEFAULT);
    if (a.IsFamilyRoman())
        font->SetFamily(CFFontDesc::ROMAN);
    else if (a.IsFamilySwiss())
        font->SetFamily(CFFontDesc::SWISS);
    else if (a.IsFamilyModern())
        font->SetFamily(CFFontDesc::MODERN);
    else if (a.IsFamilyScript())
        font->SetFamily(CFFontDesc::SCRIPT);
    else if (a.IsFamilyDecorative())
        font->SetFamily(CFFontDesc::DECORATIVE);
    else
        font->SetFamily(CFFontDesc::DONTCARE);
    uint8_t face[kTypefaceSize];
    a.GetFontName(face, sizeof face);
    if (face[0] != 0) font->SetTypeface(face, 1);
    if (a.HaveFontColor()) font->cColor.SetRGBL(a.GetFontColor(), 1);
    // Attributes are only switched on here, so one that is absent keeps the host's setting. Double
    // underline is tested first so that at most one kind of underline is sent.
    if (a.HaveFontAttributes()) {
        if (a.IsBold()) font->SetBold(1);
        if (a.IsItalic()) font->SetItalic(1);
        if (a.IsDoubleUnder())
            font->SetDblUnderline(1);
        else if (a.IsUnderline())
            font->SetUnderline(1);
    }
}

void CKQ4PresentationRecord::SetAlignment(CFAlignment* alignment) {
    if (alignment == nullptr) return;
    // With none of the four alignments the host's alignment stays as it is.
    if (Attributes.IsLeftAlign())
        alignment->SetLeftAlign();
    else if (Attributes.IsRightAlign())
        alignment->SetRightAlign();
    else if (Attributes.IsCenterAlign())
        alignment->SetCenter();
    else if (Attributes.IsJustifyAlign())
        alignment->SetJustify(0);
}

void CKQ4PresentationRecord::SendCellFormat(CFText* text, int16_t skipAlignment) {
    if (text == nullptr) return;
    const CKQ4PresentationAttributes& a = Attributes;
    // Named-style cells skip this step: SetStyleInfo already put the entry's alignment into the
    // paragraph style.
    if (!skipAlignment && a.HasAlignment())
        SetAlignment(static_cast<CFAlignment*>(text->GetObject(changekind::kAlignment, nullptr)));
    CFCell* layout = CellLayout(text);
    if (layout == nullptr) return;
    if (a.HaveCellColor()) layout->GetColor()->SetRGBL(a.GetCellColor(), 1);
    CFBorderLine* border = layout->GetBorder();
    SetSide(&border->cLeft, a.GetLeftLineType(), a.GetLeftLineColor());
    SetSide(&border->cRight, a.GetRightLineType(), a.GetRightLineColor());
    SetSide(&border->cBottom, a.GetBottomLineType(), a.GetBottomLineColor());
    SetSide(&border->cTop, a.GetTopLineType(), a.GetTopLineColor());
}

void CKQ4PresentationRecord::SetTagName(CFText* text, uint16_t handle) {
    if (text == nullptr || !IsSentStyle(handle)) return;
    if (CFChangeNode* node = text->GetObject(changekind::kParagraphStyle, nullptr))
        static_cast<CFTag*>(node)->Set(cStyle[handle].cName);
    // The style's number format goes with the cell.
    if (CFCell* layout = CellLayout(text)) layout->SetFormatStyle(cStyle[handle].cName);
}

// Loads the attributes for one cell and, in table mode, sends them to its host text. The three
// paths are no row format (first font only), a named style for the current cell (tag and layout),
// and an ordinary entry (font, alignment and layout). The result is never null, but it points at
// the shared Attributes, which the next lookup overwrites.
CKQ4PresentationAttributes* CKQ4PresentationRecord::SendFormat(CCelsioTableInformation* table,
                                                                CFormatRecord* rowFormat, CCell* cell) {
    CCell* target = cell != nullptr ? cell : (table != nullptr ? table->GetCurrentCell() : nullptr);
    if (table == nullptr || target == nullptr) {
        Attributes.Clear();
        return &Attributes;
    }
    // In merge mode no table or host text is made; the entry is still looked up so the caller gets
    // its currency data.
    const int16_t tableMode = table->IsMerge() ? 0 : 1;
    if (tableMode) {
        // A table of an earlier worksheet ends before this cell.
        const CCell* last = table->GetLastUsedCell();
        if (last != nullptr && last->GetWorksheet() < target->GetWorksheet() && table->GetHostTable() &&
            table->cTableWorksheet != target->GetWorksheet())
            table->EndCelsioTable(cell == nullptr ? 1 : 0);
        // The current cell gets its host text at once, whether or not it has a presentation. A
        // cell passed in gets one only after its entry has been found, further down.
        if (cell == nullptr) {
            if (!table->GetHostTable()) table->StartTable(nullptr);
            table->SendCellToHost(nullptr);
        }
    }
    if (rowFormat == nullptr) {
        Attributes.Clear();
        // Clear must precede this call: it zeroes the font bytes that are loaded here.
        if (tableMode && GetFontString(1)) {
            if (CFText* host = target->GetHostCell())
                SendFontFormat(static_cast<CFFont*>(host->GetObject(changekind::kFont, nullptr)));
        }
        return &Attributes;
    }
    const uint16_t handle =
        rowFormat->GetPresentationFormatHandle(target->GetWorksheet(), target->GetRow(), target->GetColumn());
    // A cell passed in with a handle of 1-16 skips this branch and is sent as an ordinary entry.
    if (handle >= 1 && handle <= kLastStyleHandle && cell == nullptr && tableMode) {
        // A named style: its name, and the cell layout of its entry.
        CFText* host = target->GetHostCell();
        SetTagName(host, handle);
        // The font is not sent here, since the style definition carries it.
        if (GetFormatString(handle)) SendCellFormat(host, 1);
        return &Attributes;
    }
    if (!GetFormatString(handle)) return &Attributes;  // no presentation
    if (!tableMode) return &Attributes;
    if (cell != nullptr) {
        if (!table->GetHostTable()) table->StartTable(cell);
        table->SendCellToHost(cell);
    }
    CFText* host = target->GetHostCell();
    if (host == nullptr) return &Attributes;
    if (GetFontString(0)) SendFontFormat(static_cast<CFFont*>(host->GetObject(changekind::kFont, nullptr)));
    SendCellFormat(host, 0);
    return &Attributes;
}

// Walks the positions after the last used cell in worksheet, row, column order and passes each
// formatted empty cell to SendFormat. The end is exclusive for the current cell, which is sent on
// its own, and inclusive for the range's last cell.
void CKQ4PresentationRecord::SendNoDataFormats(CCelsioTableInformation* table, CFormat* formats,
                                               int16_t toRangeEnd) {
    if (table == nullptr || formats == nullptr || table->IsMerge()) return;
    const CCell* last = table->GetLastUsedCell();
    const CCell* current = table->GetCurrentCell();
    if (last == nullptr) return;
    uint32_t endKey = 0;  // the walk stops before this position
    int16_t inclusive = 0;
    if (toRangeEnd) {
        const CRangeDefinition* range = table->GetRange();
        if (range == nullptr) return;
        const CCell& end = range->LastCell;
        endKey = Position{end.GetWorksheet(), end.GetRow(), end.GetColumn()}.Key();
        inclusive = 1;
    } else {
        if (current == nullptr) return;
        endKey = Position{current->GetWorksheet(), current->GetRow(), current->GetColumn()}.Key();
    }
    Position p{last->GetWorksheet(), last->GetRow(), last->GetColumn()};
    if (!p.Next()) return;
    CCell temp(static_cast<int16_t>(0));
    // Each step moves the position on; rows without a row record are
    // jumped over, so the walk is bounded by the row records.
    for (;;) {
        const uint32_t key = p.Key();
        if (inclusive ? key > endKey : key >= endKey) break;
        // This moves the store's single row record, so a record pointer obtained earlier no longer
        // stands for its old row.
        CFormatRecord* f = formats->SetRecordTo(p.row, p.ws, p.col);
        if (f == nullptr || formats->IsThru()) break;
        if (f->Worksheet() != p.ws || f->Row() != p.row) {
            // The loaded row record is a later row's: go there.
            const Position next{f->Worksheet(), f->Row(), 0};
            // A jump must go forward: a row record at or before this position would make the loop
            // repeat itself forever.
            if (next.Key() <= key) break;
            p = next;
            continue;
        }
        // Columns past the record's count hold no format, so the rest of the row is skipped: with
        // a count of 5, columns 0-4 are visited.
        if (p.col >= f->NumberOfColumns()) {
            if (!p.NextRow()) break;
            continue;
        }
        const uint32_t word = f->GetFormat(p.ws, p.row, p.col, 1);
        if (word >= 256) {
            temp.SetCell(p.ws, p.row, p.col);
            if (table->IsInRange(&temp) && InExtents(table, temp) && CanPlace(table, current, temp)) {
                SendFormat(table, f, &temp);
                temp.SetHostCell(nullptr);  // the host text is the table's
            }
        }
        if (!p.Next()) break;
    }
    // The store's one row record goes back to the current cell, whose
    // number may hold it as its row format.
    if (current != nullptr) formats->SetRecordTo(current->GetRow(), current->GetWorksheet(), current->GetColumn());
}

}  // namespace QP_WORKSHEET_NS
