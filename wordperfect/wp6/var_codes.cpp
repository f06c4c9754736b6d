// The 6.x variable-length codes: ProcessVarCode's dispatch by group and
// subgroup, the end-of-line group, the tab group and the character codes.
// Data offsets count from the first byte after the size word: 0 the flags
// byte, then (with bit 7) the packet-ID list, then the non-deletable size
// and data.
#include "wordperfect/wp6/var_codes.h"

#include "blackbox/alignment.h"
#include "blackbox/indent.h"
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/data_view.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp6/boxes.h"
#include "wordperfect/wp6/columns.h"
#include "wordperfect/wp6/format_import.h"
#include "wordperfect/wp6/marks.h"
#include "wordperfect/wp6/style_import.h"
#include "wordperfect/language_codes.h"
#include "wordperfect/wp6/table_import.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_font_codes.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_paragraph.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_style.h"
#include "wordperfect/wp_units.h"

namespace {

// Upper bound of the item walk in ImportEOLItems. It shares its value with kLineBreakItem, so the
// line-break item is the highest byte the walk accepts.
constexpr uint8_t kLastEOLItem = 0x8D;
constexpr uint8_t kEndOfItems = 0x8A;
constexpr uint8_t kLineBreakItem = 0x8D;
// With shorter data ImportTabGroup reads no position and passes 0 on.
constexpr uint16_t kTabPositionMinLength = 12;

void SetParagraphCodeMet(CWPState* state) {
    if (state != nullptr) state->cbParagraphStart = 1;
}

// Inside a paragraph style's definition the end-of-line codes write into
// its bullet text.
bool TargetsBulletText(const CWPState* state) {
    // A true result implies that the state and its current style are both non-null. AddToTarget
    // and ImportEOLItems rely on this when they use state->cpCurrentStyle unchecked.
    const CWPStyle* style = state ? state->cpCurrentStyle : nullptr;
    return style != nullptr && style->cStyleType == kStyleTypeParagraph &&
           state->cReaderState == kReaderStyleDefinition;
}

void AddToTarget(CWPState* state, CWPVarCode* code, uint8_t c) {
    if (TargetsBulletText(state))
        AddBulletText(c, state->cpCurrentStyle);
    else if (code->cpText != nullptr)
        code->cpText->Add(&c, 1);
}

// A line-break item among the code's items takes the place of the paragraph end: EndParagraph runs
// when ImportEOLItems returns 0. The paragraph-start flag is set either way.
void EndParagraphAt(CWPState* state, CWPVarCode* code) {
    if (!ImportEOLItems(code)) {
        CWPStyle* style = state ? state->cpCurrentStyle : nullptr;
        EndParagraph(code, TargetsBulletText(state) && style ? style->cpBulletText : nullptr);
    }
    SetParagraphCodeMet(state);
}

// Returns the code-string bytes consumed beyond the code itself. The column-break, hard-page and
// table-cell branches can make this non-zero; the others leave it 0.
int32_t ImportEOLGroup(CWPVarCode* code) {
    CWPState* state = WPState();
    int32_t consumed = 0;
    switch (code->cSubfunction) {
    case 1: case 20:
        AddToTarget(state, code, ' ');
        break;
    case 2: case 3: case 21: case 22:
        // The space stands in for the line end when no column break was made, so that the words on
        // either side stay apart.
        if (!ColumnBreakAt(code, 1, &consumed)) AddToTarget(state, code, ' ');
        break;
    case 4: case 23:
        EndParagraphAt(state, code);
        break;
    case 5: case 6: case 24: case 25:
        // The result is ignored here, unlike in the cases above: the paragraph ends whether or not
        // a column break was made. The break comes first.
        ColumnBreakAt(code, 0, &consumed);
        EndParagraphAt(state, code);
        break;
    case 7: case 8:
        ColumnBreakAt(code, 0, &consumed);
        break;
    case 9: case 28:
        consumed = ImportHardPage(code, nullptr);
        break;
    case 10: case 11: case 12: case 13: case 14: case 15: case 16:
        // Set ahead of the call because ImportTableCellCode also reads the cell's text, which must
        // find the flag already set.
        SetParagraphCodeMet(state);
        consumed = ImportTableCellCode(code);
        break;
    case 17: case 18:
        ImportTableEndCode(code);
        break;
    case 19:
        SetParagraphCodeMet(state);
        break;
    case 27:
        if (state != nullptr && state->cColumns) state->cColumns->cbDefinitionSeen = 1;
        break;
    default:
        break;
    }
    return consumed;
}

// The width of the current text column, less its margins, in host units.
int32_t ColumnWidth(const CWPState* state) {
    if (state == nullptr) return 0;
    if (const CWPColumns* columns = ColumnsOn()) {
        const uint16_t left = columns->ColumnLeft();
        const uint16_t right = columns->ColumnRight();
        // The comparison guards the unsigned cast: left 1200 and right 1000 would otherwise wrap
        // to 65336 instead of giving no width.
        return right > left ? static_cast<int32_t>(TwipsToHost(static_cast<uint16_t>(right - left))) : 0;
    }
    const CWPPage* page = state->cPage.Get();
    if (page == nullptr) return 0;
    // Worked out in signed 32 bits, so margins wider than the page give a negative value that the
    // next line turns into 0. A width of 12240 with margins of 1440 each leaves 9360.
    const int32_t width = static_cast<int32_t>(page->cWidth) - page->cLeftMargin - page->cRightMargin;
    return width > 0 ? static_cast<int32_t>(TwipsToHost(static_cast<uint16_t>(width))) : 0;
}

void ImportTabGroup(CWPVarCode* code) {
    uint16_t position = 0;
    // Offset 3 lies past the flags byte and the two-byte size.
    if (code->cDataLength >= kTabPositionMinLength) CodeDataView(code).Word(3, &position);
    if (code->cSubfunction == 0x30 || code->cSubfunction == 0x38)
        ImportIndent(code, position);
    else
        ImportTab(code, code->cSubfunction, position);
}

void ImportJustification6(CWPVarCode* code) {
    uint8_t mode = 0;
    if (code->cpText == nullptr || !CodeDataView(code).Byte(3, &mode)) return;
    ImportJustificationMode(code->cpText, mode);
}

}  // namespace

uint32_t EOLItemLength(const CWPDataView& items, uint32_t at) {
    uint8_t b = 0;
    if (!items.Byte(at, &b)) return 0;
    switch (b) {
    case 0x80: case 0x88: return 5;
    case 0x81: {
        uint16_t n = 0;
        // The word is the item's whole length, counted from the 0x81 byte: a value of 7 moves the
        // walk 7 bytes on. A value of 0, or a word cut off by the end of the data, ends the walk.
        return items.Word(at + 1, &n) ? n : 0;
    }
    case 0x82: case 0x83: case 0x85: return 4;
    case 0x84: return 9;
    case 0x86: case 0x89: return 10;
    case 0x87: return 6;
    case 0x8B: case 0x8C: return 3;
    case kLineBreakItem: return 1;
    default: return 0;
    }
}

void ImportJustificationMode(CFText* text, uint8_t mode) {
    if (text == nullptr) return;
    text->Send();
    SetJustificationMode(static_cast<CFAlignment*>(text->GetObject(changekind::kAlignment, nullptr)), mode);
}

void SetJustificationMode(CFAlignment* alignment, uint8_t mode) {
    if (alignment == nullptr) return;
    switch (mode) {
    case 1: case 4: alignment->Set(CFAlignment::JUSTIFY); break;
    case 2: alignment->Set(CFAlignment::CENTER); break;
    case 3: alignment->Set(CFAlignment::RIGHT); break;
    // Mode 0 lands here too, so it goes back to the style's alignment and does not set LEFT.
    default: alignment->SetRevertToStyle(1); break;
    }
}

int16_t ImportEOLItems(CWPVarCode* code) {
    const CWPDataView d = CodeDataView(code);
    uint8_t flags = 0, ids = 0;
    if (!d.Byte(0, &flags)) return 0;
    uint32_t at = 1;
    if (flags & 0x80) {
        if (!d.Byte(1, &ids)) return 0;
        // Skips the flags byte, the count byte and two bytes per packet ID: with 3 IDs the size
        // word is at offset 8. Without the list it is at offset 1.
        at = 2 + 2u * ids;
    }
    uint16_t size = 0, skip = 0;
    if (!d.Word(at, &size) || !d.Word(at + 2, &skip)) return 0;
    // The size covers the skip word, the skipped bytes and the items. Without this check the
    // unsigned subtraction for the span would wrap. A size of 12 with a skip of 4 leaves a span of
    // 6.
    if (static_cast<uint32_t>(skip) + 2 > size) return 0;
    // The items: what the non-deletable size leaves after the skipped bytes.
    const CWPDataView walk = d.From(at + 4 + skip);
    const uint32_t span = size - skip - 2u;
    int16_t lineBreak = 0;
    uint32_t i = 0;
    while (i < span) {
        uint8_t b = 0;
        // The span comes from the code's own size field and may exceed the data present; the
        // failed Byte read ends the walk then.
        if (!walk.Byte(i, &b) || b < 0x80 || b > kLastEOLItem || b == kEndOfItems) break;
        const uint32_t length = EOLItemLength(walk, i);
        // A zero length would leave i where it is and the loop would not end.
        if (length == 0) break;
        if (b == kLineBreakItem) {
            CWPState* state = WPState();
            if (TargetsBulletText(state))
                AddBulletText(LINE_BREAK, state->cpCurrentStyle);
            else if (code->cpText != nullptr) {
                const uint8_t item = LINE_BREAK;
                code->cpText->Add(&item, 1);
            }
            // Set even when there was neither bullet text nor a text to write to, so
            // EndParagraphAt still leaves out the paragraph end.
            lineBreak = 1;
        }
        i += length;
    }
    return lineBreak;
}

void ImportTab(CWPVarCode* code, uint8_t sub, uint16_t position) {
    CFText* text = code->cpText;
    if (text == nullptr) return;
    CWPState* state = WPState();
    text->Send();
    const int32_t host = HostFromWP(position);
    const int32_t base = ImportColumnLeft(state);
    // Tab positions are kept relative to the column's left edge: host 1440 with base 720 gives
    // 720, and a position left of the base gives 0.
    int32_t at = base < host ? host - base : 0;
    // Leading tabs take the position in WP units as read, not the column-relative value. The -1
    // contrasts with the 1 that ImportIndent passes.
    if (sub <= 0x07) {
        ImportLeadingTabs(code, position, -1);
        return;
    }
    CFTab::alignStyle alignment = CFTab::LEFT;
    if (sub >= 0x40 && sub <= 0x57)
        alignment = CFTab::CENTER;
    else if ((sub >= 0x80 && sub <= 0x87) || (sub >= 0x90 && sub <= 0x97))
        alignment = CFTab::RIGHT;
    else if (sub >= 0xD0 && sub <= 0xD7)
        alignment = CFTab::NUMERIC;
    // Tested before the leader bit and the column positions, so an odd subgroup drops alignment,
    // leader and position alike: 0x43 gives a plain TAB, while 0x42 gives a centred tab with a dot
    // leader.
    if (sub & 1) {
        const uint8_t tab = TAB;
        text->Add(&tab, 1);
        return;
    }
    const CFTab::leaderStyle leader = (sub & 0x02) ? CFTab::DOT : CFTab::NONE;
    // The column's middle replaces the position from the code. Subgroups 0x50-0x57 are centred as
    // well but keep their own position, as 0x90-0x97 do among the right-aligned ones.
    if (sub >= 0x40 && sub <= 0x47) at = ColumnWidth(state) / 2;
    if (sub >= 0x80 && sub <= 0x87) at = ColumnWidth(state);
    AddTabAt(code, at, alignment, leader);
}

void ImportIndent(CWPVarCode* code, uint16_t position) {
    CFText* text = code->cpText;
    if (text == nullptr) return;
    text->Send();
    if (CFIndent* indent = TextIndent(text)) {
        const int32_t host = HostFromWP(position);
        const int32_t base = ImportColumnLeft(WPState());
        // Before the base the indent is 0, as a tab there is.
        indent->SetVal(&indent->cRest, base < host ? host - base : 0, CFIndent::CHANGE_REST);
    }
    // Runs even when the text has no indent object to change.
    ImportLeadingTabs(code, 0, 1);
}

// Returns the code-string bytes consumed beyond the code. It is 0 when there is no code or state,
// when a read fails, and for the groups that do not return a handler's count.
int32_t ProcessVarCode(CWPVarCode* code, int32_t, uint32_t, int16_t readHeader) {
    if (code == nullptr) return 0;
    CWPState* state = WPState();
    if (state == nullptr) return 0;
    // With readHeader 0 the caller must have filled in the header already, since the dispatch
    // below uses cCode and cSubfunction.
    if (readHeader && !ReadVarHeader(code)) return 0;
    if (!code->ReadData()) return 0;
    const uint8_t sub = code->cSubfunction;
    // Sees each code whose data was read, before its group is handled and also for groups that the
    // switch drops.
    ImportNotesAndMarks(code);
    switch (code->cCode) {
    case 0xD0:
        return ImportEOLGroup(code);
    case 0xD1:
        if (sub <= 1) ImportTopBottomMargin(code);
        if (sub == 16) ImportPageBorder(code);
        break;
    case 0xD2:
        if (sub <= 1) ImportLeftRightMargin(code);
        if (sub == 2) return ImportColumnDefCode(code);
        break;
    case 0xD3:
        if (sub == 4) ImportTabSet6(code);
        if (sub == 5) ImportJustification6(code);
        if (sub >= 11 && sub <= 13) ImportParagraphIndent(code);
        if (sub == 15) ImportParagraphBorder(code);
        break;
    case 0xD4:
        if (sub == 2) ImportUnderlineModeAt(code, 3);
        if (sub == 24) ImportTextColor(code);
        if (sub == 28) ImportLanguageAt(code, 3);
        if (sub == 42) return ImportTableDefinitionCode(code);
        if (sub == 44) ImportTableColumnCode(code);
        break;
    case 0xDD:
        ImportStyleCode(code);
        break;
    case 0xDF:
        if (sub <= 2) ImportBox(code);
        break;
    case 0xE0:
        ImportTabGroup(code);
        break;
    default:
        // The other groups are read and dropped.
        break;
    }
    return 0;
}
