/*
 * Keeps the font state of an import and turns it into settings on host font nodes. LoadFontList
 * reads the name pool and the font records into a CWPFontList, whose cCurrentFont is the state
 * that codes in running text change. The import and set functions flush the text, record the new
 * value in a CWPFontState and then call the apply functions, which skip a null node. Recording
 * comes first because sizes and the paired bold and italic are worked out from the state.
 * ApplyFontState can later send the recorded values again to a text's current node.
 */
#include "wordperfect/wp_fonts.h"

#include <cstring>

#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/font_map.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_style.h"

namespace {

const unsigned char kCourier[] = "Courier";
// Host sizes count 65536 units to a point. SetFontFaceAndSize multiplies by this before dividing
// by kTwipsPerPoint, which keeps the fraction: one twip is 3276.8 units.
constexpr int32_t kHostUnitsPerTwip = 65536;
constexpr uint32_t kTwipsPerPoint = 20;

// A record holds no more than this many fonts: the count is 16 bits.
constexpr uint32_t kMaxRecords = 0xFFFF;

bool IsAttribute(uint8_t attribute) { return attribute < wpattr::kCount; }
bool IsSizeAttribute(uint8_t attribute) { return attribute <= wpattr::kFine; }

// Low byte first, whatever the machine's byte order: the bytes 0x58 0x02 give 600. The caller
// makes sure that two bytes are there.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Copies at most size - 1 bytes of text (up to its NUL) and terminates.
void CopyBounded(unsigned char* out, uint16_t size, const unsigned char* text) {
    if (out == nullptr || size == 0) return;
    uint16_t n = 0;
    if (text != nullptr) {
        // Stops at size - 1 to leave room for the NUL. A null text copies nothing and gives an
        // empty string.
        while (n + 1 < size && text[n] != 0) {
            out[n] = text[n];
            ++n;
        }
    }
    out[n] = 0;
}

// The underline mode of the conversion: 1 underlines words only.
bool WordUnderline() {
    // Without a state the underline is continuous.
    const CWPState* state = WPState();
    return state != nullptr && state->cUnderlineMode == 1;
}

CFFontAttributes::attributes UnderlineKind() {
    return WordUnderline() ? CFFontAttributes::WORDUNDERLINE : CFFontAttributes::UNDERLINE;
}

// The text's font node (kind 0x4), or null.
CFFont* TextFont(CFText* text) {
    if (text == nullptr) return nullptr;
    CFChangeNode* node = text->GetObject(changekind::kFont, nullptr);
    // The kind is checked before the cast, so a node of another kind counts as no font.
    if (node == nullptr || node->WhatIsIt() != changekind::kFont) return nullptr;
    return static_cast<CFFont*>(node);
}

// The given node, else the text's font node; a given text is flushed first.
CFFont* NodeFor(CFText* text, CFFont* node) {
    // The flush comes before the lookup, so that pending text keeps its old font and the node
    // returned is the one current afterwards. It happens even when a node is given.
    if (text != nullptr) text->Send();
    return node != nullptr ? node : TextFont(text);
}

int16_t IsOn(const CWPFontState* font, uint8_t attribute) {
    // Any non-zero value becomes 1, so that ApplyFontState can OR two results. The attribute must
    // be below kCount; it is not tested here.
    return font->cAttributeValue[attribute] != 0 ? 1 : 0;
}

// Reads a whole packet into a new buffer of at most limit bytes; null when
// the packet is missing or empty or the buffer could not be had.
uint8_t* ReadPacket(CWPStream* input, uint16_t type, uint32_t limit, uint32_t* length) {
    *length = 0;
    uint32_t size = FindPacket(input, type);
    // A longer packet is cut to the limit, and the length handed back is the cut one.
    if (size > limit) size = limit;
    if (size == 0) return nullptr;
    uint8_t* data = QpNewArray<uint8_t>(size);
    if (data == nullptr) return nullptr;
    // A short read leaves zeros, which end any name they cut.
    input->Read(data, size);
    *length = size;
    // The caller owns the buffer and frees it with delete[].
    return data;
}

}  // namespace

// ---- font state ------------------------------------------------------------------------------------

CWPFontState::CWPFontState() { ClearFontState(this); }

void ClearFontState(CWPFontState* font) {
    if (font == nullptr) return;
    font->cSizeBits = 0;
    font->cbSizeBitsChanged = 0;
    font->cBaseSize = 0;
    font->cbSizeSet = 0;
    std::memset(font->cTypeface, 0, sizeof font->cTypeface);
    font->cbTypefaceSet = 0;
    std::memset(font->cAttributeValue, 0, sizeof font->cAttributeValue);
    std::memset(font->cbAttributeSet, 0, sizeof font->cbAttributeSet);
    font->cRed = font->cGreen = font->cBlue = 0;
    font->cbColorSet = 0;
    font->cbCopied = 0;
}

void CopyCurrentFontState(int16_t withColor, CWPFontState* target) {
    if (target == nullptr) return;
    // Clearing first means that every early return leaves a defined, empty state. The target must
    // not be cCurrentFont itself, which would be wiped before it is copied.
    ClearFontState(target);
    const CWPState* state = WPState();
    if (state == nullptr || !state->cFontList) return;
    *target = state->cFontList->cCurrentFont;
    // Set after the assignment, which overwrites the flag with that of the source.
    target->cbCopied = 1;
    if (withColor == 0) {
        target->cRed = target->cGreen = target->cBlue = 0;
        target->cbColorSet = 0;
    }
}

// ---- font list ------------------------------------------------------------------------------------

CWPFontList::CWPFontList()
    : cpNamePool(nullptr),
      cNamePoolLength(0),
      cpRecords(nullptr),
      cRecordsLength(0),
      cRecordCount(0),
      cDefaultBold(0),
      cDefaultItalic(0),
      cDefaultSize(kDefaultSize),
      cDefaultTypeface{},
      cbDefaultComputed(0),
      cbRecordsPresent(0),
      cDefaultFontNumber(0) {
    CopyBounded(cDefaultTypeface, kDefaultTypefaceSize, kCourier);
}

CWPFontList::~CWPFontList() {
    delete[] cpNamePool;
    delete[] cpRecords;
}

void CWPFontList::LoadPackets(CWPStream* input) {
    delete[] cpNamePool;
    delete[] cpRecords;
    // The pointers are reset along with the counts, so that a null input leaves an empty list and
    // the destructor does not free the old buffers again.
    cpNamePool = cpRecords = nullptr;
    cNamePoolLength = cRecordsLength = 0;
    cRecordCount = 0;
    cbRecordsPresent = 0;
    if (input == nullptr) return;

    cpNamePool = ReadPacket(input, kNamePoolPacket, UINT32_MAX, &cNamePoolLength);
    // The limit of 65535 whole records keeps the count within cRecordCount's 16 bits, so the cast
    // below is exact.
    cpRecords = ReadPacket(input, kRecordPacket, kMaxRecords * kRecordSize, &cRecordsLength);
    // A partial record at the end is not counted: 200 bytes make 2 records and 28 unused bytes.
    const uint32_t count = cRecordsLength / kRecordSize;
    if (count == 0) {
        // Not even one record: as if there were none.
        delete[] cpRecords;
        cpRecords = nullptr;
        cRecordsLength = 0;
        return;
    }
    cRecordCount = static_cast<uint16_t>(count);
    cbRecordsPresent = 1;
}

const uint8_t* CWPFontList::Record(uint16_t fontNumber) const {
    if (cpRecords == nullptr || cRecordCount == 0) return nullptr;
    // The index is always below the count, so the whole 86-byte record lies inside the buffer.
    // With 3 records, font number 7 gives record 0.
    const uint32_t index = fontNumber < cRecordCount ? fontNumber : 0;
    return cpRecords + index * kRecordSize;
}

int16_t LoadFontList(CWPState* state) {
    if (state == nullptr) return 0;
    CWPFontList* list = QpNew<CWPFontList>();
    if (list == nullptr) {
        // An earlier list is dropped too, so that the state never keeps fonts from a previous load
        // after a failure.
        state->cFontList.Reset();
        return 0;
    }
    // The list is filled before the state gets it. Absent packets are no failure: the result is
    // still 1 and the defaults serve.
    list->LoadPackets(state->cpStream);
    state->cFontList.Reset(list);
    return 1;
}

uint16_t FontRecordSize(uint16_t fontNumber, const CWPFontList* list) {
    const uint8_t* record = list != nullptr ? list->Record(fontNumber) : nullptr;
    // The default of 200 is in twips, while the word from a record is in 1/3600 inch.
    if (record == nullptr) return CWPFontList::kDefaultSize;
    return Word(record + CWPFontList::kRecordPointSize);
}

const unsigned char* GetDefaultFont(CWPFontList* list, uint16_t* sizeTwips, uint8_t* bold, uint8_t* italic) {
    // Without a list, as without records, the outputs are not written, so callers must preset
    // them.
    if (list == nullptr) return kCourier;
    if (!list->cbRecordsPresent) {
        if (list->cpNamePool != nullptr) {
            // The pool's first name, no further than the pool.
            unsigned char name[CWPFontList::kDefaultTypefaceSize];
            uint16_t n = 0;
            while (n + 1u < sizeof name && n < list->cNamePoolLength && list->cpNamePool[n] != 0) {
                name[n] = list->cpNamePool[n];
                ++n;
            }
            name[n] = 0;
            // The copy includes the NUL. The loop above stops one short of the buffer, which has
            // the same size as cDefaultTypeface, so n + 1 bytes fit.
            std::memcpy(list->cDefaultTypeface, name, n + 1u);
        }
        return list->cDefaultTypeface;
    }
    // The results are kept in the list; later calls skip the record and the name mapping and only
    // copy them out.
    if (!list->cbDefaultComputed) {
        // 1/3600 inch to twips, rounded to the nearest 5.
        uint32_t s = 2u * FontRecordSize(0, list);
        // The same arithmetic as FontChangeSize: a size word of 600 gives 1200 and then 240 twips.
        if (s % 10 >= 5) s = s - s % 10 + 10;
        list->cDefaultSize = static_cast<uint16_t>(s / 5);
        unsigned char typeface[kFontMapResultSize];
        MapFontName(list, list->cDefaultFontNumber, typeface, &list->cDefaultBold, &list->cDefaultItalic);
        // A font without a name keeps "Courier".
        if (typeface[0] != 0) CopyBounded(list->cDefaultTypeface, CWPFontList::kDefaultTypefaceSize, typeface);
        list->cbDefaultComputed = 1;
    }
    if (sizeTwips != nullptr) *sizeTwips = list->cDefaultSize;
    if (bold != nullptr) *bold = list->cDefaultBold;
    if (italic != nullptr) *italic = list->cDefaultItalic;
    return list->cDefaultTypeface;
}

// ---- sizes ------------------------------------------------------------------------------------------

uint8_t SizeAttributeBit(uint8_t attribute) {
    // Shifts right once per attribute, so the larger size gets the higher bit: attribute 3 gives
    // 0x02. The 0 for other numbers is what ScaledFontSize takes as "no bit to change".
    return IsSizeAttribute(attribute) ? static_cast<uint8_t>(0x10 >> attribute) : 0;
}

int32_t ScaledFontSize(int32_t base, uint8_t bit, int16_t on, const CWPFontState* font) {
    // A base of 0 stands for the state's own base, and stays 0 if that has none either.
    if (base == 0 && font != nullptr) base = font->cBaseSize;
    uint8_t bits = font != nullptr ? font->cSizeBits : 0;
    if (bit == 0) {
        // With no bit to change and no size attribute ever met, the base is returned unscaled.
        if (font == nullptr || !font->cbSizeBitsChanged) return base;
    } else {
        // Only the local copy changes; the caller records the bit in the state. Setting a bit that
        // is already recorded does no harm.
        bits = on ? static_cast<uint8_t>(bits | bit) : static_cast<uint8_t>(bits & ~bit);
    }
    int64_t size = base;
    // The tests run from the largest size down and only the first match scales, so factors never
    // multiply. With 0x10 and 0x04 both set, 12 points become 24; once 0x10 goes off they become
    // 14.4.
    if (bits & 0x10) {
        size = size * 2;
    } else if (bits & 0x08) {
        size = size * 3 / 2;
    } else if (bits & 0x04) {
        size = size * 6 / 5;
    } else if (bits & 0x02) {
        size = size * 4 / 5;
    } else if (bits & 0x01) {
        size = size * 3 / 5;
    }
    // The product is held in 64 bits because doubling a large base can exceed 32. It is clamped
    // rather than wrapped.
    if (size > INT32_MAX) return INT32_MAX;
    if (size < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(size);
}

void ApplySizeAttribute(CFFont* node, uint8_t attribute, int16_t on, CWPFontState* font) {
    if (node == nullptr || font == nullptr || !IsSizeAttribute(attribute)) return;
    // The base is taken before the node is resized. Later attributes scale from this base and not
    // from an already scaled size, and turning them off brings the original size back.
    if (font->cBaseSize == 0) font->cBaseSize = node->cPoints;
    node->SetPoints(ScaledFontSize(0, SizeAttributeBit(attribute), on, font), 1);
}

// ---- attributes -------------------------------------------------------------------------------------

void ImportAttribute(CFText* text, uint8_t attribute, int16_t value, CWPFontState* font) {
    if (font == nullptr || !IsAttribute(attribute)) return;
    CFFont* node = NodeFor(text, nullptr);
    // Recorded before anything is applied, because ApplyAttributeToFont reads the state to decide
    // about bold and italic. It is recorded even when there is no font node.
    font->cAttributeValue[attribute] = value;
    font->cbAttributeSet[attribute] = 1;
    if (IsSizeAttribute(attribute)) {
        const uint8_t bit = SizeAttributeBit(attribute);
        font->cSizeBits = value ? static_cast<uint8_t>(font->cSizeBits | bit) : static_cast<uint8_t>(font->cSizeBits & ~bit);
        font->cbSizeBitsChanged = 1;
    }
    // Inside a table an attribute going off that the current cell or its
    // column carries stays on the host font.
    const CWPState* state = WPState();
    // Only the host call is skipped. The state already says off, so a later ApplyFontState sends
    // the off value.
    if (!value && state != nullptr && state->cbTableActive && state->cTable &&
        state->cTable->CellHasAttribute(attribute))
        return;
    ApplyAttributeToFont(text, node, attribute, value, font);
}

void ApplyAttributeToFont(CFText* text, CFFont* node, uint8_t attribute, int16_t on, CWPFontState* font) {
    if (font == nullptr || !IsAttribute(attribute)) return;
    on = on != 0 ? 1 : 0;
    // Revision marks belong to the text and not to the font, so they are handled before the test
    // for a missing node.
    switch (attribute) {
        case wpattr::kRedline:
            if (text != nullptr) text->SendRevisionMark(on ? REV_TYPE_INSERTION : REV_TYPE_NONE);
            return;
        case wpattr::kStrikeout:
            if (text != nullptr) text->SendRevisionMark(on ? REV_TYPE_DELETION : REV_TYPE_NONE);
            return;
        default:
            break;
    }
    if (node == nullptr) return;
    if (IsSizeAttribute(attribute)) {
        ApplySizeAttribute(node, attribute, on, font);
        return;
    }
    switch (attribute) {
        case wpattr::kSuperscript:
            node->Set(CFFontAttributes::SUPERSCRIPT, on, 1);
            break;
        case wpattr::kSubscript:
            node->Set(CFFontAttributes::SUBSCRIPT, on, 1);
            break;
        case wpattr::kItalic:
        case wpattr::kFontItalic: {
            // Off only when the other italic is off as well.
            const uint8_t other = attribute == wpattr::kItalic ? wpattr::kFontItalic : wpattr::kItalic;
            // An "off" for 8 while 19 is still on leaves the host italic. The state must already
            // hold the new value of both.
            if (on || !IsOn(font, other)) node->Set(CFFontAttributes::ITALIC, on, 1);
            break;
        }
        case wpattr::kBold:
        case wpattr::kFontBold: {
            const uint8_t other = attribute == wpattr::kBold ? wpattr::kFontBold : wpattr::kBold;
            // The same pairing for bold: in a bold font 18 is on, so an explicit bold-off (12)
            // does not reach the node. It does once 18 is off as well.
            if (on || !IsOn(font, other)) node->Set(CFFontAttributes::BOLD, on, 1);
            break;
        }
        case wpattr::kDoubleUnderline:
            node->Set(CFFontAttributes::DBLUNDERLINE, on, 1);
            break;
        case wpattr::kUnderline:
            // The mode is looked up at each call, so an "off" clears the kind that the current
            // mode names.
            node->Set(UnderlineKind(), on, 1);
            break;
        case wpattr::kSmallCaps:
            node->Set(CFFontAttributes::SMALLCAPS, on, 1);
            break;
        default:
            // Outline, shadow, 16 and 17 have no host attribute.
            break;
    }
}

// ---- colour, typeface and size -----------------------------------------------------------------------

void SetFontColor(CFText* text, uint8_t red, uint8_t green, uint8_t blue, CFFont* node, CWPFontState* font) {
    if (font == nullptr) return;
    node = NodeFor(text, node);
    font->cRed = red;
    font->cGreen = green;
    font->cBlue = blue;
    // Set before the apply call, which ignores a state whose colour was never set. Without a node
    // the colour stays recorded for later.
    font->cbColorSet = 1;
    ApplyFontColor(node, font);
}

void SetFontFaceAndSize(CFText* text, const unsigned char* typeface, uint16_t sizeTwips, CFFont* node,
                        CWPFontState* font) {
    if (font == nullptr) return;
    node = NodeFor(text, node);
    // An empty or null name keeps the typeface recorded before, which is then sent again.
    if (typeface != nullptr && typeface[0] != 0) CopyBounded(font->cTypeface, CWPFontState::kTypefaceSize, typeface);
    font->cbTypefaceSet = 1;
    ApplyFontTypeface(node, font);
    // 240 twips give 786432, which is 12 points. The product is unsigned because 65535 * 65536
    // fits 32 bits only without a sign; after the division it fits the signed field.
    font->cBaseSize = static_cast<int32_t>(static_cast<uint32_t>(sizeTwips) * kHostUnitsPerTwip / kTwipsPerPoint);
    font->cbSizeSet = 1;
    // Size attributes still in effect scale the new base here, so a font change inside large text
    // stays large.
    ApplyFontSize(node, font);
}

void ApplyFontColor(CFFont* node, const CWPFontState* font) {
    if (node == nullptr || font == nullptr || !font->cbColorSet) return;
    node->cColor.SetRGB(font->cRed, font->cGreen, font->cBlue, 1);
}

void ApplyFontTypeface(CFFont* node, const CWPFontState* font) {
    if (node == nullptr || font == nullptr || !font->cbTypefaceSet) return;
    node->SetTypeface(font->cTypeface, 1);
}

void ApplyFontSize(CFFont* node, CWPFontState* font) {
    // Either a set size or a size attribute is reason enough to send; with neither, the node keeps
    // its own size.
    if (node == nullptr || font == nullptr || !(font->cbSizeSet || font->cbSizeBitsChanged)) return;
    // A base of 0, also after a size of 0 twips, is replaced by the node's current size.
    if (font->cBaseSize == 0) font->cBaseSize = node->cPoints;
    node->SetPoints(ScaledFontSize(0, 0, 0, font), 1);
}

void ApplyFontState(CFText* text, CWPFontState* font) {
    if (font == nullptr) return;
    // The text is flushed even if it then turns out to have no font node.
    CFFont* node = NodeFor(text, nullptr);
    if (node == nullptr) return;
    ApplyFontColor(node, font);
    ApplyFontTypeface(node, font);
    ApplyFontSize(node, font);

    struct Resend {
        uint8_t attribute;
        uint8_t partner;  // the attribute of the same host bit, or the same number
        CFFontAttributes::attributes host;
    };
    // Each host attribute appears once, so two WordPerfect attributes that share it cannot
    // overwrite each other's result.
    const Resend resends[] = {
        {wpattr::kSuperscript, wpattr::kSuperscript, CFFontAttributes::SUPERSCRIPT},
        {wpattr::kSubscript, wpattr::kSubscript, CFFontAttributes::SUBSCRIPT},
        {wpattr::kItalic, wpattr::kFontItalic, CFFontAttributes::ITALIC},
        {wpattr::kDoubleUnderline, wpattr::kDoubleUnderline, CFFontAttributes::DBLUNDERLINE},
        {wpattr::kBold, wpattr::kFontBold, CFFontAttributes::BOLD},
        {wpattr::kStrikeout, wpattr::kStrikeout, CFFontAttributes::STRIKETHRU},
        {wpattr::kUnderline, wpattr::kUnderline, UnderlineKind()},
        {wpattr::kSmallCaps, wpattr::kSmallCaps, CFFontAttributes::SMALLCAPS},
    };
    for (const Resend& r : resends) {
        // Attributes that were never met are left as the node has them, not switched off.
        if (!font->cbAttributeSet[r.attribute] && !font->cbAttributeSet[r.partner]) continue;
        // Either partner is enough: with 12 off and 18 on the values 0 and 1 give 1, and the host
        // goes bold.
        node->Set(r.host, static_cast<int16_t>(IsOn(font, r.attribute) | IsOn(font, r.partner)), 1);
    }
    ApplyFontColor(node, font);
}

// ---- styles -------------------------------------------------------------------------------------------

void ImportStyleAttribute(CWPFontState* styleFont, CFFont* hostFont, uint8_t attribute, int16_t on) {
    if (!IsAttribute(attribute)) return;
    on = on != 0 ? 1 : 0;
    if (IsSizeAttribute(attribute)) {
        // Size attributes need the style's font state, the others below only the host font.
        if (styleFont == nullptr) return;
        const uint8_t bit = SizeAttributeBit(attribute);
        styleFont->cSizeBits = on ? static_cast<uint8_t>(styleFont->cSizeBits | bit)
                                  : static_cast<uint8_t>(styleFont->cSizeBits & ~bit);
        styleFont->cbSizeBitsChanged = 1;
        // The bit is recorded first and so is kept when there is no host font; this call then does
        // nothing.
        ApplySizeAttribute(hostFont, attribute, on, styleFont);
        return;
    }
    if (hostFont == nullptr) return;
    // Each attribute acts on its own here, without the pairing of 8 with 19 and 12 with 18. The
    // implied numbers 18 and 19 and the revision marks fall to the default and change nothing.
    switch (attribute) {
        case wpattr::kSuperscript:
            hostFont->Set(CFFontAttributes::SUPERSCRIPT, on, 1);
            break;
        case wpattr::kSubscript:
            hostFont->Set(CFFontAttributes::SUBSCRIPT, on, 1);
            break;
        case wpattr::kItalic:
            hostFont->Set(CFFontAttributes::ITALIC, on, 1);
            break;
        case wpattr::kDoubleUnderline:
            hostFont->Set(CFFontAttributes::WORDDBLUNDERLINE, on, 1);
            break;
        case wpattr::kBold:
            hostFont->Set(CFFontAttributes::BOLD, on, 1);
            break;
        case wpattr::kUnderline:
            hostFont->Set(UnderlineKind(), on, 1);
            break;
        case wpattr::kSmallCaps:
            hostFont->Set(CFFontAttributes::SMALLCAPS, on, 1);
            break;
        default:
            break;
    }
}

void ImportStyleAttribute(CWPStyle* style, uint8_t attribute, int16_t on) {
    if (style == nullptr) return;
    // A style without a host style still records its size attributes through the call below.
    CFFont* hostFont = style->cpHostStyle != nullptr ? &style->cpHostStyle->cFont : nullptr;
    ImportStyleAttribute(style->cpFontState, hostFont, attribute, on);
}

void ImportAttributeOfCode(CWPCode* code, uint8_t attribute, int16_t on) {
    CWPState* state = WPState();
    if (state == nullptr || code == nullptr) return;
    if (state->cFontList && code->cpText != nullptr)
        ImportAttribute(code->cpText, attribute, on, &state->cFontList->cCurrentFont);
    // The seen flags do not depend on the text or the font list, so they follow the codes even
    // when nothing was applied above. In other reader states they keep their values.
    if (state->cReaderState == kReaderMainText || state->cReaderState == kReaderStyleEndCodes) {
        if (attribute == wpattr::kBold) state->cBoldSeen = on ? 1 : 0;
        if (attribute == wpattr::kItalic) state->cItalicSeen = on ? 1 : 0;
    }
}
