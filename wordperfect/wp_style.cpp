// The style record and the bullet text of a paragraph style.
#include "wordperfect/wp_style.h"

#include "blackbox/style.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/wp_fonts.h"

namespace {

using Attr = CFFontAttributes::attributes;

// The index into this table is also the index into cAttrDispositions, so both must keep the same
// order and length; StyleDispositionAttribute hands the entries out.
const Attr kDispositionBits[CWPStyle::kAttributeDispositions] = {
    CFFontAttributes::BOLD,      CFFontAttributes::ITALIC,        CFFontAttributes::UNDERLINE,
    CFFontAttributes::SUBSCRIPT, CFFontAttributes::SUPERSCRIPT,   CFFontAttributes::SMALLCAPS,
    CFFontAttributes::WORDUNDERLINE, CFFontAttributes::DBLUNDERLINE,
};

const unsigned char kEmpty[] = "";

// The cast to CFStyle is valid only after the type test. A character style or a missing host style
// gives null, and the bullet functions below then add or end nothing on the host.
CFSpecialEffects* HostSpecialEffects(CWPStyle* style) {
    if (style == nullptr || style->cpHostStyle == nullptr) return nullptr;
    if (style->cpHostStyle->GetStyleType() != CFStyleTag::PARAGRAPH) return nullptr;
    return &static_cast<CFStyle*>(style->cpHostStyle)->cSpecialEffects;
}

}  // namespace

CWPStyle::CWPStyle(const unsigned char* name)
    : CWPStyleRef(0, 0),
      cbSetsTypeface(0),
      cbSetsSize(0),
      cbSetsColor(0),
      cBoldDisposition(0),
      cItalicDisposition(0),
      cRemainingEndCodes(0),
      cEndCodeCount(0),
      cpName(name ? QpStrDup(name) : nullptr),
      cpHostStyle(nullptr),
      cpFontState(QpNew<CWPFontState>()),
      cAttrDispositions{},
      cTypefaceDisposition(0),
      cSizeDisposition(0),
      cColorDisposition(0),
      cbInitialBold(0),
      cbInitialItalic(0),
      cpSavedTypeface(nullptr),
      cSavedSize(0),
      cSavedRedGreen(0),
      cSavedBlue(0),
      cbSavedColor(0),
      cbFontChange(0),
      cpBulletText(nullptr) {}

// An open bullet text is not closed here; only EndBulletText does that. The host style is left
// alone because the style does not own it.
CWPStyle::~CWPStyle() {
    QpFreeString(cpName);
    QpFreeString(cpSavedTypeface);
    delete cpFontState;
}

const unsigned char* CWPStyle::Name() const { return cpName ? cpName : kEmpty; }

const unsigned char* CWPStyle::TagName() const {
    // A host style whose name is null or empty falls through to the style's own name.
    if (cpHostStyle && cpHostStyle->Get() && cpHostStyle->Get()[0]) return cpHostStyle->Get();
    return Name();
}

// The old copy is freed before the argument is read, so typeface must not point into
// cpSavedTypeface itself.
void CWPStyle::SetSavedTypeface(const unsigned char* typeface) {
    QpFreeString(cpSavedTypeface);
    cpSavedTypeface = nullptr;
    if (typeface == nullptr || typeface[0] == 0) return;
    // The count stops at 31, which leaves room for the terminator within kSavedTypefaceSize: a
    // 40-character name gives n = 31, a 5-character one n = 5.
    uint16_t n = 0;
    while (n < kSavedTypefaceSize - 1 && typeface[n]) ++n;
    cpSavedTypeface = QpStrDupN(typeface, n);
}

// Index 2 gives UNDERLINE; 8 and above give 0, a mask with no bit set.
uint16_t StyleDispositionAttribute(uint16_t index) {
    return index < CWPStyle::kAttributeDispositions ? kDispositionBits[index] : 0;
}

void AddBulletText(uint8_t character, CWPStyle* style) {
    if (style == nullptr) return;
    // Opening comes before the test for character 0, so a first call with 0 still opens the bullet
    // text and adds nothing to it.
    if (style->cpBulletText == nullptr) {
        CFSpecialEffects* effects = HostSpecialEffects(style);
        if (effects == nullptr) return;
        style->cpBulletText = effects->StartBulletText(1, 0);
        if (style->cpBulletText == nullptr) return;
    }
    if (character) style->cpBulletText->Add(&character, 1);
}

void EndBulletText(CWPStyle* style) {
    if (style == nullptr || style->cpBulletText == nullptr) return;
    CFSpecialEffects* effects = HostSpecialEffects(style);
    if (effects) effects->EndBulletText();
    // Cleared even when no host effects were found, so a second call does nothing and the next
    // AddBulletText opens a new text.
    style->cpBulletText = nullptr;
}
