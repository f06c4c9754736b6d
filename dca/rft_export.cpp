// The RFT document stream on export: the structured fields written into the
// block are tracked from their introducers, and the true lengths of the open
// text field and format unit go into those introducers before the block is
// written out.
#include <cstring>

#include "dca/field.h"
#include "dca/messages.h"
#include "dca/stream_mngr.h"

namespace {

const uint8_t kTextUnitIntroducer[5] = {0x00, 0x05, 0xE8, 0x07, 0x00};

bool EndsFormatUnit(uint16_t code) {
    switch (code) {
    case fieldcode::kNumber:
    case fieldcode::kTextUnit:
    case fieldcode::kSegPrefix:
    case fieldcode::kHeadingParams:
    case fieldcode::kFootingParams:
    case fieldcode::kHeading0:
    case fieldcode::kFooting0:
    case fieldcode::kHeading1:
    case fieldcode::kFooting1:
    case fieldcode::kHeading2:
    case fieldcode::kFooting2:
        return true;
    default:
        return false;
    }
}

bool StartsFormatUnit(uint16_t code) {
    return code == fieldcode::kPMF || code == fieldcode::kAlternateMaster || code == fieldcode::kFormatUnit;
}

// Text units and margin texts: their length is known when they end.
bool StartsTextField(uint16_t code) {
    return code == fieldcode::kTextUnit || (code >= fieldcode::kFooting0 && code <= fieldcode::kHeading1);
}

// The length from the introducer at start to the put position, big-endian.
void PutLength(uint8_t* start, const uint8_t* position) {
    const uint16_t length = static_cast<uint16_t>(position - start);
    start[0] = static_cast<uint8_t>(length >> 8);
    start[1] = static_cast<uint8_t>(length);
}

// The longest run of whole controls from the start of bytes (count held)
// that takes at most room bytes.
uint16_t WholeControls(const uint8_t* bytes, uint16_t count, uint16_t room) {
    uint32_t at = 0;
    uint32_t last = 0;
    while (at < count) {
        uint32_t step = 1;
        if (bytes[at] == 0x2B && at + 2 < count) step = 2u + bytes[at + 2];
        if (step < 1) step = 1;
        if (at + step > room) break;
        at += step;
        last = at;
    }
    return static_cast<uint16_t>(last < room ? last : room);
}

}  // namespace

int16_t CDCAStreamBuf::BeginField(const uint8_t* introducer) { return Write(introducer, 5) == 5 ? 0 : 6; }

int16_t CDCAStreamBuf::Finish() {
    ReportWarning("Shouldn't execute");
    return 1;
}

int16_t CRFTStreamBuf::CloseTextField() {
    if (cpTextFieldStart != nullptr) {
        // A field holding only its introducer leaves the output.
        if (cpPutPos - cpTextFieldStart == 5)
            cpPutPos = cpTextFieldStart;
        else
            PutLength(cpTextFieldStart, cpPutPos);
    }
    cpTextFieldStart = nullptr;
    cbTextFieldOpen = 0;
    return 0;
}

int16_t CRFTStreamBuf::BeginField(const uint8_t* introducer) {
    const uint16_t code = ClassifyStructuredField(introducer[2], introducer[3], introducer[4]);
    if (code != fieldcode::kOther && code != fieldcode::kEnd) CloseTextField();
    if (cbFormatUnitOpen && EndsFormatUnit(code)) {
        if (cpFormatUnitStart != nullptr) PutLength(cpFormatUnitStart, cpPutPos);
        cpFormatUnitStart = nullptr;
        if (Sync() != 0) return 6;
        cbFormatUnitOpen = 0;
    } else if (!cbFormatUnitOpen && (code == fieldcode::kNumber || code == fieldcode::kEndPrefix)) {
        if (Sync() != 0) return 6;
    }
    if (StartsFormatUnit(code)) {
        if (cpFormatUnitStart != nullptr) PutLength(cpFormatUnitStart, cpPutPos);
        cpFormatUnitStart = nullptr;
        // A format unit starts a block, so that its length stays writable.
        if (cpPutPos > cpPutStart && Drain() != 0) return 6;
    }
    if (Room() < 5 && Drain() != 0) return 6;
    if (Room() < 5) return 6;
    if (StartsFormatUnit(code)) {
        cpFormatUnitStart = cpPutPos;
        cbFormatUnitOpen = 1;
    }
    if (StartsTextField(code)) {
        cpTextFieldStart = cpPutPos;
        cbTextFieldOpen = 1;
    }
    memcpy(cpPutPos, introducer, 5);
    cpPutPos += 5;
    return 0;
}

uint16_t CRFTStreamBuf::PutN(const uint8_t* buffer, uint16_t count) {
    uint16_t taken = 0;
    while (taken < count) {
        const uint16_t left = static_cast<uint16_t>(count - taken);
        const uint16_t room = Room();
        if (left <= room) {
            memcpy(cpPutPos, buffer + taken, left);
            cpPutPos += left;
            return count;
        }
        // A format unit cannot go on past its block: its length is written
        // into the block before it goes out.
        if (cpFormatUnitStart != nullptr) return taken;
        uint16_t part = room;
        const bool inText = cpTextFieldStart != nullptr;
        if (inText) {
            // A text field is cut between controls; one holding nothing yet
            // takes what fits.
            part = WholeControls(buffer + taken, left, room);
            if (part == 0 && cpPutPos - cpTextFieldStart <= 5) part = room;
        }
        if (part) memcpy(cpPutPos, buffer + taken, part);
        cpPutPos += part;
        taken = static_cast<uint16_t>(taken + part);
        if (Drain() != 0) return taken;
        if (inText && BeginField(kTextUnitIntroducer) != 0) return taken;
    }
    return count;
}

int16_t CRFTStreamBuf::Overflow(int16_t ch) {
    if (ch == -1) return Sync();
    const uint8_t byte = static_cast<uint8_t>(ch);
    return PutN(&byte, 1) == 1 ? 0 : 6;
}

int16_t CRFTStreamBuf::Sync() {
    if (cpTextFieldStart != nullptr) {
        if (cpPutPos - cpTextFieldStart == 5)
            cpPutPos = cpTextFieldStart;
        else
            PutLength(cpTextFieldStart, cpPutPos);
    }
    if (cpFormatUnitStart != nullptr) PutLength(cpFormatUnitStart, cpPutPos);
    const int16_t result = CFileStreamBuf::Sync();
    if (result == 0) {
        cpTextFieldStart = nullptr;
        cbTextFieldOpen = 0;
        cpFormatUnitStart = nullptr;
    }
    return result;
}
