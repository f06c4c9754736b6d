// Text items at the position on import: the stream makes the empty item
// (CFText::Get), the action fills it through its class's setters and the
// stream sends it (CFText::Send(item, MARK_STARTANDEND)), which deletes it.
// The footnote action sets the note information of a footnote stream.
#include "blackbox/black_box.h"
#include "blackbox/footnote.h"
#include "blackbox/power_field.h"
#include "blackbox/text.h"
#include "blackbox/text_items.h"
#include "tests/testfilter/table_actions.h"
#include "tests/testfilter/table_script.h"

namespace tf {

namespace {

// Only five parts are named here. kItemOutline reaches OUTLINE_NUMBER through the default, as does
// a part outside the list, which Fill then leaves untouched.
token_type TokenOf(int32_t part) {
    switch (part) {
    case kItemPageNumber: return PAGE_NUMBER;
    case kItemField: return POWER_FIELD;
    case kItemDocVariable: return DOC_VARIABLE;
    case kItemDde: return DDE_MARK;
    case kItemUnicode: return UNICODE_CHAR;
    default: return OUTLINE_NUMBER;
    }
}

// Each case casts the item to the class its part calls for. When the cast fails nothing is set,
// and ItemAction still sends the item as the stream made it.
void Fill(CFChange* item, const Action& a) {
    switch (a.args[0]) {
    case kItemPageNumber:
        if (auto* number = dynamic_cast<CFPAGENUMBER*>(item)) {
            // args[1] packs four values: bits 0-7 the style, 8-11 the high placement, 12-15 the
            // low one, bit 16 option 4. So 0x10002 gives style 2, both placements 0 and option 4
            // set.
            number->cNumberStyle = static_cast<uint16_t>(a.args[1] & 0xFF);
            number->cPlacementHigh = static_cast<uint16_t>((a.args[1] >> 8) & 0xF);
            number->cPlacementLow = static_cast<uint16_t>((a.args[1] >> 12) & 0xF);
            number->cbOption4 = static_cast<int16_t>((a.args[1] >> 16) & 1);
            number->cNumberBase = static_cast<uint16_t>(a.args[2]);
            number->cNumberValue = static_cast<uint16_t>(a.args[3]);
            number->SETLEADINGTEXT(a.text);
            number->SETTRAILINGTEXT(a.text2);
        }
        break;
    case kItemField:
        if (auto* field = dynamic_cast<CFPOWERFIELD*>(item)) {
            field->SetFieldType(static_cast<uint16_t>(a.args[1]));
            // A date format of 0 means none was given, so the setter is not called; likewise a
            // null formula is skipped.
            if (a.args[2]) field->SetDateFormat(static_cast<uint8_t>(a.args[2]));
            if (a.text) field->SETFORMULA(a.text);
        }
        break;
    case kItemDocVariable:
        if (auto* variable = dynamic_cast<CFDOCVARIABLE*>(item)) {
            variable->SetVariableType(static_cast<uint16_t>(a.args[1]));
            variable->SETFIELDNAME(a.text);
        }
        break;
    case kItemDde:
        if (auto* dde = dynamic_cast<CFDDEMARK*>(item)) {
            dde->SETAPPNAME(a.text);
            dde->SETTOPICNAME(a.text2);
            dde->SETITEMNAME(a.text3);
        }
        break;
    case kItemUnicode:
        if (auto* unicode = dynamic_cast<CFUNICODE*>(item)) unicode->SetCharacter(static_cast<uint16_t>(a.args[1]));
        break;
    case kItemOutline:
        if (auto* outline = dynamic_cast<CFOUTLINENUMBER*>(item)) {
            outline->SetOutlineKind(static_cast<uint16_t>(a.args[1]));
            // Level 0 is a real value and is set; a negative number stands for no level.
            if (a.args[2] >= 0) outline->SetOutlineLevel(static_cast<uint16_t>(a.args[2]));
        }
        break;
    default:
        break;
    }
}

}  // namespace

// True says only that the op belongs here, even when there was no stream, item or note to work on.
// False is kept for ops other than Footnote and Item.
bool ItemAction(CFBlackBox* bb, CFText* stream, const Action& a) {
    if (a.op == Op::Footnote) {
        CFText* current = bb->GetCurrentTextStream();
        // The note hangs on the black box's current stream, so the stream parameter is not used
        // and may be null for this op.
        auto* note = current ? dynamic_cast<CFFOOTNOTE*>(current->cpLocalLayout) : nullptr;
        if (note) note->SetNotePlacement(static_cast<uint16_t>(a.args[1]));
        return true;
    }
    if (a.op != Op::Item) return false;
    if (!stream) return true;
    CFChange* item = stream->Get(TokenOf(a.args[0]));
    if (!item) return true;
    Fill(item, a);
    // Filling has to be finished by now, and item must not be used after this call.
    stream->Send(item, CFText::MARK_STARTANDEND);
    return true;
}

}  // namespace tf
