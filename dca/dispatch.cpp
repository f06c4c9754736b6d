/*
 * Reads one structured field per call and carries it out: formats are stored, margin texts are
 * noted by position, and text units go to the parser. Format fields mostly just change the globals
 * for the format in force and set a pending flag; the next text unit applies the format before its
 * text is parsed. The first number field starts the document, so the masters have to be read
 * before it. Handlers count down the bytes they read, and the dispatcher passes over the rest so
 * that the next field starts at its introducer. A result of 14 means the main text has ended.
 */
#include "dca/dispatch.h"

#include <new>

#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/controls.h"
#include "dca/field.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/parser.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/styles.h"
#include "filtlib/char_set.h"

namespace {

// Paragraph source and active source are switched together, so both refer to the master after
// cpCurFmt has changed.
void ActivateMaster() {
    gpDCAState->SetParaSource(MASTER);
    gpDCAState->ActivateSource(MASTER);
}

// A format with a name ties the text to the layout style of that name; an unnamed one makes the
// text use an anonymous layout.
void NameLayout(CFText* text) {
    if (text == nullptr || cpCurFmt == nullptr) return;
    if (cpCurFmt->cpName != nullptr && cpCurFmt->cpName[0] != 0) text->SetLayoutTag(cpCurFmt->cpName);
    else text->SetUseAnonymousLayout();
}

// Makes a host page style for each master that exists, under the master's name, which NameLayout
// later refers to.
int16_t CreateMasterLayoutStyles() {
    CDCAMasterFormat* masters[] = {gpPMF, gpAMF};
    for (CDCAMasterFormat* master : masters) {
        if (master == nullptr) continue;
        CFLayoutTag* tag = gpBlackBox->StartLayoutStyle(CFBlackBox::PAGE, master->cpName, nullptr);
        CFPageLayout* layout = dynamic_cast<CFPageLayout*>(tag);
        if (layout == nullptr) {
            // A style that was started but is no page layout is still closed, with 0, so that
            // starts and ends stay paired.
            if (tag != nullptr) gpBlackBox->EndLayoutStyle(0);
            return 16;
        }
        master->FillPageLayout(layout);
        gpBlackBox->EndLayoutStyle(1);
    }
    return 0;
}

// Imports the header and footer texts of both masters. Each master is made current first, because
// a header or footer stream takes its name from the format in force.
int16_t ImportMasterMarginTexts() {
    if (gpPMF == nullptr) {
        ReportWarning("PMF pointer is NULL");
        return 16;
    }
    CDCAMasterFormat* remembered = cpCurFmt;
    gpCurMaster = cpCurFmt = gpPMF;
    ActivateMaster();
    int16_t result = gpPMF->ImportMarginTexts();
    if (gpAMF != nullptr) {
        gpCurMaster = cpCurFmt = gpAMF;
        ActivateMaster();
        const int16_t second = gpAMF->ImportMarginTexts();
        // The alternate's texts are imported even when the first master failed; the earlier
        // failure is the one reported.
        if (result == 0) result = second;
    }
    gpCurMaster = cpCurFmt = remembered;
    return result;
}

// A new master format of a kind, read from the field's body.
int16_t ReadMaster(uint16_t kind, uint16_t* remaining) {
    int16_t made = 0;
    CDCAMasterFormat* master = NewMasterFormat(kind, &made);
    if (master == nullptr) return made == 16 ? 16 : 1;
    // A reference to the global itself, so the deletion and the new assignment below act on the
    // chosen master slot.
    CDCAMasterFormat*& slot = kind == CDCAMasterFormat::kPMF ? gpPMF : gpAMF;
    // A format unit made from the old master points at no part of it.
    delete slot;
    slot = master;
    // Both pointers may still hold the deleted master, so they are moved to the new one before
    // anything reads them.
    gpCurMaster = cpCurFmt = master;
    const int16_t read = ReadFormatUnit(remaining);
    // Set whether or not the read succeeded; an alternate master does not set it until a use field
    // selects it.
    if (kind == CDCAMasterFormat::kPMF) gpDCAState->cbFormatChangePending = 1;
    return read;
}

// One format unit object serves the whole document: it is made at the first such field and read
// into again at later ones.
int16_t ReadFormatUnitField(uint16_t* remaining) {
    CDCAState* state = gpDCAState;
    state->cbFormatChangePending = 1;
    if (gpFormatUnit == nullptr) {
        int16_t made = 0;
        gpFormatUnit = NewMasterFormat(CDCAMasterFormat::kFormatUnit, &made);
        if (gpFormatUnit == nullptr) return made;
    }
    cpCurFmt = gpFormatUnit;
    ActivateMaster();
    const int16_t read = ReadFormatUnit(remaining);
    // From here on a text unit with a pending change goes through ApplyPendingFormat.
    state->cbNoFormatUnitYet = 0;
    return read;
}

// A use-master field: the master becomes the format in force when it has
// been read; otherwise the format in force stays.
void UseMaster(CDCAMasterFormat* master, bool current) {
    if (master == nullptr) return;
    // A field that asks for the current master leaves gpCurMaster as it is; the other two use
    // fields replace it.
    if (!current) gpCurMaster = master;
    cpCurFmt = master;
    ActivateMaster();
    gpDCAState->cbFormatChangePending = 1;
}

// Runs at the first number field: creates the page styles, imports the margin texts, then puts the
// body text under the first master's layout.
int16_t StartDocument(uint16_t* remaining) {
    gpCurMaster = cpCurFmt = gpPMF;
    CreateMasterLayoutStyles();
    const int16_t margins = ImportMasterMarginTexts();
    // Without that master the import has already given 16, and gbDocStarted stays unset, so a
    // later number field tries again.
    if (gpPMF == nullptr) return margins;
    gpCurMaster = cpCurFmt = gpPMF;
    ActivateMaster();
    NameLayout(gpDCAState->GetText());
    gbDocStarted = 1;
    const int16_t number = ReadNumberField(remaining);
    if (number != 0) return number;
    // ReadNumberField took one of the six bytes, so five are passed over here. The count is then
    // zeroed, or the dispatcher would skip them a second time.
    gpInStream->Skip(*remaining);
    *remaining = 0;
    ActivateMaster();
    ApplyParagraphStyle();
    return 0;
}

// The text itself is not read now. Its position and length are kept for the later import, and the
// dispatcher skips the whole body because its own count is untouched.
int16_t RecordMarginText(uint16_t code, uint16_t bodyLength) {
    if (cpCurFmt == nullptr) return 0;
    uint32_t at = 0;
    if (gpInStream->Tell(&at, 1) != 0) return 4;
    // Relies on the heading codes lying at or above kHeading0 and the footing codes below it.
    const bool heading = code >= fieldcode::kHeading0;
    CDCAMarginText& T = heading ? cpCurFmt->cHeading : cpCurFmt->cFooting;
    uint16_t placement = 0;
    if (code == fieldcode::kHeading1 || code == fieldcode::kFooting1) placement = 1;
    if (code == fieldcode::kHeading2 || code == fieldcode::kFooting2) placement = 2;
    // Placement 0 is a single text and leaves the margin settings alone; 1 and 2 mark the two
    // halves of a pair.
    if (placement != 0) {
        T.cMargin = heading ? 1 : 4;
        T.cTwoTexts = 1;
    }
    T.RecordText(placement, at, bodyLength);
    return 0;
}

}  // namespace

// The byte is converted to page 256, where 0xF9 is the digit 9, so the test works in any active
// code page that converts. End of data becomes 0 and never matches.
bool IsNotesNumberDigit(int16_t b) {
    const CDCACGCSGID* id = gpDCAState->GetActiveCGCSGID();
    const uint16_t digit = b == -1 ? 0 : ConvertSet(gpCodeSet, id ? id->cCPGID : 256, 256, static_cast<uint16_t>(b));
    return digit == 0xF9;
}

// Looks at the first of six digits alone: 900001 gives 14, 000100 gives 0. Any other body length
// gives 16, and five bytes are left for the caller.
int16_t ReadNumberField(uint16_t* remaining) {
    if (*remaining != 6) return 16;
    const int16_t b = gpInStream->GetByte();
    --*remaining;
    return IsNotesNumberDigit(b) ? 14 : 0;
}

// The field may stop early: after the first four bytes each missing part ends the read with 0 and
// keeps the values held so far. An RFT body that fills every part has 31 bytes, a DW body 17. Data
// that ends inside a promised part gives 4.
int16_t ReadE205(uint16_t* remaining) {
    CDCAE205& e = gpDCAState->cE205;
    if (*remaining < 4) return 4;
    const int16_t id = e.cCGCSGID.Read(gpInStream, remaining);
    if (id != 0 || *remaining == 0) return id;
    auto byte = [&](int16_t* out) {
        *out = gpInStream->GetByte();
        --*remaining;
        return *out != -1;
    };
    int16_t b = 0;
    if (gpVersion->IsDW()) {
        if (!byte(&b)) return 4;
        // Flags are added to those already held, so an earlier field's flags are not cleared.
        e.cFlags = static_cast<uint16_t>(e.cFlags | b);
    } else if (*remaining >= 14) {
        gpInStream->Skip(14);
        *remaining = static_cast<uint16_t>(*remaining - 14);
    }
    if (*remaining == 0) return 0;
    if (gpVersion->IsRFT()) {
        if (!byte(&b)) return 4;
        e.cRFTByte = static_cast<uint8_t>(b);
    }
    // A single byte left over is no error; it stays in the count and the dispatcher skips it.
    if (*remaining < 2) return 0;
    int16_t hi, lo;
    if (!byte(&hi) || !byte(&lo)) return 4;
    // The high byte comes first: 0x01 and 0x02 give 258.
    e.cVersionValue = static_cast<uint16_t>(hi << 8 | lo);
    if (*remaining < 6) return 0;
    if (gpInStream->Read(e.cIdentifier, 6) != 6) return 4;
    *remaining = static_cast<uint16_t>(*remaining - 6);
    if (*remaining == 0) return 0;
    if (!byte(&b)) return 4;
    e.cValueA = static_cast<uint16_t>(b);
    if (*remaining < 2) return 0;
    if (!byte(&hi) || !byte(&lo)) return 4;
    e.cValueB = static_cast<uint16_t>(hi << 8 | lo);
    if (*remaining == 0) return 0;
    if (!byte(&b)) return 4;
    e.cValueC = static_cast<uint16_t>(b);
    return 0;
}

// Makes the format in force take effect on the current text. The layout and its name come first,
// then the margin texts, then a waiting paragraph end, and last the paragraph style and font.
int16_t ApplyPendingFormat() {
    CDCAState* state = gpDCAState;
    CFText* text = state->GetText();
    if (text == nullptr || cpCurFmt == nullptr) return 16;
    // A format unit writes its own layout into the text. A master needs none here, since
    // NameLayout refers to its page style.
    if (cpCurFmt->cKind == CDCAMasterFormat::kFormatUnit) {
        CFPageLayout* layout = dynamic_cast<CFPageLayout*>(text->StartLayout(nullptr, 0, 1));
        if (layout == nullptr) return 16;
        cpCurFmt->FillPageLayout(layout);
        if (text->IsMainBody()) text->SendLayout(nullptr);
    }
    NameLayout(text);
    const bool unitActive = cpCurFmt->cKind == CDCAMasterFormat::kFormatUnit;
    // For a format unit, a tab-stop indent is dropped before the margin texts are imported.
    if (unitActive && state->cIndent.cTabStop != 0) {
        state->cIndent.Clear();
        ApplyIndent(state->cIndent);
    }
    int16_t result = cpCurFmt->ImportMarginTexts();
    if (result != 0) return result;
    if (state->cbParaEndPending) {
        // Cleared before the call, so the waiting end is carried out once even if ParagraphEnd
        // fails.
        state->cbParaEndPending = 0;
        result = ParagraphEnd(0);
        if (result != 0) return result;
        // The text is fetched again rather than relying on the pointer taken before ParagraphEnd
        // ran.
        text = state->GetText();
        if (text != nullptr) text->Send();
    }
    // This check also covers a master, which the earlier one passes by.
    if (state->cIndent.cTabStop != 0) {
        state->cIndent.Clear();
        ApplyIndent(state->cIndent);
    }
    ApplyParagraphStyle();
    text = state->GetText();
    CFChangeNode* font = text ? text->GetObject(changekind::kFont, nullptr) : nullptr;
    if (font == nullptr) return 16;
    // Drops font changes carried over from the text before, so the new format starts in the
    // style's font.
    font->SetRevertToStyle(1);
    state->cbNoFormatUnitYet = 0;
    state->cbFormatChangePending = 1;
    return 0;
}

// Gives 0 to go on, 14 at the end of the main text, or another code on failure. A missing stream,
// the end of the data or a short introducer gives 16.
int16_t ProcessStructuredField() {
    SelectInputStream();
    CDCAState* state = gpDCAState;
    if (gpInStream == nullptr || state == nullptr) return 16;
    CDCAIntroducer in;
    const uint16_t code = ReadFieldIntroducer(gpInStream, &in);
    if (code == fieldcode::kEnd || in.cbShort) return 16;
    // Handlers count this down as they read. A later number field of 6 bytes leaves 5, which the
    // skip near the end passes over.
    uint16_t remaining = in.cBodyLength;
    int16_t result = 0;
    switch (code) {
    case fieldcode::kPMF: result = ReadMaster(CDCAMasterFormat::kPMF, &remaining); break;
    case fieldcode::kAlternateMaster: result = ReadMaster(CDCAMasterFormat::kAlternate, &remaining); break;
    case fieldcode::kFormatUnit: result = ReadFormatUnitField(&remaining); break;
    case fieldcode::kUsePMF: UseMaster(gpPMF, false); break;
    case fieldcode::kUseAlternate: UseMaster(gpAMF, false); break;
    case fieldcode::kUseCurrent: UseMaster(gpCurMaster, true); break;
    case fieldcode::kNumber:
        if (!gbDocStarted) {
            result = StartDocument(&remaining);
            // A first number of the notes ends the text as below.
            if (result != 0 && result != 14) return result;
        } else {
            result = ReadNumberField(&remaining);
        }
        break;
    case fieldcode::kTextUnit:
        // Text needs a format in force.
        if (cpCurFmt == nullptr) return 16;
        // Before any format unit, text goes under the layout StartDocument named, so a pending
        // change is not applied yet.
        if (!state->cbNoFormatUnitYet && state->cbFormatChangePending) {
            result = ApplyPendingFormat();
            if (result != 0) return result;
        } else if (state->cbParaEndPending) {
            // No format is applied here: the paragraph end that waited for
            // one still ends its paragraph.
            state->cbParaEndPending = 0;
            result = ParagraphEnd(0);
            if (result != 0) return result;
        }
        result = ParseTextUnit(&remaining);
        break;
    case fieldcode::kE205: result = ReadE205(&remaining); break;
    case fieldcode::kComment: result = ReadDocumentComment(&remaining); break;
    case fieldcode::kHeading0:
    case fieldcode::kHeading1:
    case fieldcode::kHeading2:
    case fieldcode::kFooting0:
    case fieldcode::kFooting1:
    case fieldcode::kFooting2: result = RecordMarginText(code, in.cBodyLength); break;
    case fieldcode::kHeadingParams:
        if (cpCurFmt != nullptr) result = cpCurFmt->cHeading.Read(gpInStream, &remaining);
        break;
    case fieldcode::kFootingParams:
        if (cpCurFmt != nullptr) result = cpCurFmt->cFooting.Read(gpInStream, &remaining);
        break;
    // Unknown fields leave the result at 0 and their whole body is skipped.
    default: break;
    }
    // A number field of the notes (900,000 on) ends the main text as the
    // end prefix does.
    const bool ends = code == fieldcode::kEndPrefix || (code == fieldcode::kNumber && result == 14);
    // A failure returns at once, without skipping the rest of the body; 15 is passed on as 4.
    if (result != 0 && !ends) return result == 15 ? 4 : result;
    // Selected again so that the skip does not depend on which stream a handler left in use.
    SelectInputStream();
    gpInStream->Skip(remaining);
    if (ends) {
        // Every container above the body ends before the main stream.
        while (state->CurrentContainer() != nullptr &&
               state->CurrentContainer()->GetKind() != containerkind::kBody)
            state->PopContainer();
        // The state is reset once the body is the current container again, and before its stream
        // is ended.
        state->ResetForParagraph();
        if (gpBlackBox != nullptr) gpBlackBox->EndTextStream();
        return 14;
    }
    return 0;
}
