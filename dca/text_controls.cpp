// Other text controls: IEG, SCG, alignments, auto-outline, BFT, required
// space, superscript and subscript.
#include "blackbox/alignment.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/text.h"
#include "dca/control_params.h"
#include "dca/controls.h"
#include "dca/messages.h"
#include "dca/parser.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/styles.h"
#include "filtlib/char_set.h"

namespace {

using dcaparams::Param;
using dcaparams::ReadTriplets;

// Gives null without a text and passes on a null from GetObject, so callers test the result before
// casting it to real use.
CFChangeNode* Change(uint32_t kind) {
    CFText* text = gpDCAState->GetText();
    return text ? text->GetObject(kind, nullptr) : nullptr;
}

}  // namespace

int16_t ReadIEG(uint16_t* controlLen) {
    // The three bytes wanted are a page, high byte first, and a code: 01 and 51 hex make page 337.
    if (*controlLen < 3) {
        AssertFailed("ControlLen>=3", "dca_ieg", __LINE__);
        return 4;
    }
    const int16_t hi = Param(controlLen);
    const int16_t lo = Param(controlLen);
    const int16_t ch = Param(controlLen);
    if (hi == -1 || lo == -1 || ch == -1) return 4;
    const int16_t page = static_cast<int16_t>(hi << 8 | lo);
    bool missing = false;
    const uint16_t host = DCAToHost(gpCodeSet, page, static_cast<uint8_t>(ch), &missing);
    // The state gets the code as it stood in the stream, not the converted character.
    gpDCAState->SetPendingControl(static_cast<uint8_t>(ch), 1);
    if (CFText* text = gpDCAState->GetText()) {
        // A conversion to 0 still puts a character in the text, '*', so the reader sees that
        // something stood there.
        const uint8_t byte = static_cast<uint8_t>(host ? host : '*');
        text->Add(&byte, 1);
        text->Send();
    }
    return 0;
}

int16_t ReadSCG(uint16_t* controlLen) {
    // The state is changed only after a full read; a failed one returns 4 and leaves the local
    // CGCSGID as it was.
    CDCACGCSGID id(337, 256);
    if (id.Read(gpInStream, controlLen) != 0) return 4;
    gpDCAState->SetCGCSGID(LOCAL, id);
    return 0;
}

int16_t ReadTextAlignment(uint16_t* controlLen, uint16_t* remaining) {
    if (*controlLen == 0) return 4;
    int16_t value = Param(controlLen);
    // Any value outside 0 to 2, a failed read's -1 included, counts as 0, left alignment.
    if (value < 0 || value > 2) value = 0;
    CFAlignment* alignment = static_cast<CFAlignment*>(Change(changekind::kAlignment));
    if (alignment == nullptr) return 16;
    CDCAState* s = gpDCAState;
    switch (value) {
    case 1:
        alignment->Set(CFAlignment::CENTER);
        s->cAlignmentCode = 2048;
        break;
    case 2:
        alignment->Set(CFAlignment::RIGHT);
        s->cAlignmentCode = 1024;
        break;
    default:
        alignment->Set(CFAlignment::LEFT);
        s->cAlignmentCode = 512;
        // Left alignment returns here, so spaces after it stay in the stream as text and the
        // unread length stays in *controlLen.
        return 0;
    }
    // The spaces after a centre or right alignment, within the text unit:
    // the skip first steps over what the control left unread.
    gpInStream->Skip(*controlLen);
    *controlLen = 0;
    // Each space taken is also counted off the text unit: with 5 bytes remaining and three spaces
    // next, 2 remain. Testing *remaining first keeps the peek inside the unit.
    while (*remaining > 0 && gpInStream->PeekByte() == 0x40) {
        gpInStream->GetByte();
        --*remaining;
    }
    return 0;
}

int16_t ReadLineAlignment(uint16_t* controlLen) {
    int16_t type = Param(controlLen);
    // The second byte is read to move past it; its value has no effect.
    Param(controlLen);
    if (type < 0 || type >= 6) type = 0;
    CDCAState* s = gpDCAState;
    static const uint16_t kModes[] = {0, 1, 2, 4, 8, 16};
    // Type 0 keeps the alignment code already in force. Others index the table, so type 3 stores
    // 4.
    if (type >= 1) s->cAlignmentCode = kModes[type];
    if (type == 3) {
        // Only type 3 acts on the text. Held white space is emptied and an open paragraph ended
        // before the centring below, so that the centring comes after them.
        s->EmptyWhiteSpace();
        if (s->InWhiteSpaceMode() && !(s->cLineFlags & lineflag::kFirstLine)) {
            ParagraphEnd(0);
            if (CFText* text = s->GetText()) text->Send();
        }
        s->cbLineEnd = 1;
        if (CFAlignment* alignment = static_cast<CFAlignment*>(Change(changekind::kAlignment)))
            alignment->Set(CFAlignment::CENTER);
    }
    return 0;
}

int16_t ReadAutoOutline(uint16_t* controlLen) {
    if (*controlLen == 0) return 16;
    // The callback accepts each triplet without using it; the call only consumes them and reports
    // a malformed one.
    const int16_t read = ReadTriplets(controlLen, [](int16_t, uint16_t*) -> int16_t { return 0; });
    if (read != 0) return read;
    ApplyParagraphStyle();
    CFChangeNode* indent = Change(changekind::kIndent);
    if (indent == nullptr) return 16;
    // Set after the paragraph style has been applied, and only when an indent object exists;
    // otherwise the result is 16.
    indent->SetRevertToStyle(1);
    if (gpVersion != nullptr && gpVersion->IsDW()) gpDCAState->cBFT.cDocType = 2;
    return 0;
}

int16_t ReadBFT(uint16_t* remaining, uint16_t* controlLen) {
    const bool rft = gpVersion != nullptr && gpVersion->IsRFT();
    // RFT wants exactly two bytes, other versions take none to two. Execution goes on after the
    // message, so the code below copes with other lengths.
    if (!((rft && *controlLen == 2) || (!rft && *controlLen <= 2)))
        AssertFailed("(RFT&&(2==Len))||((pState->GetVersion()->IsDW())&&(2>=Len))", "dca_bft", __LINE__);
    if (rft && *controlLen < 2) return 4;
    if (*controlLen > 0) {
        const int16_t type = Param(controlLen);
        if (type != 0 && type != 1) AssertFailed("(NoParaEnd==Type)||(ParaEnd==Type)", "dca_bft", __LINE__);
        if (*controlLen > 0) {
            const int16_t doc = Param(controlLen);
            if (doc >= 0 && doc <= 7) {
                gpDCAState->cBFT.cDocType = static_cast<uint16_t>(doc);
            } else {
                AssertFailed("HelpDoc>=Type", "dca_bft", __LINE__);
                gpDCAState->cBFT.cDocType = 0;
            }
        }
        if (*controlLen != 0) {
            AssertFailed("0==Len", "dca_bft", __LINE__);
            gpInStream->Skip(*controlLen);
            *controlLen = 0;
        }
    }
    const int16_t skipped = SkipToControl(remaining, 54);
    // The type read above holds only while SkipToControl runs, then goes back to 0 whatever that
    // call returned.
    gpDCAState->cBFT.cDocType = 0;
    return skipped;
}

int16_t ReadEndBFT(uint16_t* controlLen) {
    const bool rft = gpVersion != nullptr && gpVersion->IsRFT();
    if (rft && *controlLen > 1) return 16;
    int16_t doc = *controlLen > 0 ? Param(controlLen) : -1;
    if (doc > 7) doc = 0;
    CDCABFT& bft = gpDCAState->cBFT;
    // In RFT the type is cleared only by an end control naming the same type; a missing byte gives
    // -1, which matches none of 0 to 7. Other versions clear it regardless.
    if (!rft || doc == static_cast<int16_t>(bft.cDocType)) bft.cDocType = 0;
    return 0;
}

int16_t RequiredSpace() {
    if (CFText* text = gpDCAState->GetText()) {
        const uint8_t noBreakSpace = NO_BREAK_SPACE;
        text->Add(&noBreakSpace, 1);
    }
    return 0;
}

namespace {

int16_t Script(CFFontAttributes::attributes mine, CFFontAttributes::attributes other) {
    CFFont* font = static_cast<CFFont*>(Change(changekind::kFont));
    if (font == nullptr) return 16;
    // The opposite attribute is switched off instead of this one being switched on: Superscript()
    // during subscript returns to the normal line, and a second call raises the text.
    if (font->cAttrOn & other) font->Set(other, 0, 1);
    else font->Set(mine, 1, 1);
    return 0;
}

}  // namespace

int16_t Superscript() { return Script(CFFontAttributes::SUPERSCRIPT, CFFontAttributes::SUBSCRIPT); }
int16_t Subscript() { return Script(CFFontAttributes::SUBSCRIPT, CFFontAttributes::SUPERSCRIPT); }
