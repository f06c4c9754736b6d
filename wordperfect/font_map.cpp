/*
 * Fetches a font's name and style hints from the font list, collapses its spaces, then tries
 * shorter forms of the name against the profile until one yields a typeface. An empty result is
 * the signal between the steps: FinishMappedFont looks further only while it is empty, then falls
 * back to the name as cut so far. FontMapLookUp asks the cache in the shared state before it reads
 * the profile. The lower-case copy must match the name byte for byte, because the cut found in the
 * copy is applied to the name by offset.
 */
#include "wordperfect/font_map.h"

#include <cstring>

#include "win16/win16.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"

namespace {

const char kFontMapSection[] = "FontMap";

// Words of a style group.
const char* const kPlainWords[] = {"regular", "normal", "book", "roman", "medium"};
const char* const kItalicWords[] = {"italic", "oblique"};
const char* const kBoldWords[] = {"bold", "demi", "semi", "extra", "heavy", "black", "ultra"};
// The hint compared with this is a masked style byte with 0x80 set, so it is at least 128, or 0
// when the record gave none.
constexpr uint8_t kBoldWeight = 90;  // a weight above this is bold

// Lower case, because it is searched for in the lower-case copy of the name.
const char kWideMark[] = "(w1)";
const char kWideSuffix[] = " (WN)";

template <size_t N>
bool HoldsAny(const unsigned char* text, const char* const (&words)[N]) {
    for (const char* word : words) {
        // Matches inside longer words too, so "semi" also finds "semibold".
        if (std::strstr(reinterpret_cast<const char*>(text), word) != nullptr) return true;
    }
    return false;
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Copies a 0-ended name that starts at offset of the pool into out (size
// bytes, truncated and terminated). False, with out empty, when the name
// starts or runs beyond the pool.
bool PoolName(const uint8_t* pool, uint32_t length, uint32_t offset, unsigned char* out, uint16_t size) {
    out[0] = 0;
    if (pool == nullptr || offset >= length) return false;
    // The search stops at the pool's end, so a last name without its 0 is refused rather than read
    // past the pool.
    const void* end = std::memchr(pool + offset, 0, length - offset);
    if (end == nullptr) return false;
    const uint32_t n = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (pool + offset));
    // Keeps one byte for the 0: with size 256 a name of 300 bytes is cut to 255. size must be at
    // least 1.
    const uint32_t kept = n < size - 1u ? n : size - 1u;
    std::memcpy(out, pool + offset, kept);
    out[kept] = 0;
    return true;
}

// The offset of the name with that number (counting from 0) in a pool of
// names; false when the pool holds fewer names.
bool NthNameOffset(const uint8_t* pool, uint32_t length, uint16_t number, uint32_t* offset) {
    // Steps over one 0-ended name per round. In a 5-byte pool "A", 0, "BC", 0, number 1 gives
    // offset 2, while number 2 gives 5, which is the pool's end and so fails.
    uint32_t at = 0;
    for (uint16_t i = 0; i < number; ++i) {
        const void* end = at < length ? std::memchr(pool + at, 0, length - at) : nullptr;
        if (end == nullptr) return false;
        at = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - pool) + 1;
    }
    *offset = at;
    return at < length;
}

// The font's name as the font list gives it, and the record's hints.
void FontName(const CWPFontList* list, uint16_t fontNumber, unsigned char* name, uint8_t* bold, uint8_t* italic) {
    name[0] = 0;
    if (list == nullptr || list->cpNamePool == nullptr) return;
    const uint8_t* record = list->Record(fontNumber);
    if (record != nullptr) {
        // The offset is stored low byte first. A record for a number at or past cRecordCount takes
        // offset 0, the first name in the pool.
        const uint32_t offset = fontNumber < list->cRecordCount ? static_cast<uint32_t>(
            record[CWPFontList::kRecordNameOffset] | (record[CWPFontList::kRecordNameOffset + 1] << 8)) : 0;
        const uint8_t style = record[CWPFontList::kRecordStyle];
        // A style byte of 0xA8 gives bold 0xA0 (160) and italic 8. Without bit 0x80 the caller's
        // bold value stays as it was.
        if (style & 0x80) *bold = static_cast<uint8_t>(style & 0xE0);
        *italic = static_cast<uint8_t>(style & 0x08);
        PoolName(list->cpNamePool, list->cNamePoolLength, offset, name, kFontNameWorkSize);
        return;
    }
    // Without a record the font number counts names in the pool, and the hints keep the caller's
    // values.
    uint32_t offset = 0;
    if (NthNameOffset(list->cpNamePool, list->cNamePoolLength, fontNumber, &offset)) {
        PoolName(list->cpNamePool, list->cNamePoolLength, offset, name, kFontNameWorkSize);
    }
}

// Appends text to a 0-ended name of a kFontNameWorkSize buffer, as far as
// it fits.
void Append(unsigned char* name, const char* text) {
    size_t n = std::strlen(reinterpret_cast<const char*>(name));
    for (; *text != 0 && n + 1 < kFontNameWorkSize; ++text) name[n++] = static_cast<unsigned char>(*text);
    name[n] = 0;
}

}  // namespace

CWPFontMapCache::CWPFontMapCache() : cEntries{}, cNext(0), cbHasFile(0), cFile{} {}

bool CWPFontMapCache::UseFile(const char* file) {
    const size_t n = std::strlen(file);
    if (cbHasFile && n < kFileNameSize && std::strcmp(file, cFile) == 0) return true;
    // Size 0 is enough to retire an entry, since FontMapLookUp turns away requests of size 0 and
    // so none can match it.
    for (Entry& entry : cEntries) entry.cSize = 0;
    cNext = 0;
    cbHasFile = n < kFileNameSize ? 1 : 0;
    if (cbHasFile) std::memcpy(cFile, file, n + 1);
    return cbHasFile != 0;
}

bool CWPFontMapCache::Find(const unsigned char* name, const char* file, unsigned char* result, uint16_t size) {
    if (!UseFile(file)) return false;
    for (const Entry& entry : cEntries) {
        // The size must match as well as the name, because a value read into a smaller buffer may
        // have been cut short.
        if (entry.cSize != size || std::strcmp(reinterpret_cast<const char*>(entry.cName),
                                               reinterpret_cast<const char*>(name)) != 0)
            continue;
        std::memcpy(result, entry.cValue, std::strlen(reinterpret_cast<const char*>(entry.cValue)) + 1);
        return true;
    }
    return false;
}

void CWPFontMapCache::Remember(const unsigned char* name, const char* file, const unsigned char* value,
                               uint16_t size) {
    const size_t nameLength = std::strlen(reinterpret_cast<const char*>(name));
    const size_t valueLength = std::strlen(reinterpret_cast<const char*>(value));
    // What does not fit is left out, not truncated: a cut name could later match a different font.
    if (size == 0 || size > kFontMapResultSize || nameLength >= kNameSize || valueLength >= size) return;
    if (!UseFile(file)) return;
    // Picked after UseFile, which may have set cNext back to 0. Duplicates are not checked for
    // here; FontMapLookUp calls this only after Find has missed.
    Entry& entry = cEntries[cNext];
    // Wraps from 31 to 0, so a full table overwrites its oldest entry first.
    cNext = static_cast<uint16_t>((cNext + 1) % kEntries);
    entry.cSize = size;
    std::memcpy(entry.cName, name, nameLength + 1);
    std::memcpy(entry.cValue, value, valueLength + 1);
}

int16_t FontMapLookUp(const unsigned char* name, unsigned char* result, uint16_t size) {
    if (result == nullptr || size == 0) return 0;
    result[0] = 0;
    CWPState* state = WPState();
    if (name == nullptr || name[0] == 0 || state == nullptr || state->cpIni == nullptr) return 0;
    const char* file = reinterpret_cast<const char*>(state->cIniFileName);
    if (!state->cFontMapCache.Find(name, file, result, size)) {
        state->cpIni->GetString(kFontMapSection, reinterpret_cast<const char*>(name), "",
                                reinterpret_cast<char*>(result), size, file);
        result[size - 1] = 0;
        // Empty answers are remembered too, so a name absent from the profile does not cause
        // another read each time it is used.
        state->cFontMapCache.Remember(name, file, result, size);
    }
    return result[0] != 0 ? 1 : 0;
}

void CollapseSpaces(unsigned char* text) {
    if (text == nullptr) return;
    const unsigned char* in = text;
    // Writing can share the buffer because out never gets ahead of in. " Times \t New " becomes
    // "Times New".
    unsigned char* out = text;
    while (IsBlank(*in)) ++in;
    while (*in != 0) {
        if (IsBlank(*in)) {
            while (IsBlank(*in)) ++in;
            if (*in == 0) break;  // the space at the end goes
            *out++ = ' ';
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

unsigned char* SplitStyleWords(unsigned char* lower, uint8_t* bold, uint8_t* italic) {
    uint8_t unusedBold = 0;
    uint8_t unusedItalic = 0;
    if (bold == nullptr) bold = &unusedBold;
    if (italic == nullptr) italic = &unusedItalic;
    const size_t length = lower != nullptr ? std::strlen(reinterpret_cast<const char*>(lower)) : 0;

    // From the end back to the second character: a "(" that closes exactly
    // one ")" since the previous "(" opens a group; the leftmost one counts.
    size_t start = 0;
    bool found = false;
    int closing = 0;
    // In "courier (bold) (w1)" the scan meets the "(" at 15, then the one at 8, and keeps 8, so
    // the group covers both parentheses. Nested ones such as "(a(b))" give no group: the inner "("
    // sees two closings and the outer sees none. Leaving out index 0 keeps start at 1 or more.
    for (size_t i = length; i-- > 1;) {
        if (lower[i] == ')') {
            ++closing;
        } else if (lower[i] == '(') {
            if (closing == 1) {
                start = i;
                found = true;
            }
            closing = 0;
        }
    }
    if (!found) {
        *bold = 0;
        *italic = 0;
        return nullptr;
    }
    if (lower[start - 1] == ' ') --start;

    const unsigned char* words = lower + start;
    // A plain word overrules the others, so "(medium italic)" clears both hints. Otherwise a hint
    // becomes 1 only if the record and a word of the group agree: bold 160 with "(bold)" gives 1,
    // with "(italic)" 0.
    if (HoldsAny(words, kPlainWords)) {
        *bold = 0;
        *italic = 0;
    }
    *italic = *italic != 0 && HoldsAny(words, kItalicWords) ? 1 : 0;
    *bold = *bold > kBoldWeight && HoldsAny(words, kBoldWords) ? 1 : 0;

    while (start > 0 && lower[start - 1] == ' ') --start;
    return lower + start;
}

void MapFontName(CWPFontList* list, uint16_t fontNumber, unsigned char* result, uint8_t* bold, uint8_t* italic) {
    uint8_t unusedBold = 0;
    uint8_t unusedItalic = 0;
    if (bold == nullptr) bold = &unusedBold;
    if (italic == nullptr) italic = &unusedItalic;
    *bold = 0;
    *italic = 0;
    if (result == nullptr) return;
    result[0] = 0;

    unsigned char name[kFontNameWorkSize];
    // If the whole name is found in the profile, these raw values are what the caller gets: bold 0
    // or 128 to 224, italic 0 or 8. Only SplitStyleWords reduces them to 0 or 1.
    FontName(list, fontNumber, name, bold, italic);
    CollapseSpaces(name);
    if (name[0] == 0) return;
    unsigned char lower[kFontNameWorkSize];
    size_t length = 0;
    for (; name[length] != 0; ++length) lower[length] = W16_AnsiLower(name[length]);
    lower[length] = 0;

    // The name whole.
    if (!FontMapLookUp(name, result, kFontMapResultSize)) {
        // Without its style group.
        const unsigned char* cut = SplitStyleWords(lower, bold, italic);
        if (cut == nullptr) {
            *bold = 0;
            *italic = 0;
        } else {
            // "Courier (W1)" is cut at 7 and looked up as "Courier (WN)"; "Courier (Bold)" is
            // looked up as "Courier".
            const size_t at = static_cast<size_t>(cut - lower);
            const bool wide = std::strstr(reinterpret_cast<const char*>(cut), kWideMark) != nullptr;
            name[at] = 0;
            if (wide) Append(name, kWideSuffix);
            // The return value is not needed, as an empty result tells FinishMappedFont to go on.
            // The name stays cut for that step.
            FontMapLookUp(name, result, kFontMapResultSize);
        }
    }
    FinishMappedFont(name, result);
}

void FinishMappedFont(unsigned char* name, unsigned char* result) {
    if (result[0] == 0) {
        // Without the digits that follow a space.
        unsigned char* digit = name;
        while (*digit != 0 && (*digit < '0' || *digit > '9')) ++digit;
        // Only the first digit counts, and everything from the space before it goes: "Univers 55
        // (WN)" is tried as "Univers", but "Helv2 10" is not shortened. The test against name
        // guards the read of digit[-1].
        if (*digit != 0 && digit != name && digit[-1] == ' ') {
            digit[-1] = 0;
            // The space is put back after a miss so that the fallback below copies the uncut name.
            if (!FontMapLookUp(name, result, kFontMapResultSize)) digit[-1] = ' ';
        }
    }
    if (result[0] == 0) {
        // The name itself.
        size_t n = 0;
        for (; name[n] != 0 && n + 1 < kFontMapResultSize; ++n) result[n] = name[n];
        result[n] = 0;
    }
    result[kFontMapResultSize - 1] = 0;
    // Applies to profile values and to the fallback name alike: "Arial,1" becomes "Arial".
    unsigned char* comma = reinterpret_cast<unsigned char*>(std::strchr(reinterpret_cast<char*>(result), ','));
    if (comma != nullptr) *comma = 0;
}
