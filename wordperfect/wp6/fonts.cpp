// The 6.x font names: a font change names a font descriptor packet, whose
// name (16-bit characters), weight, width class and italic bit give the
// typeface through the profile's font map; the font change itself.
#include "wordperfect/wp6/fonts.h"

#include <cstring>

#include "wordperfect/code_handlers.h"
#include "wordperfect/data_view.h"
#include "wordperfect/font_map.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_font_codes.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "win16/win16.h"

namespace {

constexpr uint32_t kWidthAt = 14;
constexpr uint32_t kWeightAt = 15;
constexpr uint32_t kAttributesAt = 16;
constexpr uint32_t kNameLengthAt = 22;
constexpr uint32_t kNameAt = 24;
constexpr uint8_t kBoldWeight = 90;   // above: bold
constexpr uint8_t kLightWeight = 87;  // 1 to this: light
constexpr uint8_t kNarrowWidth = 111;

const char* const kPlainWords[] = {"regular", "normal", "book", "roman", "medium"};
const char* const kBoldWords[] = {"bold", "demi", "semi", "extra", "heavy", "black", "ultra"};
const char* const kLightWords[] = {"light", "demi", "semi", "extra", "thin", "ultra"};

const char* Find(const unsigned char* s, const char* word) {
    return std::strstr(reinterpret_cast<const char*>(s), word);
}

template <size_t N>
bool HoldsAny(const unsigned char* s, const char* const (&words)[N]) {
    for (const char* w : words)
        if (Find(s, w) != nullptr) return true;
    return false;
}

// The first of the words found in s, in their order; null when none is.
template <size_t N>
const char* FirstFound(const unsigned char* s, const char* const (&words)[N]) {
    for (const char* w : words)
        if (const char* at = Find(s, w)) return at;
    return nullptr;
}

// Moves the split point back to a word found before it (one further over a
// space ahead of it, unless it starts the name).
void MoveTo(const unsigned char* s, const char* found, size_t* p) {
    if (found == nullptr) return;
    size_t at = static_cast<size_t>(reinterpret_cast<const unsigned char*>(found) - s);
    if (at >= *p) return;
    if (at > 0 && s[at - 1] == ' ') --at;
    *p = at;
}

// The descriptor's name: one byte of each 16-bit character, up to the
// first zero character, never past the packet; a space at the end
// dropped; spaces collapsed.
void DescriptorName(const CWPDataView& d, unsigned char* name) {
    uint8_t length = 0;
    size_t n = 0;
    if (d.Byte(kNameLengthAt, &length)) {
        for (uint32_t j = 0; j < length && n + 1 < kFontNameWorkSize; j += 2) {
            uint8_t c = 0;
            if (!d.Byte(kNameAt + j, &c) || c == 0) break;
            name[n++] = c;
        }
    }
    name[n] = 0;
    CollapseSpaces(name);
}

}  // namespace

unsigned char* SplitStyleWords6(unsigned char* s, uint8_t* bold, uint8_t* italic, uint8_t width) {
    const unsigned char* space = nullptr;
    for (size_t k = 1; s[k] != 0; ++k)
        if (s[k] == ' ') space = s + k;
    if (space == nullptr) {
        *bold = 0;
        *italic = 0;
        return nullptr;
    }
    size_t p = static_cast<size_t>(space - s);
    if (p > 0 && s[p - 1] == ' ') --p;
    if (HoldsAny(s + p, kPlainWords)) {
        *bold = 0;
        *italic = 0;
        width = 0;
    }
    if (*italic != 0) {
        if (Find(s + p, "italic") != nullptr || Find(s + p, "oblique") != nullptr) {
            *italic = 1;
        } else if (const char* at = Find(s, "italic") ? Find(s, "italic") : Find(s, "oblique")) {
            *italic = 1;
            MoveTo(s, at, &p);
        } else {
            *italic = 0;
        }
    }
    if (*bold > kBoldWeight) {
        if (HoldsAny(s + p, kBoldWords)) {
            *bold = 1;
        } else if (const char* at = FirstFound(s, kBoldWords)) {
            *bold = 1;
            MoveTo(s, at, &p);
        } else {
            *bold = 0;
        }
    } else {
        if (*bold >= 1 && *bold <= kLightWeight && !HoldsAny(s + p, kLightWords)) MoveTo(s, FirstFound(s, kLightWords), &p);
        *bold = 0;
    }
    if (width >= 1 && width <= kNarrowWidth && Find(s + p, "narrow") == nullptr) MoveTo(s, Find(s, "narrow"), &p);
    while (p > 0 && s[p - 1] == ' ') --p;
    return s + p;
}

void MapFontName6(uint16_t packetId, unsigned char* result, uint8_t* bold, uint8_t* italic) {
    *bold = 0;
    *italic = 0;
    result[0] = 0;
    CWPState* state = WPState();
    CWPPacket* packet = LookupPacket(state, packetId);
    if (packet == nullptr || !packet->cbDataInMemory) return;
    const CWPDataView d(packet->cpData, packet->cSize);
    unsigned char name[kFontNameWorkSize];
    DescriptorName(d, name);
    if (name[0] == 0) return;
    uint8_t weight = 0, attributes = 0, width = 0;
    d.Byte(kWeightAt, &weight);
    d.Byte(kAttributesAt, &attributes);
    d.Byte(kWidthAt, &width);
    *italic = attributes & 1;
    if (FontMapLookUp(name, result, kFontMapResultSize)) {
        *bold = weight > kBoldWeight ? 1 : 0;
    } else {
        unsigned char lower[kFontNameWorkSize];
        size_t length = 0;
        for (; name[length] != 0; ++length) lower[length] = W16_AnsiLower(name[length]);
        lower[length] = 0;
        *bold = weight;
        const unsigned char* cut = SplitStyleWords6(lower, bold, italic, width);
        if (cut != nullptr) {
            name[cut - lower] = 0;
            FontMapLookUp(name, result, kFontMapResultSize);
        }
    }
    FinishMappedFont(name, result);
}

void ImportFontChange(CWPVarCode* code) {
    CWPState* state = WPState();
    const CWPDataView d = CodeDataView(code);
    uint8_t flags = 0;
    uint16_t id = 0, sizeWord = 0;
    if (state == nullptr || !state->cFontList || !d.Byte(0, &flags) || !d.Word(6, &sizeWord)) return;
    if (flags != 0) d.Word(2, &id);
    unsigned char typeface[kFontMapResultSize] = {0};
    uint8_t bold = 0, italic = 0;
    MapFontName6(id, typeface, &bold, &italic);
    if (typeface[0] == 0) {
        // Without a name the typeface in force stays.
        const CWPFontState& font = state->cFontList->cCurrentFont;
        std::memcpy(typeface, font.cTypeface, sizeof typeface - 1);
        typeface[sizeof typeface - 1] = 0;
    }
    ApplyFontChange(code, typeface, FontChangeSize(sizeWord), bold, italic, id != 0);
}
