/*
 * Writes the note format field of a master, and a small field that carries one flag byte.
 * CDCANoteFormat holds a font record and entries whose bytes are picked by type at construction;
 * its Write sends the introducer, three groups of code page and values, then the entries in the
 * order of the current dialect. gpVersion is read both when entries are built and when they are
 * written, so it has to be set before either. MakeFont has to succeed before Write.
 */
#include "dca/note_format.h"

#include <new>

#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/typestyle.h"

namespace {

// "(Footnote Continued)" in code page 37, after its length and type bytes.
const uint8_t kContinued9[22] = {0x16, 0x09, 0x4D, 0xC6, 0x96, 0x96, 0xA3, 0x95, 0x96, 0xA3, 0x85,
                                 0x40, 0xC3, 0x96, 0x95, 0xA3, 0x89, 0x95, 0xA4, 0x85, 0x84, 0x5D};
// The length 0x16 counts itself and covers all 22 bytes; only the type byte differs from the array
// above.
const uint8_t kContinued25[22] = {0x16, 0x19, 0x4D, 0xC6, 0x96, 0x96, 0xA3, 0x95, 0x96, 0xA3, 0x85,
                                  0x40, 0xC3, 0x96, 0x95, 0xA3, 0x89, 0x95, 0xA4, 0x85, 0x84, 0x5D};
const uint8_t kType19[3] = {0x03, 0x13, 0x09};
const uint8_t kType20[3] = {0x03, 0x14, 0x38};
const uint8_t kType16[4] = {0x04, 0x10, 0x05, 0x09};
const uint8_t kType17[3] = {0x03, 0x11, 0x38};

bool RFT() { return gpVersion != nullptr && gpVersion->IsRFT(); }

// A short write counts as failure, and the caller chooses the code returned for it.
int16_t Put(CDCAStreamBuf* stream, const uint8_t* bytes, uint16_t count, int16_t failure) {
    return stream->Write(bytes, count) == count ? 0 : failure;
}

}  // namespace

CDCANoteFormatEntry::CDCANoteFormatEntry(uint16_t type) : cType(type) {
    DCA_CHECK(type != 0, "dca_nfp");
    switch (type) {
    case 9: cpBytes = kContinued9, cCount = sizeof kContinued9; break;
    case 25: cpBytes = kContinued25, cCount = sizeof kContinued25; break;
    case 19: cpBytes = kType19, cCount = sizeof kType19; break;
    case 20: cpBytes = kType20, cCount = sizeof kType20; break;
    case 16: cpBytes = kType16, cCount = sizeof kType16; break;
    case 17: cpBytes = kType17, cCount = sizeof kType17; break;
    default: break;
    }
    const bool continued = type == 9 || type == 25;
    // The limit is fixed here from the dialect in force at construction. The longest array has 22
    // bytes and the short ones at most 4, so the present limits cut none of them.
    cLimit = RFT() ? (continued ? 240 : 60) : (continued ? 45 : 12);
}

// An entry without bytes writes nothing and still returns 0.
int16_t CDCANoteFormatEntry::Write(CDCAStreamBuf* stream) const {
    const uint16_t count = cCount > cLimit ? cLimit : cCount;
    if (cpBytes == nullptr || count == 0) return 0;
    return Put(stream, cpBytes, count, 6);
}

CDCANoteFormat::CDCANoteFormat()
    : cEntries{CDCANoteFormatEntry(19), CDCANoteFormatEntry(20), CDCANoteFormatEntry(16), CDCANoteFormatEntry(17),
               CDCANoteFormatEntry(9),  CDCANoteFormatEntry(25), CDCANoteFormatEntry(35), CDCANoteFormatEntry(32),
               CDCANoteFormatEntry(36), CDCANoteFormatEntry(23), CDCANoteFormatEntry(24)} {}

CDCANoteFormat::~CDCANoteFormat() { delete cpFont; }

// An existing record is kept. Without one, Write returns 16.
int16_t CDCANoteFormat::MakeFont() {
    if (cpFont == nullptr) cpFont = new (std::nothrow) CDCAFontRecord();
    return cpFont == nullptr ? 1 : 0;
}

const CDCANoteFormatEntry* CDCANoteFormat::Entry(uint16_t type) const {
    for (const CDCANoteFormatEntry& e : cEntries)
        if (e.cType == type) return &e;
    return nullptr;
}

int16_t CDCANoteFormat::Write(CDCAStreamBuf* stream) const {
    if (gpVersion == nullptr || (!gpVersion->IsRFT() && !gpVersion->IsDW()) || cpFont == nullptr) return 16;
    const bool rft = gpVersion->IsRFT();
    // The second byte is the length of the whole field, introducer included. For RFT that is 5,
    // plus 19 for the three groups, plus 57 for the six entries, which makes 81. The other dialect
    // adds the typestyle triplet, which has to fill the remaining 9 of 90. A change to an array or
    // an order list needs new numbers here.
    const uint8_t introducer[5] = {0x00, static_cast<uint8_t>(rft ? 81 : 90), 0xE9, 0x03, 0x00};
    if (stream->BeginField(introducer) != 0) return 6;
    const CDCAFontRecord& font = *cpFont;
    const uint16_t cgcs = font.cCGCSGID.cCGCS;
    const uint16_t cpgid = static_cast<uint16_t>(font.cCGCSGID.cCPGID);
    const uint8_t codePage[6] = {0x06, 0x01, static_cast<uint8_t>(cgcs >> 8), static_cast<uint8_t>(cgcs),
                                 static_cast<uint8_t>(cpgid >> 8), static_cast<uint8_t>(cpgid)};
    // Two-byte values go out high byte first, and cNoteValue6 comes ahead of cNoteValue5.
    const uint8_t values1[5] = {0x05, 0x04, cNoteValue6, static_cast<uint8_t>(cNoteValue5 >> 8),
                                static_cast<uint8_t>(cNoteValue5)};
    const uint8_t values2[8] = {0x08,
                                0x07,
                                static_cast<uint8_t>(cNoteValue1),
                                static_cast<uint8_t>(cNoteValue2),
                                static_cast<uint8_t>(cNoteValue3 >> 8),
                                static_cast<uint8_t>(cNoteValue3),
                                static_cast<uint8_t>(cNoteValue4 >> 8),
                                static_cast<uint8_t>(cNoteValue4)};
    int16_t result = Put(stream, codePage, sizeof codePage, 6);
    if (result == 0) result = Put(stream, values1, sizeof values1, 4);
    if (result == 0) result = Put(stream, values2, sizeof values2, 4);
    // The entries in the dialect's order; 0 stands for the typestyle.
    static const uint16_t kRFTOrder[] = {16, 17, 19, 20, 9, 25};
    static const uint16_t kDWOrder[] = {9, 25, 16, 17, 0, 19, 20};
    const uint16_t* order = rft ? kRFTOrder : kDWOrder;
    const uint16_t count = rft ? sizeof kRFTOrder / sizeof *kRFTOrder : sizeof kDWOrder / sizeof *kDWOrder;
    // Stops at the first failure. Types in neither list, such as 35, are held but not written.
    for (uint16_t i = 0; result == 0 && i < count; ++i) {
        if (order[i] == 0) {
            result = font.cTypestyle.WriteTriplet(stream, 0x12);
        } else if (const CDCANoteFormatEntry* e = Entry(order[i])) {
            result = e->Write(stream);
        }
    }
    return result;
}

int16_t WriteFlagParam(CDCAStreamBuf* stream, uint8_t value) {
    static const uint8_t kIntroducer[5] = {0x00, 0x08, 0xE9, 0x0F, 0x00};
    if (stream->BeginField(kIntroducer) != 0) return 6;
    // These three bytes and the five of the introducer make up the length of 8 given there.
    const uint8_t body[3] = {0x03, 0x02, value};
    return Put(stream, body, sizeof body, 6);
}
