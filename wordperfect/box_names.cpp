/*
 * Turns a WordPerfect character, given as set and number, into one byte of text, by one of two
 * routes. Sets flagged in the entry table become a byte in a symbol typeface, which is switched on
 * around that one character; the others go through a converter that CWPBoxNames creates on demand
 * and owns. ImportExtendedChar picks the route by BoxTypefaceChar's result, where 0 means that the
 * set has no typeface of its own.
 */
#include "wordperfect/box_names.h"

#include "blackbox/filter_info.h"
#include "blackbox/font.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/wp_charsets.h"
#include "wordperfect/wp_state.h"

namespace {

const unsigned char kNoName[] = "";
const unsigned char kBoxFace[] = "MerrowWP Box";
const unsigned char kTypeFace[] = "MerrowWP Type";
const unsigned char* const kNames[CWPBoxNames::kTypefaces] = {kNoName, kBoxFace, kTypeFace};

// The sets drawn in a typeface of their own, and the typeface of each.
constexpr uint8_t kBoxSet = 3;
constexpr uint8_t kTypeSet = 4;
constexpr uint8_t kMultinationalSet = 1;

// Where the character of a typeface set lies in its typeface.
constexpr uint8_t kTypefaceOffset = 33;
constexpr uint16_t kFirstShown = 0x20;
constexpr uint16_t kLastShown = 0xFF;
constexpr uint16_t kTypefaceBuffer = 256;

// Takes 16 bits so that a code above 0xFF is replaced by '_' instead of being cut to an unrelated
// byte.
uint8_t Shown(uint16_t ch) {
    return ch >= kFirstShown && ch <= kLastShown ? static_cast<uint8_t>(ch)
                                                 : static_cast<uint8_t>(CWPBoxNames::kMissingChar);
}

}  // namespace

CWPBoxNames::CWPBoxNames() : cEntries{}, cpCharSet(nullptr), cFilterSet(WIN_ANSI) {
    cEntries[kBoxSet].cTypeface = 1;
    cEntries[kBoxSet].cbUse = 1;
    cEntries[kTypeSet].cTypeface = 2;
    cEntries[kTypeSet].cbUse = 1;
}

CWPBoxNames::~CWPBoxNames() { delete cpCharSet; }

const unsigned char* CWPBoxNames::TypefaceName(uint8_t index) const {
    return index < kTypefaces ? kNames[index] : kNoName;
}

CFCharSet* CWPBoxNames::CharSet(CWPState* state) {
    // Once made, the converter is returned whatever state is passed. A failed attempt stores
    // nothing, so a later call tries again.
    if (cpCharSet != nullptr || state == nullptr) return cpCharSet;
    cpCharSet = QpNew<CFCharSet>(state->chStreamCallbacks, WIN_ANSI);
    if (cpCharSet == nullptr) return nullptr;
    cFilterSet = WIN_ANSI;
    const int16_t codePage = state->cpFilterInfo ? state->cpFilterInfo->GetCodePageNumber() : 0;
    // The filter's set is adopted only after its table was added; otherwise cFilterSet stays at
    // WIN_ANSI, which the converter was created with.
    if (codePage != SAMEBASE && cpCharSet->AddCP(static_cast<Sets>(codePage))) cFilterSet = static_cast<Sets>(codePage);
    return cpCharSet;
}

uint8_t BoxTypefaceChar(const CWPBoxNames* names, uint8_t set, uint8_t number, const unsigned char** name) {
    if (names == nullptr || set >= CWPBoxNames::kSets || !names->cEntries[set].cbUse) return 0;
    if (name != nullptr) *name = names->TypefaceName(names->cEntries[set].cTypeface);
    // Numbers from 223 on wrap to the control bytes of the text.
    return Shown(static_cast<uint8_t>(number + kTypefaceOffset));
}

uint8_t ExtendedCharInFilterSet(CFCharSet* charSet, Sets filterSet, uint8_t set, uint8_t number) {
    if (charSet == nullptr) return CWPBoxNames::kMissingChar;
    if (set == kMultinationalSet) return Shown(charSet->ConvChar(WP_1, filterSet, number));
    const uint16_t unicode = WPCharToUnicode(*charSet, set, number);
    if (unicode == 0) return CWPBoxNames::kMissingChar;
    return Shown(charSet->ConvChar(Unicode, filterSet, unicode));
}

void ImportExtendedChar(CFText* text, uint8_t number, uint8_t set, CWPBoxNames* names) {
    if (text == nullptr) return;
    const unsigned char* face = nullptr;
    const uint8_t boxChar = BoxTypefaceChar(names, set, number, &face);
    if (boxChar == 0) {
        CFCharSet* charSet = names ? names->CharSet(WPState()) : nullptr;
        // FilterSet is read after CharSet has run, since that call settles the set. Without names
        // the converter is null and the byte comes out as '_'.
        const uint8_t byte = ExtendedCharInFilterSet(charSet, names ? names->FilterSet() : WIN_ANSI, set, number);
        text->Add(&byte, 1);
        return;
    }

    // Sent before the font is fetched, because a send may renew the chain and leave an earlier
    // node pointer stale.
    text->Send();
    CFFont* font = dynamic_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
    if (font == nullptr) {
        text->Add(&boxChar, 1);
        return;
    }
    // The typeface in force is put back after the character: its own when
    // the text set one, else the style's.
    unsigned char saved[kTypefaceBuffer];
    const unsigned char* current = font->GetTypeface(nullptr, 0);
    // A typeface marked as reverting to the style does not count as the text's own, even when a
    // name is present.
    const bool hadFace = current != nullptr && current[0] != 0 && !(font->cRevertFlag & CFFontDesc::TYPEFACE);
    // Copied to a local buffer, so the name outlasts both the SetTypeface below and the change of
    // node after the send.
    if (hadFace) font->GetTypeface(saved, sizeof saved);
    font->SetTypeface(face, 1);
    text->Add(&boxChar, 1);
    text->Send();
    // The send may have renewed the chain: take the node again.
    font = dynamic_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
    if (font == nullptr) return;
    if (hadFace)
        font->SetTypeface(saved, 1);
    else
        font->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
}
