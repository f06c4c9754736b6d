// The outline definition of a master format.
#include <new>

#include "dca/master.h"
#include "dca/state.h"
#include "dca/stream_buf.h"

// Sets the values that hold until Read meets a sub-vector for the level. Level 5, index 4, starts
// with cToc1 1 and number format 5.
CDCAOutline::CDCAOutline() {
    static const uint8_t kToc1[kLevels] = {0, 0, 0, 0, 1, 3, 5, 7};
    static const uint16_t kFormats[kLevels] = {1, 2, 5, 4, 5, 4, 3, 0};
    for (uint8_t i = 0; i < kLevels; ++i) {
        cLevels[i].cToc1 = kToc1[i];
        cLevels[i].cNumberFormat = kFormats[i];
    }
}

// The levels own their texts, which ReadLevelText allocates with new[]; a level without text holds
// null, which delete[] accepts.
CDCAOutline::~CDCAOutline() {
    for (CDCAOutlineLevel& level : cLevels) {
        delete[] level.cText1.cpText;
        delete[] level.cText2.cpText;
    }
}

namespace {

// Reads level, format and flag, then takes the rest as text. The parameter first picks cText1 or
// cText2, and current is the character set in force at this point of the definition.
int16_t ReadLevelText(CStreamBuf* stream, uint16_t* data, CDCAOutline* outline, bool first,
                      const CDCACGCSGID& current) {
    if (*data < 3) return 4;
    const int16_t level = stream->GetByte();
    const int16_t format = stream->GetByte();
    const int16_t flag = stream->GetByte();
    if (level == -1 || format == -1 || flag == -1) return 4;
    *data = static_cast<uint16_t>(*data - 3);
    // A level outside 1..8 has nowhere to go: its sub-vector is skipped.
    if (level < 1 || level > CDCAOutline::kLevels) return 0;
    CDCAOutlineLevel& L = outline->cLevels[level - 1];
    L.cNumberFormat = static_cast<uint16_t>(format);
    // The flag can only switch numbering on; a later sub-vector with flag 0 leaves it on.
    if (L.cNumbered == 0 && flag != 0) L.cNumbered = 1;
    CDCAOutlineText& T = first ? L.cText1 : L.cText2;
    uint8_t* text = nullptr;
    // The length has to fit the one byte of cLength, and the buffer gets one more byte for the
    // closing zero.
    const uint16_t length = *data > 255 ? 255 : *data;
    if (length != 0) {
        text = new (std::nothrow) uint8_t[length + 1u];
        if (text == nullptr) return 1;
        if (stream->Read(text, length) != length) {
            delete[] text;
            return 4;
        }
        text[length] = 0;
        *data = static_cast<uint16_t>(*data - length);
    }
    // The old text goes only after the new one has been read whole, so a failed read leaves the
    // level as it was. An empty text stores null and length 0.
    delete[] T.cpText;
    T.cpText = text;
    T.cLength = static_cast<uint8_t>(length);
    T.cCGCSGID = current;
    return 0;
}

}  // namespace

// Walks sub-vectors of length, id and data, where the length counts its own two head bytes: length
// 9 with id 5 leaves 7, three for the level head and 4 for text.
int16_t CDCAOutline::Read(CStreamBuf* stream, uint16_t* remaining) {
    CDCACGCSGID current(337, 256);
    if (*remaining == 0) return 16;
    while (*remaining != 0) {
        if (*remaining < 2) return 4;
        const int16_t length = stream->GetByte();
        const int16_t id = stream->GetByte();
        if (length == -1 || id == -1) return 4;
        // A sub-vector shorter than its head or past the body.
        if (length < 2 || length > *remaining) return 4;
        *remaining = static_cast<uint16_t>(*remaining - length);
        uint16_t data = static_cast<uint16_t>(length - 2);
        int16_t result = 0;
        switch (id) {
        // Applies to the level texts that come after it, not to those already read.
        case 1: result = current.Read(stream, &data); break;
        case 2:
        case 4:
        case 8:
            // One pair per level, eight at most.
            for (uint8_t i = 0; i < kLevels && data >= 2; ++i) {
                const int16_t a = stream->GetByte();
                const int16_t b = stream->GetByte();
                if (a == -1 || b == -1) return 4;
                data = static_cast<uint16_t>(data - 2);
                CDCAOutlineLevel& L = cLevels[i];
                uint8_t* first = id == 2 ? &L.cOutline1 : (id == 4 ? &L.cToc1 : &L.cTocExt1);
                uint8_t* second = id == 2 ? &L.cOutline2 : (id == 4 ? &L.cToc2 : &L.cTocExt2);
                *first = static_cast<uint8_t>(a);
                *second = static_cast<uint8_t>(b);
            }
            break;
        case 5:
        case 7: result = ReadLevelText(stream, &data, this, id == 5, current); break;
        default: break;
        }
        if (result != 0) return result;
        // Drops what the case left unread, so the next sub-vector starts at its length byte; an
        // unknown id is passed over whole this way.
        stream->Skip(data);
    }
    return 0;
}

// Other kinds borrow the outline of the current master. The comparison with this keeps a current
// master of such a kind from calling itself forever.
CDCAOutline* CDCAMasterFormat::Outline() {
    if (cKind == kPMF || cKind == kAlternate) return cpOutline;
    return gpCurMaster != nullptr && gpCurMaster != this ? gpCurMaster->Outline() : nullptr;
}
