// Export of a footnote reference: the note control that names the text
// unit of the note's text, and the reference mark inside a BFT range.
#include <cstdio>

#include "filtlib/char_set.h"
#include "dca/cgcsgid.h"
#include "dca/export.h"
#include "dca/field_writers.h"
#include "dca/line_buffer.h"
#include "dca/state.h"

namespace {

// Note texts follow the main text as text units 900000 on.
constexpr uint32_t kFirstNoteUnit = 899999;
// With the base of 899999 the highest sequence allowed is 999999 - 899999 = 100000: sequence 1
// names unit 900000, 100000 names 999999, and 100001 is refused.
constexpr uint32_t kLastUnit = 999999;

bool IsRFT() { return gpVersion != nullptr && gpVersion->IsRFT(); }

int16_t Put(const uint8_t* bytes, uint16_t count) {
    return gpLineBuffer->Write(bytes, count) == count ? 0 : 6;
}

uint8_t Hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
uint8_t Lo(uint16_t v) { return static_cast<uint8_t>(v); }

int16_t PutCGCSGID(const CDCACGCSGID& id) {
    const uint16_t page = static_cast<uint16_t>(id.cCPGID);
    const uint8_t triplet[6] = {0x06, 0x01, Hi(id.cCGCS), Lo(id.cCGCS), Hi(page), Lo(page)};
    return Put(triplet, 6);
}

// SetNoteNumber must succeed before Write and WriteNoteMark are called. Until then the mark is
// empty and the reference has no unit number from this class.
class CDCANote {
public:
    // The mark is the host's number; the reference names the text unit of
    // the sequence-th note text. 16 when that unit would pass 999,999.
    int16_t SetNoteNumber(uint32_t number, uint32_t sequence) {
        const CDCACGCSGID* active = gpDCAState->GetActiveCGCSGID();
        const int16_t page = active ? active->cCPGID : 256;
        char text[sizeof cMark];
        // The remainder keeps at most seven digits, so text and terminator fit the eight bytes of
        // cMark. Number 12345678 is marked as 2345678.
        snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(number % 10000000));
        cMarkLength = 0;
        for (const char* c = text; *c != '\0'; ++c) {
            const uint8_t ch = static_cast<uint8_t>(*c);
            cMark[cMarkLength++] = ToPage(HostCodeSet(), page, ch, ch);
        }
        cReferenceCGCSGID.Set(337, page);
        cReference.CopyCGCSGID(cReferenceCGCSGID);
        if (sequence > kLastUnit - kFirstNoteUnit) return 16;
        return cReference.SetNumber(kFirstNoteUnit + sequence);
    }

    int16_t Write() {
        if (gpVersion == nullptr) return 16;
        if (IsRFT()) {
            // Both lengths here are fixed and rest on a reference of 18: its length and function
            // bytes (2), the CGCSGID (6), the type 3 triplet (2) and a tail of 8. The enclosing
            // triplet is then 18 + 4 = 22 (0x16) and the whole control 2 + 22 + 3 + 6 + 3 = 36
            // (0x24).
            static const uint8_t kHead[6] = {0x2B, 0xD9, 0x24, 0x85, 0x16, 0x08};
            if (Put(kHead, 6) != 0 || WriteNoteReference(18) != 0 || WriteType5() != 0 ||
                PutCGCSGID(cNoteCGCSGID) != 0 || WriteType17() != 0)
                return 6;
            return 0;
        }
        if (!gpVersion->IsDW()) return 16;
        // The lengths go out before the tail does, so the tail is measured first. This test must
        // stay the same as the one in WriteNoteReference, or the announced length and the tail
        // written would disagree. A tail of 8 gives l2 = 18, a triplet of 22 and a control of 36,
        // as in RFT.
        const uint8_t t = cReference.Value() >= 900000 ? cReference.DottedTailLength(cReferenceCGCSGID.cCPGID) : 8;
        const uint8_t l2 = static_cast<uint8_t>(10 + t);
        const uint8_t head[4] = {0x2B, 0xD9, static_cast<uint8_t>(l2 + 18), 0x85};
        const uint8_t triplet[2] = {static_cast<uint8_t>(l2 + 4), 0x08};
        if (Put(head, 4) != 0 || PutCGCSGID(cNoteCGCSGID) != 0 || WriteType5() != 0 || WriteType17() != 0 ||
            Put(triplet, 2) != 0 || WriteNoteReference(l2) != 0)
            return 6;
        return 0;
    }

    int16_t WriteNoteMark() { return Put(cMark, cMarkLength); }

private:
    int16_t WriteNoteReference(uint8_t l2) {
        const uint8_t head[4] = {0x2B, 0xD9, l2, 0x81};
        static const uint8_t kType3[2] = {0x02, 0x03};
        if (Put(head, 4) != 0 || PutCGCSGID(cReferenceCGCSGID) != 0 || Put(kType3, 2) != 0) return 6;
        if (!IsRFT() && cReference.Value() >= 900000)
            return cReference.WriteDottedNumberTail(0x04, cReferenceCGCSGID.cCPGID, gpLineBuffer);
        return cReference.WriteNumberControlTail(0x04, gpLineBuffer);
    }
    int16_t WriteType5() {
        const uint8_t triplet[3] = {0x03, 0x05, Lo(cType5)};
        return Put(triplet, 3);
    }
    int16_t WriteType17() {
        const uint8_t triplet[3] = {0x03, 0x11, Lo(cType17)};
        return Put(triplet, 3);
    }

    CDCACGCSGID cNoteCGCSGID{337, 256};
    CDCACGCSGID cReferenceCGCSGID{337, 256};
    CDCANumber cReference;
    uint8_t cMark[8] = {};
    uint16_t cMarkLength = 0;
    uint16_t cType5 = 1;
    uint16_t cType17 = 1;
};

}  // namespace

// Writes the note control first, then the mark between the begin and end BFT controls. A number
// that cannot be set gives 10 before anything is written; a failure of the control itself is
// passed on as 6 or 16.
int16_t WriteFootnoteReference(uint32_t number, uint32_t sequence) {
    CDCANote note;
    if (note.SetNoteNumber(number, sequence) != 0) return 10;
    const int16_t written = note.Write();
    if (written != 0) return written;
    static const uint8_t kBegin[6] = {0x2B, 0xD8, 0x04, 0x6A, 0x00, 0x01};
    static const uint8_t kEndRFT[5] = {0x2B, 0xD8, 0x03, 0x6E, 0x01};
    static const uint8_t kEndDW[4] = {0x2B, 0xD8, 0x02, 0x6E};
    // The parser reads 0x09 as superscript and 0x38 as subscript, so the second undoes the shift
    // of the first once the mark is out.
    if (Put(kBegin, 6) != 0 || gpLineBuffer->ComposeChar(0x09, CDCALineBuffer::kModeControl) != 0 ||
        note.WriteNoteMark() != 0 || gpLineBuffer->ComposeChar(0x38, CDCALineBuffer::kModeControl) != 0)
        return 6;
    return IsRFT() ? Put(kEndRFT, 5) : Put(kEndDW, 4);
}
