// The imported-style list of the reader: the initial style's name and
// host style, adding a style to the list and finding it again.
#include "wordperfect/style_list.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

// Creates the host style that stands for the document's initial settings and keeps the list in
// which imported styles are looked up. StartInitialStyle opens that style in the black box, fills
// its font from the default font and makes it the state's current style; FinishInitialStyle closes
// it, numbers it and passes it to AddImportedStyle. New styles go in at the head and
// FindImportedStyle walks from there, so of two styles that match, the one added last is found.
const unsigned char kInitialStyleLiteral[] = "InitialStyle";

}  // namespace

void InitialStyleName(CWPState* state, unsigned char* buffer) {
    // Emptied first, so that a missing state, a missing string table and a lookup that writes
    // nothing all end at the literal below.
    buffer[0] = 0;
    if (state && state->cpStrings) state->cpStrings->GetMessage(kInitialStyleNameId, buffer, kInitialStyleNameSize);
    // sizeof counts the terminating zero: 13 bytes, well within the 32 of the buffer.
    if (buffer[0] == 0) std::memcpy(buffer, kInitialStyleLiteral, sizeof kInitialStyleLiteral);
}

// Takes ownership in both cases. Without a list the style is gone on return, so a caller must be
// done with it before the call.
void AddImportedStyle(CWPState* state, CWPStyle* style) {
    if (state->cpImportedStyles)
        state->cpImportedStyles->AddBefore(style, state->cpImportedStyles->First());
    else
        delete style;
}

int16_t StyleMatches(const unsigned char* name, uint16_t number, const CWPStyle* style) {
    if (style == nullptr) return 0;
    // A non-empty name decides alone: when it differs, an equal number does not make a match.
    if (name && name[0]) return style->cpName && std::strcmp(reinterpret_cast<const char*>(style->cpName), reinterpret_cast<const char*>(name)) == 0 ? 1 : 0;
    return style->cStyleNumber == number ? 1 : 0;
}

CWPStyle* FindImportedStyle(const unsigned char* name, uint16_t number, CWPState* state) {
    if (state == nullptr || state->cpImportedStyles == nullptr) return nullptr;
    for (CFDoubleNode* e = state->cpImportedStyles->First(); e; e = e->NextLink()) {
        CWPStyle* style = static_cast<CWPStyle*>(e);
        if (StyleMatches(name, number, style)) return style;
    }
    return nullptr;
}

CWPStyle* StartInitialStyle(CWPState* state) {
    unsigned char name[kInitialStyleNameSize];
    InitialStyleName(state, name);
    CWPStyle* style = nullptr;
    CFStyleTag* host = state->cpBlackBox->StartStyle(CFBlackBox::CHARACTER, name, nullptr);
    if (host != nullptr) style = QpNew<CWPStyle>(name);
    // A style whose name is missing counts as a failure, just like one that was not created.
    if (style == nullptr || style->cpName == nullptr) {
        delete style;
        // Nothing may stay half-built in the black box.
        if (host != nullptr) state->cpBlackBox->EndStyle(0, 1);
        state->cpCurrentStyle = nullptr;
        state->cReaderState = kReaderMainText;
        return nullptr;
    }
    CFCharacterStyle* hostStyle = static_cast<CFCharacterStyle*>(host);
    // Stands only without a font list; with one, its default size replaces this and GetDefaultFont
    // may change it again through the pointer.
    uint16_t sizeTwips = CWPFontList::kDefaultSize;
    uint8_t bold = 0, italic = 0;
    const unsigned char* typeface = nullptr;
    if (state->cFontList) {
        sizeTwips = state->cFontList->cDefaultSize;
        typeface = GetDefaultFont(state->cFontList.Get(), &sizeTwips, &bold, &italic);
    }
    if (bold) hostStyle->cFont.Set(CFFontAttributes::BOLD, 1, 1);
    if (italic) hostStyle->cFont.Set(CFFontAttributes::ITALIC, 1, 1);
    hostStyle->cFont.SetPoints(static_cast<int32_t>(TwipsToHost(sizeTwips)), 1);
    if (typeface && typeface[0]) hostStyle->cFont.SetTypeface(typeface, 1);
    style->cpHostStyle = hostStyle;
    // Kept beside the host font because ComputeFontDispositions compares these flags between a
    // style and the one around it.
    style->cbInitialBold = bold ? 1 : 0;
    style->cbInitialItalic = italic ? 1 : 0;
    state->cpCurrentStyle = style;
    return style;
}

void FinishInitialStyle(CWPStyle* style, uint16_t number, CFText* tagText, CWPState* state) {
    if (style != nullptr) {
        EndBulletText(style);
        state->cpBlackBox->EndStyle(1, 0);
        if (tagText) {
            CFTag* tag = static_cast<CFTag*>(tagText->GetObject(changekind::kParagraphStyle, nullptr));
            if (tag) tag->Set(style->Name());
        }
        style->cStyleNumber = number;
        // Comes last, after the number is set and the tag named, because the call may delete the
        // style.
        AddImportedStyle(state, style);
    }
    // Set even when no style was started, so a failed start also counts as done.
    state->cbInitialStyleDone = 1;
    state->cReaderState = kReaderMainText;
    state->cpCurrentStyle = nullptr;
}
