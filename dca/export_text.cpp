// The characters of exported text: a host run converted into the code page
// in force, with code-page switches (SCG) or single characters in their own
// code page (IEG) where the page in force lacks a character.
#include "blackbox/text.h"
#include "blackbox/text_items.h"
#include "dca/export.h"
#include "dca/line_buffer.h"
#include "dca/state.h"
#include "filtlib/char_set.h"

namespace {

constexpr uint16_t kWordUnderlineBit = 0x0002;

struct Pair {
    uint16_t cgcs;
    int16_t cpgid;
};

bool IsRFT() { return gpVersion != nullptr && gpVersion->IsRFT(); }

Pair ActivePair() {
    // Both callers take this pair as the page to convert from at the start and to return to at the
    // end. Without an active id they work with 337/256.
    const CDCACGCSGID* id = gpDCAState->GetActiveCGCSGID();
    return id ? Pair{id->cCGCS, id->cCPGID} : Pair{337, 256};
}

// A character of set `from` in a DCA code page (-9: its Unicode value).
uint8_t Convert(int16_t from, uint16_t ch, int16_t cpgid) {
    // A return of 0 means that the page cannot supply the character, and callers go on to
    // Fallback. That covers a missing code set, a conversion that yields 0 and a result that does
    // not fit one byte.
    if (gpCodeSet == nullptr) return 0;
    const uint16_t b = ConvertSet(gpCodeSet, from, cpgid, ch);
    return b <= 0xFF ? static_cast<uint8_t>(b) : 0;
}

int16_t HostSet() { return gpCodeSet ? static_cast<int16_t>(gpCodeSet->GetPlatSet()) : 0; }

// The first code page after the one in force that holds the character, or
// 0x5C in 256.
uint8_t Fallback(int16_t from, uint16_t ch, int16_t current, Pair* next) {
    // This host byte has a fixed place in page 259, so it is settled before any conversion is
    // tried. The set is compared too, because the Unicode value 0x97 arrives with -9 as its set
    // and must go through the candidates.
    if (from == HostSet() && ch == 0x97) {
        *next = Pair{340, 259};
        return 0xAD;
    }
    static const Pair kCandidates[] = {{337, 256}, {340, 259}, {1146, 1004}};
    // The order is the preference: with page 256 in force, 259 is tried and then 1004. The page in
    // force is skipped because the caller has already failed to convert into it.
    for (const Pair& candidate : kCandidates) {
        if (candidate.cpgid == current) continue;
        const uint8_t b = Convert(from, ch, candidate.cpgid);
        if (b != 0) {
            *next = candidate;
            return b;
        }
    }
    *next = Pair{337, 256};
    // When 256 is already in force, the pair handed back has the same page as the current one, so
    // ExportTextRun writes the 0x5C without a switch.
    return 0x5C;
}

int16_t Put(uint8_t b, uint8_t mode) { return gpLineBuffer->ComposeChar(b, mode) == 0 ? 0 : 6; }

int16_t PutControl(const uint8_t* bytes, uint16_t count) {
    return gpLineBuffer->Write(bytes, count) == count ? 0 : 6;
}

}  // namespace

int16_t WriteSCG(uint16_t cgcs, int16_t cpgid) {
    const uint16_t page = static_cast<uint16_t>(cpgid);
    // The third byte counts itself and what follows it, here 6. A switch to 340/259 is written as
    // 2B D1 06 01 01 54 01 03, high bytes first.
    const uint8_t control[8] = {0x2B,
                                0xD1,
                                0x06,
                                0x01,
                                static_cast<uint8_t>(cgcs >> 8),
                                static_cast<uint8_t>(cgcs),
                                static_cast<uint8_t>(page >> 8),
                                static_cast<uint8_t>(page)};
    return PutControl(control, sizeof control);
}

int16_t WriteIEG(int16_t cpgid, uint8_t ch) {
    const uint16_t page = static_cast<uint16_t>(cpgid);
    // The count byte is 5: itself, 0x15, the two page bytes and the character. The character
    // travels inside the control, so the page in force stays as it was.
    const uint8_t control[7] = {0x2B, 0xD1, 0x05, 0x15, static_cast<uint8_t>(page >> 8), static_cast<uint8_t>(page),
                                ch};
    return PutControl(control, sizeof control);
}

// Converts the host run byte by byte up to its zero byte, keeping in `current` the page that the
// output is in at that point. A null stream or a null buffer counts as success with nothing
// written, and a failed write ends the run with 6.
int16_t ExportTextRun(CFText* stream) {
    CDCAState* s = gpDCAState;
    const uint8_t* run = stream ? stream->cpTextBuf : nullptr;
    if (run == nullptr) return 0;
    const Pair start = ActivePair();
    Pair current = start;
    if (!s->ParagraphStarted()) s->SetParagraphFlags(1);
    const int16_t host = HostSet();
    uint8_t previous = 0;
    for (size_t i = 0; run[i] != 0; ++i) {
        const uint8_t c = run[i];
        Pair next = current;
        uint8_t b = Convert(host, c, current.cpgid);
        if (b == 0) b = Fallback(host, c, current.cpgid, &next);
        const uint8_t mode = b == 0x40 ? CDCALineBuffer::kModeBreak : CDCALineBuffer::kModeChar;
        // In word mode 0x23 goes after a word, before the blank that ends it. `previous` starts as
        // 0, which differs from 0x40, so the test of i keeps a run that opens with a blank from
        // marking a word that is not there.
        const bool wordUnderscore = (s->cAppearanceBits & kWordUnderlineBit) != 0;
        // The word just ended is underscored.
        if (wordUnderscore && b == 0x40 && previous != 0x40 && i > 0 && Put(0x23, CDCALineBuffer::kModeControl) != 0)
            return 6;
        if (next.cpgid != current.cpgid) {
            if (IsRFT() && run[i + 1] != 0 && Convert(host, run[i + 1], next.cpgid) != 0) {
                // `current` is not changed here, so the next character is tried in the old page
                // first.
                if (WriteIEG(next.cpgid, b) != 0) return 6;
            } else {
                // After a switch the following characters are converted for the new page first, so
                // a stretch of characters from that page costs one control, not one for each.
                current = next;
                if (WriteSCG(current.cgcs, current.cpgid) != 0 || Put(b, mode) != 0) return 6;
            }
        } else if (Put(b, mode) != 0) {
            return 6;
        }
        // The last word of a run may have no blank after it, so the end of the run closes it as
        // well.
        if (wordUnderscore && run[i + 1] == 0 && Put(0x23, CDCALineBuffer::kModeControl) != 0) return 6;
        previous = b;
    }
    // The state still names the starting page as active, and the next run begins from that, so the
    // output has to be back in it.
    if (current.cpgid != start.cpgid && WriteSCG(start.cgcs, start.cpgid) != 0) return 6;
    return 0;
}

int16_t ExportSpecialChar(CFText* stream) {
    CFUNICODE* item = stream ? dynamic_cast<CFUNICODE*>(stream->Get(UNICODE_CHAR)) : nullptr;
    // A stream without a Unicode item is passed over as a success.
    if (item == nullptr) return 0;
    const uint16_t u = item->cCharacter;
    const Pair start = ActivePair();
    ExportPendingFontChange(stream);
    uint8_t b = Convert(CDCACGCSGID::kUnicode, u, start.cpgid);
    if (b != 0) {
        if (Put(b, CDCALineBuffer::kModeChar) != 0) return 6;
    } else {
        Pair chosen = start;
        b = Fallback(CDCACGCSGID::kUnicode, u, start.cpgid, &chosen);
        if (IsRFT()) {
            if (WriteIEG(chosen.cpgid, b) != 0) return 6;
        } else if (WriteSCG(chosen.cgcs, chosen.cpgid) != 0 || Put(b, CDCALineBuffer::kModeChar) != 0 ||
                   WriteSCG(start.cgcs, start.cpgid) != 0) {
            return 6;
        }
    }
    // A character has now been written, so the line is no longer at its start. The other flags
    // keep their values.
    gpDCAState->cLineFlags = static_cast<uint16_t>(gpDCAState->cLineFlags & ~lineflag::kLineStart);
    return 0;
}
