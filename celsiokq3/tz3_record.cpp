// CTZ3Record: the side file's font table and styles, and its attribute
// rows walked in step with the worksheet's cells.
#include "celsiokq3/tz3_record.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/change.h"
#include "blackbox/style.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/table_info.h"
#include "filtlib/alloc.h"

namespace QP_WORKSHEET_NS {

namespace {

const uint8_t kDefaultStyleName[] = "Celsio Default";
constexpr uint16_t kTypefaceSize = 64;

bool IsEmptyName(const uint8_t* name) { return name == nullptr || name[0] == 0; }

// The text's pending paragraph style; a cell takes the style's number
// format too.
void SetStyleTag(CFText* text, const uint8_t* name) {
    if (CFChangeNode* node = text->GetObject(changekind::kParagraphStyle, nullptr))
        static_cast<CFTag*>(node)->Set(name);
    if (CFCell* layout = CellLayout(text)) layout->SetFormatStyle(name);
}

CFFontDesc::family FamilyOf(uint16_t code) {
    switch (code) {
        case 0: return CFFontDesc::SWISS;
        case 1: return CFFontDesc::ROMAN;
        case 2: return CFFontDesc::MODERN;
        case 3: return CFFontDesc::DECORATIVE;
        default: return CFFontDesc::DONTCARE;
    }
}

void SetSide(CFLine* line, uint8_t kind) {
    if (kind != 0) line->Set(CTZ3Attributes::GetHostLineType(kind), 1);
}

// A formatted empty cell fits the worksheet's table (when its extents
// are known): a cell outside them has no table cell to go to.
bool InExtents(CCelsioTableInformation* table, const CCell& cell) {
    if (!table->HaveDimensions()) return true;
    const DIMENSIONS& d = table->GetDimensions(cell.GetWorksheet());
    // The extents are one past the last used cell: with d.row 10, row 9 fits and row 10 does not.
    return cell.GetRow() < d.row && cell.GetColumn() < d.col;
}

// The family and point-size tables: a word for each font.
const CRecordFields kTZ3Fields[] = {
    {CTZ3Record::kFamily, 2 * CTZ3Record::kFonts},
    {CTZ3Record::kPointSize, 2 * CTZ3Record::kFonts},
};

}  // namespace

// Reads the side file forwards: fonts, style names, style sheet, then the worksheet number and
// first attribute row. Fonts and names have to be in place before RetrieveStyleSheet, which sends
// the host styles built from them. When an attribute row is found, the reader stays on it with its
// first run loaded, and SendFormat goes on from there. With a null file just the default style's
// name is set, and SendFormat sends plain cells.
CTZ3Record::CTZ3Record(CMyFileIO* file, CFBlackBox* bbox)
    : CCelsioRecord(file),
      cWorkSheet(0),
      CurrentFormatRecord(nullptr),
      cCurrentInfoPosition(0),
      cpSideFile(file),
      cbDefaultSent(0) {
    StyleTable[kDefaultStyle].StyleName.Set(kDefaultStyleName);
    SetFieldLengths(kTZ3Fields, sizeof kTZ3Fields / sizeof kTZ3Fields[0]);
    if (!file) return;

    if (SkipToNextRecord(kFontName, kAttributeRow) == kFontName) {
        while (GetRecordType() == kFontName) {
            DoFontName();
            GetNextRecord();
        }
    }
    DoPitch();
    // A missing table stops at the attribute rows, which stay to be read.
    if (SkipToRecord(kFamily, kAttributeRow) == kFamily) {
        DoFamily();
        GetNextRecord();
    }
    if (SkipToRecord(kPointSize, kAttributeRow) == kPointSize) {
        DoPointSize();
        GetNextRecord();
    }
    for (uint16_t t = GetRecordType();; t = GetRecordType()) {
        // The record that ends the loop is not consumed, because RetrieveStyleSheet starts from
        // the current record.
        if (t == kStyleSheet || t == kWorksheet || t == kAttributeRow || t == kEndOfFile) break;
        if (t == kStyleName) GetStyleNames();
        GetNextRecord();
    }
    RetrieveStyleSheet(bbox);

    uint16_t t = SkipToRecord(kWorksheet, kAttributeRow);
    while (t == kWorksheet) {
        // The last worksheet record before the attribute row counts; a number above 255 becomes
        // 255 to fit cWorkSheet.
        cWorkSheet = static_cast<uint8_t>(GetWordFromInformation(0) > 255 ? 255 : GetWordFromInformation(0));
        t = SkipToNextRecord(kWorksheet, kAttributeRow);
    }
    if (t == kAttributeRow) StartRow();
}

CTZ3Record::~CTZ3Record() {
    for (TZ3STYLE& style : StyleTable) {
        delete style.StyleAttributes;
        style.StyleAttributes = nullptr;
    }
    delete CurrentFormatRecord;
    CurrentFormatRecord = nullptr;
    // The side-file stream is this reader's (not a temporary file, which
    // the base deletes).
    if (cpSideFile && !cpSideFile->IsTempFile()) {
        // The base must not look at the stream once it is gone.
        if (GetRecordFile() == cpSideFile) SetRecordFile(nullptr);
        delete cpSideFile;
    }
    cpSideFile = nullptr;
}

// ---- font table and styles -----------------------------------------------------------------

void CTZ3Record::DoFontName() {
    const uint8_t slot = GetByteFromInformation(0);
    // Byte 0 is the font slot and the typeface starts at byte 1; an empty record or a slot outside
    // the table changes nothing.
    if (GetRecordLength() == 0 || slot >= kFonts) return;
    uint8_t name[kTypefaceSize];
    GetStringFromInformation(1, name, sizeof name);
    FontTable[slot].SetTypeface(name, 1);
}

void CTZ3Record::DoPitch() {
    while (GetRecordType() == kPitch) GetNextRecord();
}

void CTZ3Record::DoFamily() {
    for (uint8_t i = 0; i < kFonts; ++i)
        FontTable[i].SetFamily(FamilyOf(GetWordFromInformation(static_cast<uint16_t>(2 * i))));
}

void CTZ3Record::DoPointSize() {
    for (uint8_t i = 0; i < kFonts; ++i) {
        const uint16_t points = GetWordFromInformation(static_cast<uint16_t>(2 * i));
        // 0 (or a size past the unit's range) keeps the default size.
        if (points == 0 || points > 32767) continue;
        // 12 points become 786,432 units; 32,767 is the largest size whose product still fits in
        // signed 32 bits.
        FontTable[i].SetPoints(static_cast<int32_t>(points) * 65536, 1);
    }
}

void CTZ3Record::GetStyleNames() {
    const uint16_t slot = GetWordFromInformation(0);
    if (slot >= kNamedStyles) return;
    // One byte longer than the longest name and zero-filled, so a name of full length still ends
    // in a NUL.
    uint8_t name[kStyleNameLength + 1] = {};
    for (uint16_t i = 0; i < kStyleNameLength && 2 + i < GetRecordLength(); ++i) {
        const uint8_t c = GetByteFromInformation(static_cast<uint16_t>(2 + i));
        if (c == 0) break;
        name[i] = c;
    }
    StyleTable[slot].StyleName.Set(IsEmptyName(name) ? nullptr : name);
}

void CTZ3Record::RetrieveStyleSheet(CFBlackBox* bbox) {
    uint16_t t = GetRecordType();
    while (t != kStyleSheet && t != kWorksheet && t != kAttributeRow && t != kEndOfFile) {
        GetNextRecord();
        t = GetRecordType();
    }
    if (t == kStyleSheet) {
        for (uint8_t i = 0; i < kNamedStyles; ++i) {
            uint8_t bytes[4];
            // Four bytes per style: style 3 reads bytes 12 to 15. They are kept for an unnamed
            // style too, because SendFormatInfo takes colours and borders from them.
            for (uint8_t b = 0; b < 4; ++b) bytes[b] = GetByteFromInformation(static_cast<uint16_t>(4 * i + b));
            delete StyleTable[i].StyleAttributes;
            StyleTable[i].StyleAttributes = QpNew<CTZ3Attributes>(bytes);
            SendStyle(bbox, &StyleTable[i]);
        }
        GetNextRecord();
    }
    SendStyle(bbox, &StyleTable[kDefaultStyle]);
}

void CTZ3Record::SendStyle(CFBlackBox* bbox, TZ3STYLE* style) {
    const uint8_t* name = style->StyleName.Get();
    if (!bbox || IsEmptyName(name)) return;
    CFStyle* def = static_cast<CFStyle*>(bbox->StartStyle(CFBlackBox::PARAGRAPH, name, nullptr));
    if (!def) return;
    const CTZ3Attributes* attributes = style->StyleAttributes;
    // A style without attributes, or with four zero bytes, takes font 0 as it stands.
    if (!attributes || attributes->IsEmpty()) {
        def->cFont = FontTable[0];
    } else {
        ApplyFont(&def->cFont, *attributes);
        if (attributes->IsNegativeRed()) {
            if (CFTableNumbers* numbers = def->GetTableNumericFormat())
                numbers->GetNegativeNumbers()->GetColor()->SetRGBL(255, 1);
        }
    }
    bbox->EndStyle(0, 0);
    // Set once the host has the definition; SendDefaultStyle checks it so that no text names a
    // default style that was not sent.
    if (style == &StyleTable[kDefaultStyle]) cbDefaultSent = 1;
}

// Copies the whole table font first, so the bits below add to its typeface, family and size. A
// first byte of 0x4B gives font 3, bold and double underline; underline kinds 1 and 3 both become
// a single underline.
void CTZ3Record::ApplyFont(CFFont* font, const CTZ3Attributes& attributes) const {
    *font = FontTable[attributes.FontNumber()];
    if (attributes.IsBold()) font->SetBold(1);
    if (attributes.IsItalic()) font->SetItalic(1);
    const uint8_t underline = attributes.IsUnderline();
    if (underline == 2)
        font->SetDblUnderline(1);
    else if (underline != 0)
        font->SetUnderline(1);
    // Colour 0 is the style's own colour.
    if (attributes.FontColor() != 0) font->cColor.SetRGBL(CTZ3Attributes::GetRGBColor(attributes.FontColor(), 0), 1);
}

// A null style selects the default entry. The text stays untagged when there is no side file, when
// the default style was not sent or when the entry has no name.
void CTZ3Record::SendDefaultStyle(TZ3STYLE* style, CFText* text) {
    if (!cpSideFile || !text) return;
    TZ3STYLE* entry = style ? style : &StyleTable[kDefaultStyle];
    if (entry == &StyleTable[kDefaultStyle] && !cbDefaultSent) return;
    const uint8_t* name = entry->StyleName.Get();
    if (IsEmptyName(name)) return;
    SetStyleTag(text, name);
}

// Formats the text from the current run by one of two routes. A named style is tagged by name and
// brings its font with it, and its own attributes then replace the run's for colours and borders.
// Otherwise the run's font bits go into the text's font change. Both routes end at the cell
// layout, if the text has one.
void CTZ3Record::SendFormatInfo(CFText* text) {
    if (!text || !CurrentFormatRecord) return;
    const CTZ3Attributes* attributes = CurrentFormatRecord;
    if (attributes->IsNamedStyle()) {
        TZ3STYLE* style = &StyleTable[attributes->GetStyleNumber()];
        const uint8_t* name = style->StyleName.Get();
        if (!IsEmptyName(name)) SetStyleTag(text, name);
        attributes = style->StyleAttributes;
        if (!attributes) return;
    } else if (CFChangeNode* node = text->GetObject(changekind::kFont, nullptr)) {
        ApplyFont(static_cast<CFFont*>(node), *attributes);
    }
    if (!attributes->IsTableFormat()) return;
    CFCell* layout = CellLayout(text);
    if (!layout) return;
    if (attributes->IsTableColors())
        layout->GetColor()->SetRGBL(
            CTZ3Attributes::GetRGBColor(attributes->BackgroundColor(), attributes->BackgroundShade()), 1);
    CFBorderLine* border = layout->GetBorder();
    SetSide(&border->cLeft, attributes->LeftLineType());
    SetSide(&border->cRight, attributes->RightLineType());
    SetSide(&border->cBottom, attributes->BottomLineType());
    SetSide(&border->cTop, attributes->TopLineType());
}

// ---- attribute rows --------------------------------------------------------------------------

int16_t CTZ3Record::IsDoneWithTZ3() const {
    return !cpSideFile || !CurrentFormatRecord || GetRecordType() == kEndOfFile ? 1 : 0;
}

void CTZ3Record::StartRow() {
    if (!CurrentFormatRecord) CurrentFormatRecord = QpNew<CTZ3Attributes>();
    if (!CurrentFormatRecord) return;
    CurrentFormatRecord->StartNewRecord(GetRecordInformation(), GetRecordLength());
    // StartNewRecord took the run at payload bytes 4 to 8, so the next one begins at 9.
    cCurrentInfoPosition = CTZ3Attributes::kFirstRun + CTZ3Attributes::kRunSize;
}

int16_t CTZ3Record::NextRun() {
    CTZ3Attributes* row = CurrentFormatRecord;
    // A run has to lie whole within the record. With a payload of 14 bytes the run at 9 is taken,
    // and the next call, at 14, ends the row.
    if (cCurrentInfoPosition + CTZ3Attributes::kRunSize > GetRecordLength()) {
        row->EndRow();
        return 0;
    }
    row->StartNewColumns(GetRecordInformation() + cCurrentInfoPosition);
    cCurrentInfoPosition = static_cast<uint16_t>(cCurrentInfoPosition + CTZ3Attributes::kRunSize);
    return row->IsRowDone() ? 0 : 1;
}

// Moves to the next attribute row and keeps cWorkSheet in step with the worksheet records passed
// on the way. When no row follows, the old one stays in CurrentFormatRecord, so the result has to
// be tested.
int16_t CTZ3Record::GetRecord() {
    uint16_t t = SkipToNextRecord(kWorksheet, kAttributeRow);
    while (t == kWorksheet) {
        cWorkSheet = static_cast<uint8_t>(GetWordFromInformation(0) > 255 ? 255 : GetWordFromInformation(0));
        t = SkipToNextRecord(kWorksheet, kAttributeRow);
    }
    if (t != kAttributeRow) return 0;
    StartRow();
    return CurrentFormatRecord ? 1 : 0;
}

// A temporary cell is handed over by pointer; the data cell is the table's current cell, which
// null stands for.
CFText* CTZ3Record::HostText(CCelsioTableInformation* table, CCell* cell, int16_t temporary) {
    if (temporary) {
        if (!table->GetHostTable()) table->StartTable(cell);
        return table->SendCellToHost(cell);
    }
    if (!table->IsMerge() && !table->GetHostTable()) table->StartTable(nullptr);
    return table->SendCellToHost(nullptr);
}

int16_t CTZ3Record::SendPlainCell(CCelsioTableInformation* table, CCell* cell) {
    CFText* host = HostText(table, cell, 0);
    if (!host) return 0;
    SendDefaultStyle(nullptr, host);
    return 1;
}

void CTZ3Record::SendEmptyCell(CCelsioTableInformation* table, uint8_t worksheet, uint16_t rowNumber,
                               uint8_t column) {
    CTZ3Attributes* row = CurrentFormatRecord;
    CCell temp(static_cast<int16_t>(0));
    temp.SetCell(worksheet, rowNumber, column);
    if (!table->IsInRange(&temp) || !InExtents(table, temp)) return;
    CFText* host = HostText(table, &temp, 1);
    if (!host) return;
    if (row->NeedPageBreak() && table->GetHostTable()) {
        // The flag is dropped with the first cell that carries the break, so a row breaks the page
        // once.
        temp.SendPageBreak();
        row->TurnOffPageBreak();
    }
    SendFormatInfo(host);
    temp.SetHostCell(nullptr);  // the host text is the table's
}

// Walks the row up to the data cell. In table mode, with formatted runs over columns 0-2 and 3-5
// and data in column 4, columns 0 to 3 go out as empty cells, column 4 gets the second run's
// format and the walk rests on 5 for the row's next cell. A result of 0 makes SendFormat send the
// cell plain.
int16_t CTZ3Record::SendColumns(CCelsioTableInformation* table, CCell* cell) {
    CTZ3Attributes* row = CurrentFormatRecord;
    const uint8_t target = cell->GetColumn();
    int16_t sent = 0;
    while (!row->IsRowDone() && row->GetColumnCurrent() <= target) {
        if (row->NeedNewColumns()) {
            // The call may end the row instead of loading a run, so the loop condition is tested
            // again before a column is used.
            NextRun();
            continue;
        }
        const uint8_t column = row->GetColumnCurrent();
        if (column != target) {
            // Formatted empty cells left of the data cell (not in merge
            // data); an empty run is passed whole, up to the cell.
            if (row->IsEmpty() || table->IsMerge()) {
                // With the cell in column 5, an empty run over 0-9 jumps straight to 5, while one
                // over 0-3 jumps to 4, where the next run is due.
                if (row->cFinishWide > target)
                    row->cColumnCurrent = target;  // the run holds the cell
                else
                    row->SkipToColumnRecord();
                continue;
            }
            SendEmptyCell(table, cell->GetWorksheet(), cell->GetRow(), column);
            row->GoToNextCell();
            continue;
        }
        if (table->IsInRange(cell)) {
            if (CFText* host = HostText(table, cell, 0)) {
                if (row->NeedPageBreak() && table->GetHostTable()) {
                    cell->SendPageBreak();
                    row->TurnOffPageBreak();
                }
                if (row->IsEmpty())
                    SendDefaultStyle(nullptr, host);
                else
                    SendFormatInfo(host);
                sent = 1;
            }
        }
        // Steps on even when the cell gave no host text, so the walk does not meet this column
        // again.
        row->GoToNextCell();
        break;
    }
    return sent;
}

// Finishes a row that lies before the cell, first fetching the next row if the current one is
// done. A row level with the cell or after it is left untouched, and the loop in SendFormat then
// decides what to do with it.
void CTZ3Record::SendRestOfRow(CCelsioTableInformation* table, CCell* cell) {
    if (!CurrentFormatRecord || CurrentFormatRecord->NeedNewRecord() || GetRecordType() != kAttributeRow) {
        if (!GetRecord()) return;
    }
    CTZ3Attributes* row = CurrentFormatRecord;
    const uint8_t ws = cell->GetWorksheet();
    // The worksheet is compared before the row: row 2 of worksheet 1 comes after row 500 of
    // worksheet 0.
    if (cWorkSheet > ws || (cWorkSheet == ws && row->GetRow() >= cell->GetRow())) return;
    while (!row->IsRowDone()) {
        if (row->NeedNewColumns()) {
            NextRun();
            continue;
        }
        if (row->IsEmpty() || table->IsMerge()) {
            row->SkipToColumnRecord();
            continue;
        }
        SendEmptyCell(table, cWorkSheet, row->GetRow(), row->GetColumnCurrent());
        row->GoToNextCell();
    }
}

// Formats the table's current cell and brings the side file up to it. The walk does not go back,
// so cells have to come in ascending worksheet, row and column order to meet their runs. With the
// side file at row 3 and the cell in row 5, the formatted columns left in rows 3 and 4 go out
// first as empty cells, then row 5 is walked.
int16_t CTZ3Record::SendFormat(CCelsioTableInformation* table) {
    if (!table) return 0;
    CCell* cell = table->GetCurrentCell();
    if (!cell || !table->IsInRange(cell)) return 0;
    if (!cpSideFile) return SendPlainCell(table, cell);
    const uint8_t ws = cell->GetWorksheet();
    const uint16_t rowNumber = cell->GetRow();
    while (!IsDoneWithTZ3()) {
        CTZ3Attributes* row = CurrentFormatRecord;
        // The side file is ahead: its row is kept for a later cell, and this one goes out plain.
        if (cWorkSheet > ws || (cWorkSheet == ws && row->GetRow() > rowNumber)) break;
        if (cWorkSheet == ws && row->GetRow() == rowNumber && GetRecordType() == kAttributeRow) {
            if (!row->IsRowDone() && SendColumns(table, cell)) return 1;
            break;
        }
        SendRestOfRow(table, cell);
    }
    return SendPlainCell(table, cell);
}

}  // namespace QP_WORKSHEET_NS
