// The export forms of a master format and its parameter groups: page image
// (E5 07), page setup (E4 02), paragraph parameters (E6 01 or the Para
// control) and tab positions (E6 02/E6 04 or the TP control).
#include <cstring>

#include "dca/export.h"
#include "dca/field.h"
#include "dca/line_buffer.h"
#include "dca/messages.h"
#include "dca/note_format.h"
#include "dca/master.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"

namespace {

// Writes master formats and their parameter groups as bytes, in an RFT or a DW layout chosen by
// the current version; a null version counts as not RFT. Form 0 of a group is a nested field sent
// to the document stream by PutField, any other form a control sent to the line buffer by
// PutControl, and both turn a failed write into 6. A field carries its length in front, so each
// WrittenLength must match what the Write beside it puts out. CDCAMasterFormat::Write joins the
// groups and stops at the first failure.
bool IsRFT() { return gpVersion != nullptr && gpVersion->IsRFT(); }

// High byte first, so 1440 becomes 05 A0. The returned pointer is the next free place, which lets
// calls be chained.
uint8_t* Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
    return at + 2;
}

// A nested field to the document stream: its introducer, then its body.
int16_t PutField(const uint8_t* field, uint16_t length) {
    // The first five bytes open the field and only the rest is written as its body, so the length
    // must be at least 5; a 15-byte field has a body of 10.
    if (gpInStream == nullptr || gpInStream->BeginField(field) != 0) return 6;
    const uint16_t body = static_cast<uint16_t>(length - 5);
    return gpInStream->Write(field + 5, body) == body ? 0 : 6;
}

int16_t PutControl(const uint8_t* bytes, uint16_t count) {
    if (gpLineBuffer == nullptr) return 6;
    return gpLineBuffer->Write(bytes, count) == count ? 0 : 6;
}

// The width W of the tab columns: the typestyle of the paragraph format in
// force, doubled for attribute 3, taken as 1 when 0.
uint16_t ColumnWidth(bool doubled) {
    const Para* para = gpDCAState ? gpDCAState->GetCurParaFmt() : nullptr;
    uint16_t w = para ? para->cFont.cTypestyle.cWidth : 144;
    if (doubled && para && para->cFont.cTypestyle.cAttribute == 3) w = static_cast<uint16_t>(2 * w);
    // CDCATabSet::Write divides by this width, so it must never be 0.
    return w ? w : 1;
}

}  // namespace

int16_t PIP::Write() const {
    uint8_t field[19] = {};
    const bool rft = IsRFT();
    const uint8_t length = rft ? 19 : 15;
    uint8_t* at = Put16(field, length);
    *at++ = 0xE5;
    *at++ = 0x07;
    *at++ = 0x00;
    // The four extra RFT bytes are skipped and stay 0 from the array's initialization: 5 + 10
    // bytes for DW, 19 with these.
    if (rft) at += 4;
    at = Put16(at, cWidth);
    at = Put16(at, cLength);
    at = Put16(at, cFirstLine1);
    at = Put16(at, cFirstLine2);
    Put16(at, cLastLine);
    return PutField(field, length);
}

uint16_t CDCAPageSetup::WrittenLength() { return IsRFT() ? 11 : 10; }

// The array always holds eleven bytes. The DW length of 10 cuts off the last one, so the page
// orientation goes out in RFT only.
int16_t CDCAPageSetup::Write() const {
    const uint8_t length = static_cast<uint8_t>(WrittenLength());
    const uint8_t field[11] = {0x00,
                               length,
                               0xE4,
                               0x02,
                               0x00,
                               cSetupValue,
                               static_cast<uint8_t>(cSelect1),
                               static_cast<uint8_t>(cKind1),
                               static_cast<uint8_t>(cSelect2),
                               static_cast<uint8_t>(cKind2),
                               static_cast<uint8_t>(cPageOrientation)};
    return PutField(field, length);
}

// RFT has three bytes more than DW: two after the introducer and one after the hyphenation zone.
// The height adds two under the same test as in Write, and the two tests must stay alike.
uint16_t Para::WrittenLength() const {
    const bool height = cFont.cTypestyle.cFGID >= CDCATypestyle::kFirstTypographic;
    return static_cast<uint16_t>((IsRFT() ? 35 : 32) + (height ? 2 : 0));
}

int16_t Para::Write(int16_t form) const {
    const bool rft = IsRFT();
    const CDCATypestyle& t = cFont.cTypestyle;
    const bool height = t.cFGID >= CDCATypestyle::kFirstTypographic;
    uint8_t bytes[40] = {};
    uint8_t* at = bytes;
    // This is the length of the field form. The control form has four leading bytes in place of
    // five, and its count byte covers itself and all that follows: a vector of 32 gives 31 bytes
    // with a count of 29.
    const uint16_t vector = WrittenLength();
    if (form == 0) {
        at = Put16(at, vector);
        *at++ = 0xE6;
        *at++ = 0x01;
        *at++ = 0x00;
    } else {
        *at++ = 0x2B;
        *at++ = 0xD4;
        *at++ = static_cast<uint8_t>(vector - 3);
        *at++ = 0x05;
    }
    if (rft) at += 2;
    at = Put16(at, t.cFGID);
    at = Put16(at, t.cWidth);
    *at++ = static_cast<uint8_t>(t.cAttribute);
    at = Put16(at, cFont.cCGCSGID.cCGCS);
    at = Put16(at, static_cast<uint16_t>(cFont.cCGCSGID.cCPGID));
    at = Put16(at, cLeftMargin);
    at = Put16(at, cRightMargin);
    at = Put16(at, cLines.cDensity);
    *at++ = static_cast<uint8_t>(cLines.cSpacing);
    *at++ = static_cast<uint8_t>(cAdjState);
    *at++ = 0x00;
    *at++ = cHyphZone;
    if (rft) ++at;
    *at++ = cJustify.cPercentage;
    *at++ = static_cast<uint8_t>(cJustify.cMode);
    *at++ = static_cast<uint8_t>(cNumState);
    *at++ = 0x00;
    *at++ = static_cast<uint8_t>(cDirection);
    at = Put16(at, cFont.cColor);
    *at++ = static_cast<uint8_t>(cAutoHyphen);
    // The height comes last and only for typographic FGIDs, so the places of the other values do
    // not depend on it.
    if (height) at = Put16(at, t.cHeight);
    const uint16_t count = static_cast<uint16_t>(at - bytes);
    return form == 0 ? PutField(bytes, count) : PutControl(bytes, count);
}

// Three bytes for each stop after a header of five, or seven in RFT: two stops give 11 or 13.
uint16_t CDCATabSet::WrittenLength() const { return static_cast<uint16_t>(3 * cCount + (IsRFT() ? 7 : 5)); }

int16_t CDCATabSet::Write(int16_t form) const {
    const bool rft = IsRFT();
    uint8_t bytes[3 * kMaxStops + 7] = {};
    uint8_t* at = bytes;
    if (form == 0) {
        at = Put16(at, WrittenLength());
        *at++ = 0xE6;
        *at++ = static_cast<uint8_t>(cSecond ? 0x04 : 0x02);
        *at++ = 0x00;
        if (rft) {
            *at++ = 0x00;
            *at++ = static_cast<uint8_t>(cMeasure);
        }
    } else {
        *at++ = 0x2B;
        *at++ = 0xD2;
        *at++ = static_cast<uint8_t>(3 * cCount + 3);
        *at++ = 0x01;
        *at++ = static_cast<uint8_t>(rft ? cMeasure : 0);
    }
    // The DW column: the MBC form doubles the width for attribute 3.
    const uint16_t w = ColumnWidth(form != 0);
    for (uint8_t i = 0; i < cCount; ++i) {
        *at++ = static_cast<uint8_t>(cStops[i].cType);
        // RFT writes the position itself, DW a column counted from 1: 1440 at width 144 is column
        // 11, and so is 1500, as the division drops the rest.
        at = Put16(at, rft ? cStops[i].cPos : static_cast<uint16_t>(cStops[i].cPos / w + 1));
    }
    const uint16_t count = static_cast<uint16_t>(at - bytes);
    return form == 0 ? PutField(bytes, count) : PutControl(bytes, count);
}

int16_t CDCAMarginText::Write() const {
    DCA_CHECK((cMargin == 1) || (cMargin == 4), "dca_mt");
    const uint8_t field[8] = {0x00, 0x08, 0xE5, static_cast<uint8_t>(cMargin == 4 ? 0x04 : 0x01), 0x00,
                              static_cast<uint8_t>(cMargin == 4 ? 0 : cStartSecond), static_cast<uint8_t>(cPosition >> 8),
                              static_cast<uint8_t>(cPosition)};
    return PutField(field, sizeof field);
}

// Margin 4 gives types 4 to 6 and other margins 1 to 3, by placement 0 to 2; a larger placement
// counts as 0. Margin 4 with placement 2 gives 6.
static uint8_t TextFieldType(const CDCAMarginText& text) {
    return static_cast<uint8_t>((text.cMargin == 4 ? 4 : 1) + (text.cPlacement <= 2 ? text.cPlacement : 0));
}

// Uses the same type as WriteTextIntroducer, so the code and the written field agree.
uint16_t CDCAMarginText::TextFieldCode() const { return ClassifyStructuredField(0xE8, TextFieldType(*this), 0); }

int16_t CDCAMarginText::WriteTextIntroducer() const {
    const uint8_t introducer[5] = {0x00, 0x05, 0xE8, TextFieldType(*this), 0x00};
    return gpInStream != nullptr && gpInStream->BeginField(introducer) == 0 ? 0 : 6;
}

int16_t CDCAMasterFormat::Write() {
    const bool rft = IsRFT();
    if (gpVersion == nullptr || (!rft && !gpVersion->IsDW())) return 16;
    if (gpInStream == nullptr) return 6;
    // Only these two kinds get a prefix field ahead of the master format, and its type byte
    // differs between RFT and DW.
    if (cKind == kPMF || cKind == kAlternate) {
        static const uint8_t kSegPrefix[5] = {0x00, 0x05, 0xE1, 0x01, 0x00};
        static const uint8_t kBeginPrefix[5] = {0x00, 0x05, 0xE1, 0x03, 0x00};
        if (gpInStream->BeginField(rft ? kBeginPrefix : kSegPrefix) != 0) return 6;
    }
    const uint8_t introducer[5] = {0x00, 0x00, 0xE2, static_cast<uint8_t>(cKind), 0x00};
    if (gpInStream->BeginField(introducer) != 0) return 6;
    int16_t result = cPageImage.Write();
    // The place of the page setup depends on the version: DW has it right after the page image,
    // RFT after the tab stops.
    if (!rft && result == 0) result = cPageSetup.Write();
    if (result == 0) result = cPara.Write(0);
    if (result == 0) result = cTabs.Write(0);
    // DW holds the headings and footings inside the master format; a
    // failed write of theirs fails the master format.
    if (!rft && result == 0 && cKind == kPMF) {
        const int16_t texts = ExportHeadersFooters(this);
        // Only 1 and 6 stop the master format; other results of the export are passed over and
        // writing goes on.
        if (texts == 1 || texts == 6) result = texts;
    }
    if (rft && result == 0) result = cPageSetup.Write();
    // Every master format ends with the note format and flag parameters.
    if (result == 0) {
        const CDCANoteFormat* notes = NoteFormat();
        result = notes != nullptr ? notes->Write(gpInStream) : 16;
    }
    if (result == 0) result = WriteFlagParam(gpInStream, cFlagParam);
    return result;
}
