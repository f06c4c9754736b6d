// Character formatting on export: attribute on/off codes, the underline
// mode, the text colour and the no-hyphenation codes.
#include "blackbox/font.h"
#include "blackbox/text_attributes.h"
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kAttributeOn = 0xC3,
    kAttributeOff = 0xC4,
    kColorGroup = 0xD1,
    kColorSubfunction = 0,
    kMiscGroup = 0xD3,
    kUnderlineModeSubfunction = 1,
    kHyphenationOn = 0x9E,
    kHyphenationOff = 0x9F,
};

// The plain attributes in the order they are written.
struct AttributeNumber {
    CFFontAttributes::attributes bit;
    uint8_t number;
};
constexpr AttributeNumber kPlainAttributes[] = {
    {CFFontAttributes::BOLD, kWPAttrBold},
    {CFFontAttributes::ITALIC, kWPAttrItalic},
    {CFFontAttributes::SUPERSCRIPT, kWPAttrSuperscript},
    {CFFontAttributes::SUBSCRIPT, kWPAttrSubscript},
    {CFFontAttributes::SMALLCAPS, kWPAttrSmallCaps},
    {CFFontAttributes::STRIKETHRU, kWPAttrStrikeOut},
};

bool HasData(const CWPVarCode* code, uint16_t bytes) {
    return code != nullptr && code->cpData != nullptr && code->cDataLength >= bytes + 4u;
}

}  // namespace

int16_t WriteAttributeCode(uint8_t attribute, int16_t on) {
    CWPFixedCode code(on ? kAttributeOn : kAttributeOff);
    if (!code.PrepareWrite() || code.cpData == nullptr) return 1;
    code.cpData[0] = attribute;
    return WriteCheckedCode(&code);
}

int16_t WriteColorCode(CFFont* font, CWPVarCode* code) {
    if (font == nullptr || !HasData(code, 6)) return 1;
    const bool reverts = font->cColor.IsRevertToStyle() != 0;
    code->cpData[3] = reverts ? 0 : font->cColor.cRed;
    code->cpData[4] = reverts ? 0 : font->cColor.cGreen;
    code->cpData[5] = reverts ? 0 : font->cColor.cBlue;
    return WriteCheckedCode(code);
}

int16_t WriteUnderlineMode(CWPVarCode* code, int16_t wordUnderline) {
    if (!HasData(code, 2)) return 1;
    code->cpData[0] = wordUnderline ? 1 : 0;
    code->cpData[1] = wordUnderline ? 0 : 1;
    return WriteCheckedCode(code);
}

void ExportFontChange(CFFont* font, CWPWriter* writer) {
    if (font == nullptr || writer == nullptr || !font->ChangeOn()) return;
    if (font->CFFontDesc::cChangeFlag) ExportFontDesc(font, writer);
    if (font->cChangeAttr) ExportAttributes(font, writer);
    if (font->cColor.ChangeOn()) {
        CWPVarCode code(kColorGroup, kColorSubfunction);
        if (code.PrepareWrite()) writer->Check(WriteColorCode(font, &code));
    }
    font->SetChangeOff();
}

void ExportFontDesc(CFFont* font, CWPWriter* writer) {
    if (font == nullptr || writer == nullptr) return;
    // Typeface and size have no code of their own in this format.
    if (font->cRevertFlag & CFFontDesc::TYPEFACE) writer->cbSuppressText = 0;
}

void ExportAttributes(CFFont* font, CWPWriter* writer) {
    if (font == nullptr || writer == nullptr) return;
    for (const AttributeNumber& a : kPlainAttributes) {
        if (font->Changed(a.bit)) writer->Check(WriteAttributeCode(a.number, (font->cAttrOn & a.bit) != 0));
    }
    if (!font->Changed(CFFontAttributes::UNDERLINE) && !font->Changed(CFFontAttributes::WORDUNDERLINE) &&
        !font->Changed(CFFontAttributes::DBLUNDERLINE))
        return;
    CWPVarCode mode(kMiscGroup, kUnderlineModeSubfunction);
    if (mode.PrepareWrite())
        writer->Check(WriteUnderlineMode(&mode, (font->cAttrOn & CFFontAttributes::WORDUNDERLINE) != 0));
    // Only the underlines that changed, those going off first: an off code
    // for an underline that is not on, or one after the other underline
    // went on, reads back as the whole underline group going off.
    const bool doubleChanged = font->Changed(CFFontAttributes::DBLUNDERLINE) != 0;
    const bool singleChanged =
        font->Changed(static_cast<CFFontAttributes::attributes>(CFFontAttributes::UNDERLINE |
                                                                CFFontAttributes::WORDUNDERLINE)) != 0;
    const bool doubleOn = (font->cAttrOn & CFFontAttributes::DBLUNDERLINE) != 0;
    const bool singleOn = (font->cAttrOn & (CFFontAttributes::UNDERLINE | CFFontAttributes::WORDUNDERLINE)) != 0;
    const bool order[] = {false, true};
    for (const bool on : order) {
        if (doubleChanged && doubleOn == on) writer->Check(WriteAttributeCode(kWPAttrDoubleUnderline, on));
        if (singleChanged && singleOn == on) writer->Check(WriteAttributeCode(kWPAttrUnderline, on));
    }
}

void ExportTextAttributes(CFTextAttributes* attributes, CWPWriter* writer) {
    CWPState* state = WPState();
    if (attributes == nullptr || writer == nullptr || state == nullptr) return;
    // What is written follows what is in force, changed or not: a run that
    // keeps no hyphenation after a hard hyphen's run still needs its code.
    const bool noHyphenation = (attributes->cAttrOn & CFTextAttributes::HYPHEN) != 0;
    if (noHyphenation && !state->cbExportedTextAttribute) {
        writer->Check(WriteSingleByteCode(kHyphenationOff));
        state->cbExportedTextAttribute = 1;
    } else if (!noHyphenation && state->cbExportedTextAttribute) {
        // Off, or back to the style's (which has no code): hyphenation
        // comes back on, or the rest of the document would keep it off.
        writer->Check(WriteSingleByteCode(kHyphenationOn));
        state->cbExportedTextAttribute = 0;
    }
}
