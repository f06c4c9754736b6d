/*
 * Turns the bytes of a text record into font names in the first pass and into positioned, styled
 * text runs in the second. ReadTextData gathers plain characters in a buffer and flushes it before
 * each code that may change the style, so a run goes out with the style that was in force when it
 * was read. Both passes build font names from the same face and attribute state, which is what
 * lets the second pass find the names the first one listed. The list must therefore stay unchanged
 * between collecting and drawing.
 */
#include "wpg/wpg2_text.h"

#include <cstring>
#include <new>

#include "pvgdi/pvgdi9.h"
#include "wpg/wpg2_colours.h"
#include "wpg/wpg2_input.h"
#include "wpg/wpg2_objects.h"
#include "wpg/wpg2_output.h"

namespace wpg2 {
namespace {

enum : uint8_t { kAttrItalic = 8, kAttrBold = 12, kAttrUnderline = 14 };
constexpr double kHeightFactor = 0.010097222222222223;  // 0.727 / 72

// Folds only the letters a to z; other bytes must match exactly. A shorter string differs at its
// terminator, so neither string is read past its end.
bool SameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// Needs out to be terminated already. size counts the terminator, so a 240-byte buffer takes 239
// characters and the rest is cut silently.
void Append(char* out, uint16_t size, const char* text) {
    size_t used = std::strlen(out);
    while (*text && used + 1 < size) out[used++] = *text++;
    out[used] = 0;
}

// Bold and italic variants are separate entries, kept in order of first use. When 32 names are
// listed, a further one is dropped without an error, and FontIndexOf later answers 1 for it.
int16_t CollectFontName(Wpg2ImportState* st) {
    char name[kFontNameSize] = {};
    FontNameOf(st->face, st->attributes[kAttrBold], st->attributes[kAttrItalic], name, sizeof name);
    for (uint16_t i = 0; i < st->fontCount; ++i)
        if (SameIgnoringCase(st->fonts[i], name)) return 0;
    if (st->fontCount >= kMaxFonts) return 0;
    size_t len = std::strlen(name);
    char* copy = new (std::nothrow) char[len + 1];
    if (!copy) return Report(st, kErrNoMemory);
    std::memcpy(copy, name, len + 1);
    st->fonts[st->fontCount++] = copy;
    return 0;
}

// The first pass needs only the font name, so text and final matter in the second pass alone.
int16_t EmitTextRun(Wpg2ImportState* st, const char* text, int16_t final) {
    if (st->firstPass) return CollectFontName(st);
    PVPICTURE pic = st->picture;
    char name[kFontNameSize] = {};
    FontNameOf(st->face, st->attributes[kAttrBold], st->attributes[kAttrItalic], name, sizeof name);
    PV_TextFontIndex(pic, FontIndexOf(st, name));
    Pt vectors[2] = {{0, 420}, {420, 0}};
    TransformVectors(st, vectors, 2);
    PVPoint orientation[2] = {ToSlot(st, vectors[0]), ToSlot(st, vectors[1])};
    PV_CharacterOrientation(pic, orientation);
    // Example: 12 points at 1200 units per inch give 1200 * 12 * 0.0100972, about 145 units.
    PV_CharacterHeight(pic, ClampToInt16(st->unitsPerInch * st->pointSize * kHeightFactor));
    PV_Transparency(pic, 1);
    PV_TextColour(pic, st->textColour);
    int16_t underline = st->attributes[kAttrUnderline] ? 1 : 0;
    // Sent only on a change. The attributes are cleared for each record but underlineSent is not,
    // so a plain record after an underlined one ends the decoration.
    if (underline != st->underlineSent) {
        // The library's code for underlining is 2; 0 ends the decoration.
        PV_TextDecoration(pic, underline ? 2 : 0, st->textColour);
        st->underlineSent = underline;
    }
    // Only the first run of a record carries a position; later runs continue the same string, even
    // when font or size has changed.
    if (!st->runStarted) {
        Pt position = st->textPosition;
        TransformPoints(st, &position, 1);
        PVPoint slot = ToSlot(st, position);
        PV_Text(pic, &slot, final, text);
        st->runStarted = true;
    } else {
        PV_AppendText(pic, final, text);
    }
    return 0;
}

// Skips the prefix that flags bit 7 announces: a byte n and 2n bytes, a
// 16-bit length a and a bytes.
int16_t SkipFunctionPrefix(Wpg2ImportState* st) {
    // Example: n = 3 and a = 4 consume 1 + 6 + 2 + 4 = 13 bytes.
    uint8_t n = 0;
    uint16_t a = 0;
    int16_t r = ReadU8(st, &n);
    if (!r) r = Skip(st, 2u * n);
    if (!r) r = ReadU16(st, &a);
    if (!r) r = Skip(st, a);
    return r;
}

// Joins up to four zero-terminated strings of 16-bit characters, keeping the low byte of each.
// "Times" followed by three empty parts becomes "[Times" with three spaces, which are trimmed
// before the bracket closes: "[Times]".
int16_t ReadFaceName(Wpg2ImportState* st, uint32_t end) {
    char name[kFaceSize] = "[";
    size_t used = 1;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && used + 1 < sizeof name) name[used++] = ' ';
        while (RecordPosition(st) + 2 <= end) {
            uint16_t ch = 0;
            int16_t r = ReadU16(st, &ch);
            if (r) return r;
            uint8_t low = static_cast<uint8_t>(ch & 0xFF);
            if (low == 0) break;
            if (used + 1 < sizeof name) name[used++] = static_cast<char>(low);
        }
    }
    while (used > 1 && name[used - 1] == ' ') --used;
    if (used + 1 < sizeof name) name[used++] = ']';
    name[used] = 0;
    if (char* regular = std::strstr(name, "Regular"))
        std::memmove(regular, regular + 7, std::strlen(regular + 7) + 1);
    std::memcpy(st->face, name, sizeof name);
    return 0;
}

// One variable-length function whose group byte has been read at start.
// Returns 0, a read error, or kErrStep when the function's size ends the record.
int16_t ReadFunction(Wpg2ImportState* st, uint8_t group, uint32_t start) {
    uint8_t sub = 0, flags = 0;
    uint16_t size = 0;
    int16_t r = ReadU8(st, &sub);
    if (!r) r = ReadU16(st, &size);
    if (!r) r = ReadU8(st, &flags);
    if (r) return r;
    // size counts from the group byte, so 5 is the least possible: group, sub, two size bytes and
    // flags. A function at 10 with size 12 ends at 22.
    uint32_t end = start + size;
    if (size < 5 || end > st->recordLength) return kErrStep;
    if (group == 0xD4 && sub == 0x1A) {
        if (flags & 0x80) {
            if ((r = SkipFunctionPrefix(st)) || (r = Skip(st, 24))) return r;
        }
        if ((r = ReadFaceName(st, end))) return r;
    } else if (group == 0xD4 && sub == 0x1B) {
        uint16_t first = 0, second = 0;
        if (flags & 0x80) {
            if ((r = SkipFunctionPrefix(st))) return r;
        }
        if ((r = ReadU16(st, &first)) || (r = ReadU16(st, &second))) return r;
        // The size is stored in fiftieths of a point: 600 gives 12.
        st->pointSize = second * 0.02;
    } else if (group == 0xE1 && sub == 0x16) {
        uint16_t unused = 0;
        uint8_t f = 0, alpha = 0;
        if ((r = ReadU16(st, &unused)) || (r = ReadU8(st, &f))) return r;
        if (f != 0 && (r = ReadU16(st, &unused))) return r;
        int32_t index = 0;
        if ((r = ReadColour(st, false, &index, &alpha))) return r;
        if (!st->firstPass) st->textColour = index;
    }
    // Functions not handled above are skipped by this seek, as are trailing bytes of the handled
    // ones.
    return SeekInRecord(st, end);
}

struct TextBuffer {
    char* text = nullptr;
    uint32_t used = 0;
    ~TextBuffer() { delete[] text; }
};

// The terminator fits because the buffer has one byte more than the record. Resetting used does
// not touch the characters, so they are still valid for EmitTextRun.
int16_t Flush(Wpg2ImportState* st, TextBuffer& buf, int16_t final) {
    if (buf.used == 0) return 0;
    buf.text[buf.used] = 0;
    buf.used = 0;
    return EmitTextRun(st, buf.text, final);
}

}  // namespace

void FontNameOf(const char* face, bool bold, bool italic, char* out, uint16_t size) {
    out[0] = 0;
    Append(out, size, face);
    if (bold) Append(out, size, " BOLD");
    if (italic) Append(out, size, " ITALIC");
}

// The 1-based result matches the order in which DrawPicture declares the list.
int16_t FontIndexOf(const Wpg2ImportState* st, const char* name) {
    for (uint16_t i = 0; i < st->fontCount; ++i)
        if (SameIgnoringCase(st->fonts[i], name)) return static_cast<int16_t>(i + 1);
    return 1;
}

// Text outside a text line, or while a text path is open, is left unread for RunPass to pass over.
// Face and attributes start afresh with each record, while the point size carries over from
// earlier ones.
int16_t ReadTextData(Wpg2ImportState* st) {
    if (st->textPathOpen || InnermostType(st) != kTextLine) return 0;
    // The text is never longer than the bytes its record holds.
    int16_t r = RequireHeld(st, st->left);
    if (r) return r;
    TextBuffer buf;
    buf.text = new (std::nothrow) char[st->left + 1];
    if (!buf.text) return Report(st, kErrNoMemory);
    for (auto& a : st->attributes) a = false;
    st->face[0] = 0;
    st->runStarted = false;
    while (st->left > 0) {
        uint32_t start = RecordPosition(st);
        uint8_t b = 0;
        if ((r = ReadU8(st, &b))) return r;
        switch (b) {
        case 0x80:
            buf.text[buf.used++] = ' ';
            break;
        case 0xF0:
            if ((r = Skip(st, 3))) return r;
            break;
        case 0xD3:
        case 0xD4:
        case 0xE0:
        case 0xE1:
            // Pending text must go out before the function changes the face, size or colour.
            if ((r = Flush(st, buf, 0))) return r;
            r = ReadFunction(st, b, start);
            if (r == kErrStep) {
                // A size that does not fit ends the record's text.
                if ((r = Skip(st, st->left))) return r;
            } else if (r) {
                return r;
            }
            break;
        case 0xF2:
        case 0xF3: {
            if ((r = Flush(st, buf, 0))) return r;
            uint8_t number = 0, closing = 0;
            if ((r = ReadU8(st, &number)) || (r = ReadU8(st, &closing))) return r;
            // The closing byte decides, not the opening one: F2 0C F2 turns bold on. Numbers above
            // 17 share the last of the 18 slots.
            st->attributes[number > 17 ? 17 : number] = closing == 0xF2;
            break;
        }
        default:
            buf.text[buf.used++] = static_cast<char>(b);
            break;
        }
    }
    if (buf.used > 0) return Flush(st, buf, 1);
    // When a code flushed the last characters, they went out as not final, so an empty final piece
    // completes the string.
    if (st->runStarted && !st->firstPass) PV_AppendText(st->picture, 1, "");
    return 0;
}

void FreeFontNames(Wpg2ImportState* st) {
    for (uint16_t i = 0; i < st->fontCount; ++i) delete[] st->fonts[i];
    st->fontCount = 0;
}

}  // namespace wpg2
