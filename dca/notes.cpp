// The note control: the reference to the text unit that holds the note's
// text, parsed into a host note stream through a second conversion state.
#include <cstring>
#include <new>

#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/control_params.h"
#include "dca/controls.h"
#include "dca/field.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/parser.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"

namespace {

using dcaparams::Param;
using dcaparams::ReadTriplets;

// EBCDIC codes: the bytes of a number are compared and kept as they stand in the stream, without
// conversion.
constexpr uint8_t kDot = 0x4B;
constexpr uint8_t kZero = 0xF0;

// Gathers what the triplets give before the note's text is looked up. Both digit arrays start as
// zeros, so a control that names no number is looked up as 000000.
struct CDCANote {
    CDCACGCSGID cNoteCGCSGID;
    CDCACGCSGID cReferenceCGCSGID;
    bool cbHasReference = false;
    uint8_t cDigits[6] = {kZero, kZero, kZero, kZero, kZero, kZero};
    uint8_t cSecond[6] = {kZero, kZero, kZero, kZero, kZero, kZero};
    uint16_t cType5 = 1;
    uint16_t cType17 = 1;
};

// Up to 8 bytes of digits, the dots left out; at most six digits are kept,
// padded with the zero digit on the right (a short number drops its last
// zeros).
int16_t ReadNumberDigits(uint16_t* count, uint8_t* digits) {
    const bool rft = gpVersion != nullptr && gpVersion->IsRFT();
    // The RFT version takes no field shorter than six bytes; otherwise a short one is accepted and
    // padded.
    if (rft && *count < 6) return 16;
    const uint16_t n = *count < 8 ? *count : 8;
    uint8_t bytes[8];
    if (gpInStream->Read(bytes, n) != n) return 4;
    *count = static_cast<uint16_t>(*count - n);
    uint16_t kept = 0;
    // The n bytes are already off the stream here, even when six digits are reached early. F1 4B
    // F2 becomes F1 F2 F0 F0 F0 F0, which NumberOf reads as 120000.
    for (uint16_t i = 0; i < n && kept < 6; ++i)
        if (bytes[i] != kDot) digits[kept++] = bytes[i];
    while (kept < 6) digits[kept++] = kZero;
    return 0;
}

// Triplet 8 wraps a head of its own: 2B, D9, a byte that is read but not compared, and 81. Further
// triplets follow it in the same count.
int16_t ReadNoteReference(uint16_t* data, CDCANote* note) {
    if (*data == 0) return 16;
    if (*data < 4) return 15;
    const int16_t b0 = Param(data), b1 = Param(data);
    Param(data);
    const int16_t b3 = Param(data);
    if (b0 != 0x2B || b1 != 0xD9 || b3 != 0x81) return 16;
    return ReadTriplets(data, [note](int16_t type, uint16_t* left) -> int16_t {
        switch (type) {
        case 1:
            note->cbHasReference = true;
            return note->cReferenceCGCSGID.Read(gpInStream, left);
        case 4: {
            const int16_t first = ReadNumberDigits(left, note->cDigits);
            if (first != 0) return first;
            // The first number takes up to 8 bytes, so a second one is read only if the triplet
            // had at least 14.
            return *left >= 6 ? ReadNumberDigits(left, note->cSecond) : 0;
        }
        default: return 0;
        }
    });
}

int16_t ReadNoteParameters(uint16_t* controlLen, CDCANote* note) {
    if (*controlLen == 0) return 16;
    return ReadTriplets(controlLen, [note](int16_t type, uint16_t* left) -> int16_t {
        switch (type) {
        case 1: return note->cNoteCGCSGID.Read(gpInStream, left);
        case 5:
            if (*left > 0) note->cType5 = static_cast<uint16_t>(Param(left));
            return 0;
        case 8: return ReadNoteReference(left, note);
        case 17:
            if (*left > 0) note->cType17 = Param(left) != 0;
            return 0;
        default: return 0;
        }
    });
}

// The low half of an EBCDIC digit is its value: F0 F0 F1 F2 F0 F0 gives 1200. The remainder by 10
// keeps other bytes within one decimal place, so the result stays below 1000000.
uint32_t NumberOf(const uint8_t* digits) {
    uint32_t n = 0;
    for (int i = 0; i < 6; ++i) n = n * 10 + static_cast<uint32_t>((digits[i] & 0x0F) % 10);
    return n;
}

int16_t ParseNoteText(CDCAState* main, CDCAState* second) {
    CDCANoteContainer* container = new (std::nothrow) CDCANoteContainer(nullptr);
    if (container == nullptr) return 1;
    const int16_t opened = container->OpenStream();
    if (opened != 0) {
        // Not yet attached to the second state, the container has to be freed here.
        delete container;
        return opened;
    }
    second->SetCurrentContainer(container, 1);
    // ParseTextUnit and the control handlers write through gpDCAState, so the switch sends the
    // note's text to its own stream. Each way out of the loop passes the line that switches back.
    gpDCAState = second;
    int16_t result = 0;
    for (;;) {
        CDCAIntroducer in;
        const uint16_t code = ReadFieldIntroducer(gpInStream, &in);
        if (code == fieldcode::kEnd || in.cbShort) {
            result = 16;
            break;
        }
        if (code == fieldcode::kTextUnit) {
            uint16_t remaining = in.cBodyLength;
            result = ParseTextUnit(&remaining);
            break;
        }
        // Fields in front of the text unit are stepped over; the first text unit found ends the
        // search.
        gpInStream->Skip(in.cBodyLength);
    }
    gpDCAState = main;
    return result;
}

}  // namespace

// Jumps to the numbered text, parses it with a second state and comes back, so that the main text
// goes on right after this control.
int16_t ReadNote(uint16_t* controlLen, uint16_t remaining) {
    CDCAState* main = gpDCAState;
    CDCANote note;
    const int16_t read = ReadNoteParameters(controlLen, &note);
    if (read != 0) return read;
    // A note whose text is being read already, or notes nested past 8.
    const uint32_t number = NumberOf(note.cDigits);
    // Notes nest through ParseTextUnit, which can call ReadNote again. Stopping at depth 8 keeps
    // the index written below at 7 or less, and a number already open would otherwise recurse
    // without end.
    if (main->cNoteDepth >= 8) return 16;
    for (uint16_t i = 0; i < main->cNoteDepth; ++i)
        if (main->cNotesOpen[i] == number) return 16;
    uint32_t at = 0;
    if (gpInStream->Tell(&at, 1) != 0) return 4;
    const int16_t found = gpInStream->FindNumberField(note.cDigits, remaining);
    if (found != 0) {
        // The search may have moved the stream, so the old position is put back before the failure
        // is reported.
        if (gpInStream->SeekPosition(at, 1) != 0) return 4;
        return 16;
    }
    CDCAState* second = new (std::nothrow) CDCAState(gpFilterInfo);
    if (second == nullptr || !second->IsUsable()) {
        delete second;
        gpInStream->SeekPosition(at, 1);
        return 1;
    }
    if (const Para* para = main->GetCurParaFmt()) second->cCurParaFmt = *para;
    second->SetParaSource(PARA);
    second->ActivateSource(PARA);
    second->ActivateTypestyleSource(PARA);
    // Tabs come from the master format while it is the paragraph source, otherwise from the state
    // itself.
    const CDCATabSet& tabs = (main->cParaSource == MASTER && cpCurFmt) ? cpCurFmt->cTabs : main->cTabSet;
    tabs.Copy(&second->cTabSet);
    second->cAlignmentCode = 0;
    second->cIndent.cTabStop = 0;
    second->cpCurrentStyle = main->cpCurrentStyle;
    // The second state inherits the open numbers, so a note inside this note's text can be checked
    // against the outer ones too.
    memcpy(second->cNotesOpen, main->cNotesOpen, sizeof main->cNotesOpen);
    second->cNoteDepth = main->cNoteDepth;
    second->cNotesOpen[second->cNoteDepth++] = number;
    const int16_t result = ParseNoteText(main, second);
    delete second;
    gpDCAState = main;
    if (result != 0) return result;
    return gpInStream->SeekPosition(at, 1) != 0 ? 4 : 0;
}
