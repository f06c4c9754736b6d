// Character formatting on export: attribute on/off codes, the underline
// group and the text colour.
#include "blackbox/font.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_writer.h"

namespace {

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

// The colour's three bytes from data 3.
constexpr uint16_t kColorAt = 3;

}  // namespace

int16_t WriteAttributeCode(uint8_t attribute, int16_t on) {
    const CWPChangeCodes& codes = FilterChangeCodes();
    CWPFixedCode code(on ? codes.cAttributeOn : codes.cAttributeOff);
    if (!code.PrepareWrite() || code.cpData == nullptr) return 1;
    code.cpData[0] = attribute;
    return WriteCheckedCode(&code);
}

int16_t WriteColorCode(CFFont* font, CWPVarCode* code) {
    if (font == nullptr || !HasData(code, kColorAt + 3)) return 1;
    const bool reverts = font->cColor.IsRevertToStyle() != 0;
    code->cpData[kColorAt] = reverts ? 0 : font->cColor.cRed;
    code->cpData[kColorAt + 1] = reverts ? 0 : font->cColor.cGreen;
    code->cpData[kColorAt + 2] = reverts ? 0 : font->cColor.cBlue;
    return WriteChangeCode(code, 3);
}

void ExportFontChange(CFFont* font, CWPWriter* writer) {
    if (font == nullptr || writer == nullptr || !font->ChangeOn()) return;
    if (font->CFFontDesc::cChangeFlag) ExportFontDesc(font, writer);
    if (font->cChangeAttr) ExportAttributes(font, writer);
    if (font->cColor.ChangeOn()) {
        CWPVarCode code(FilterChangeCodes().cColorGroup, FilterChangeCodes().cColorSubfunction);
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
    CWPVarCode mode(FilterChangeCodes().cUnderlineGroup, FilterChangeCodes().cUnderlineSubfunction);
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
