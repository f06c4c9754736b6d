// Attribute changes of the host text on export: at the start of each
// paragraph and before text within it.
#include "blackbox/alignment.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "dca/appearance_write.h"
#include "dca/containers.h"
#include "dca/controls.h"
#include "dca/export.h"
#include "dca/font_map.h"
#include "dca/line_buffer.h"
#include "dca/state.h"
#include "dca/styles.h"
#include "filtlib/char_set.h"

namespace {

enum : uint16_t { kLeft = 0x0020, kJustify = 0x0100, kRight = 0x0400, kCentre = 0x0800 };

// The paragraph style changed: a changed style node, or every property is
// due after the export start or a new format unit.
bool StyleChanged(CFText* stream) {
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kParagraphStyle) : nullptr;
    if (node == nullptr || !(node->ChangeOn() || gpDCAState->cbFormatChangePending)) return false;
    node->SetChangeOff();
    return true;
}

// Appearance bits of the state.
enum : uint16_t {
    kBoldBit = 0x0001,
    kWordUnderlineBit = 0x0002,
    kAllCapsBit = 0x0004,
    kLowerCaseBit = 0x0008,
    kInitialCapsBit = 0x0010,
    kUnderlineBit = 0x0080,
    kDoubleUnderlineBit = 0x0100,
    kSuperscriptBit = 0x0200,
    kSubscriptBit = 0x0400,
    kOverstrikeBit = 0x0800,
};

void SetBits(uint16_t on, uint16_t off) {
    CDCAState* s = gpDCAState;
    s->cAppearanceBits = static_cast<uint16_t>((s->cAppearanceBits & ~off) | on);
}

void SetFlag(uint16_t flag, bool on) {
    CDCAState* s = gpDCAState;
    s->cAppearanceFlags = static_cast<uint16_t>(on ? (s->cAppearanceFlags | flag) : (s->cAppearanceFlags & ~flag));
}

bool Flag(uint16_t flag) { return (gpDCAState->cAppearanceFlags & flag) != 0; }

int16_t Compose(uint8_t ch) { return gpLineBuffer->ComposeChar(ch, CDCALineBuffer::kModeControl); }

// The font record in force made the LOCAL one (a copy of what holds now).
CDCAFontRecord* LocalFont() {
    CDCAState* s = gpDCAState;
    if (!s->cCurActiveCGCSGID[LOCAL] && !s->cCurActiveTypestyle[LOCAL]) {
        if (const CDCAFontRecord* active = s->GetActiveFont()) s->cCurFont = *active;
    }
    return s->ActivateSource(LOCAL);
}

int16_t ActiveCPGID() {
    const CDCACGCSGID* id = gpDCAState->GetActiveCGCSGID();
    return id ? id->cCPGID : 256;
}

uint16_t ActiveCGCS() {
    const CDCACGCSGID* id = gpDCAState->GetActiveCGCSGID();
    return id ? id->cCGCS : 337;
}

// A font: the style's font with the node's changes (typeface, size,
// attributes, colour) where the node does not revert them.
void MergeFontChange(const CFStyle* style, CFFont* node, CFFont* out) {
    CFFont& font = *out;
    if (style != nullptr) font = style->cFont;
    if (node == nullptr) return;
    if (!(node->cRevertFlag & CFFontDesc::TYPEFACE)) {
        unsigned char face[64] = {};
        node->GetTypeface(face, sizeof face);
        font.SetTypeface(face, 0);
        font.SetPitch(node->cPitch);
        font.SetFamily(node->cFamily);
    }
    if (!(node->cRevertFlag & CFFontDesc::SIZE)) font.cPoints = node->cPoints;
    if (node->cChangeAttr) {
        static const CFFontAttributes::attributes kOrder[] = {
            CFFontAttributes::BOLD,        CFFontAttributes::ITALIC,       CFFontAttributes::UNDERLINE,
            CFFontAttributes::WORDUNDERLINE, CFFontAttributes::DBLUNDERLINE, CFFontAttributes::SUPERSCRIPT,
            CFFontAttributes::SUBSCRIPT,   CFFontAttributes::ALLCAPS,      CFFontAttributes::LOWERCASE,
            CFFontAttributes::INITIALCAPS, CFFontAttributes::SMALLCAPS,    CFFontAttributes::STRIKETHRU};
        for (CFFontAttributes::attributes a : kOrder) font.Set(a, (node->cAttrOn & a) ? 1 : 0, 1);
        font.SetOverstrike(static_cast<uint16_t>((node->cAttrOn & CFFontAttributes::OVERSTRIKE) ? node->cOverstrikeChar : 0));
    }
    if (!node->cColor.IsRevertToStyle()) font.cColor.SetRGBL(node->cColor.GetRGBL(), 0);
}

// One attribute that the node changed: its control and the state's bits.
int16_t WriteAttribute(CFFontAttributes::attributes a, bool on, const CFFont& node) {
    CDCAState* s = gpDCAState;
    switch (a) {
    case CFFontAttributes::BOLD:
        if (on) {
            if (Flag(appearance::kBoldFromTypestyle)) return 0;
            SetFlag(appearance::kEmphasisOpen, true);
            SetBits(kBoldBit, 0);
            return WriteBeginEmphasis();
        }
        SetFlag(appearance::kEmphasisOpen, false);
        SetBits(0, kBoldBit);
        return WriteEndEmphasis();
    case CFFontAttributes::UNDERLINE:
        if (on) {
            if (Flag(appearance::kUnderlineFromTypestyle)) return 0;
            SetFlag(appearance::kUnderscoreOpen, true);
            SetBits(kUnderlineBit, kBoldBit | kWordUnderlineBit);
            return WriteBeginUnderscore(1, 0);
        }
        SetFlag(appearance::kUnderscoreOpen, false);
        SetBits(0, kUnderlineBit);
        return WriteEndUnderscore();
    case CFFontAttributes::WORDUNDERLINE:
        SetBits(on ? kWordUnderlineBit : 0, kDoubleUnderlineBit | kUnderlineBit | (on ? 0 : kWordUnderlineBit));
        return 0;
    case CFFontAttributes::ALLCAPS: SetBits(on ? kAllCapsBit : 0, on ? 0 : kAllCapsBit); return 0;
    case CFFontAttributes::LOWERCASE: SetBits(on ? kLowerCaseBit : 0, on ? 0 : kLowerCaseBit); return 0;
    case CFFontAttributes::INITIALCAPS: SetBits(on ? kInitialCapsBit : 0, on ? 0 : kInitialCapsBit); return 0;
    case CFFontAttributes::DBLUNDERLINE:
        if (on) {
            SetBits(kDoubleUnderlineBit, kUnderlineBit);
            return WriteBeginUnderscore(2, 0);
        }
        SetBits(0, kDoubleUnderlineBit);
        return WriteEndUnderscore();
    case CFFontAttributes::STRIKETHRU:
        if (on) {
            if (Flag(appearance::kOverstrikeOpen)) return 0;
            uint16_t slash = gpCodeSet ? ConvertSet(gpCodeSet, ActiveCPGID(), 256, 0x60) : 0;
            if (slash == 0 || slash > 0xFF) slash = 0x60;
            SetFlag(appearance::kOverstrikeOpen, true);
            return WriteBeginOverstrike(ActiveCGCS(), ActiveCPGID(), static_cast<uint8_t>(slash));
        }
        SetFlag(appearance::kOverstrikeOpen, false);
        s->cOverstrikeChar = 0;
        return WriteEndOverstrike();
    case CFFontAttributes::SUPERSCRIPT:
        SetBits(on ? kSuperscriptBit : 0, on ? 0 : kSuperscriptBit);
        return Compose(on ? 0x09 : 0x38) == 0 ? 0 : 6;
    case CFFontAttributes::SUBSCRIPT:
        SetBits(on ? kSubscriptBit : 0, on ? 0 : kSubscriptBit);
        return Compose(on ? 0x38 : 0x09) == 0 ? 0 : 6;
    case CFFontAttributes::OVERSTRIKE: {
        if (!on) {
            SetBits(0, kOverstrikeBit);
            s->cOverstrikeChar = 0;
            return WriteEndOverstrike();
        }
        uint16_t ch = gpCodeSet ? ConvertSet(gpCodeSet, static_cast<int16_t>(gpCodeSet->GetPlatSet()), ActiveCPGID(),
                                             node.cOverstrikeChar)
                                : 0;
        if (ch == 0 || ch > 0xFF) ch = 0x5C;
        SetBits(kOverstrikeBit, 0);
        s->cOverstrikeChar = static_cast<uint8_t>(ch);
        return WriteBeginOverstrike(ActiveCGCS(), ActiveCPGID(), static_cast<uint8_t>(ch));
    }
    default:
        return 0;
    }
}

int16_t WriteAppearance(CFFont* node) {
    static const CFFontAttributes::attributes kOrder[] = {
        CFFontAttributes::BOLD,         CFFontAttributes::UNDERLINE,  CFFontAttributes::WORDUNDERLINE,
        CFFontAttributes::ALLCAPS,      CFFontAttributes::DBLUNDERLINE, CFFontAttributes::STRIKETHRU,
        CFFontAttributes::SUPERSCRIPT,  CFFontAttributes::SUBSCRIPT,  CFFontAttributes::LOWERCASE,
        CFFontAttributes::INITIALCAPS,  CFFontAttributes::OVERSTRIKE};
    int16_t result = 0;
    for (CFFontAttributes::attributes a : kOrder) {
        if (!node->Changed(a)) continue;
        const bool on = (node->cAttrOn & a) != 0 && (a != CFFontAttributes::OVERSTRIKE || node->cOverstrikeChar != 0);
        const int16_t r = WriteAttribute(a, on, *node);
        if (result == 0) result = r;
    }
    node->cChangeAttr = 0;
    node->cChangeOver = 0;
    return result;
}

// Within a paragraph: a typeface, size or italic change becomes the
// typestyle control, an attribute change the appearance controls.
int16_t ExportTypestyleChange(const CFStyle* style, CFFont* node) {
    int16_t result = 0;
    if ((node->cChangeFlag & (CFFontDesc::TYPEFACE | CFFontDesc::SIZE)) || node->Changed(CFFontAttributes::ITALIC)) {
        CFFont merged;
        MergeFontChange(style, node, &merged);
        CDCATypestyle typestyle = gpDCAState->GetActiveTypestyle() ? *gpDCAState->GetActiveTypestyle() : CDCATypestyle();
        GetFontTypestyle(&merged, &typestyle);
        LocalFont();
        gpDCAState->SetTypestyle(LOCAL, typestyle);
        node->cChangeFlag = static_cast<uint8_t>(node->cChangeFlag & ~(CFFontDesc::TYPEFACE | CFFontDesc::SIZE));
        result = gpDCAState->GetActiveTypestyle()->Write(gpLineBuffer);
    }
    if (node->cChangeAttr || node->cChangeOver) {
        const int16_t r = WriteAppearance(node);
        if (result == 0) result = r;
    }
    return result;
}

// A colour change: the nearest DCA colour at the LOCAL level and its STC.
int16_t ExportColor(const CFStyle* style, bool styleChanged, CFFont* node) {
    if (!(node != nullptr ? node->cColor.ChangeOn() != 0 : styleChanged)) return 0;
    CFFont merged;
    MergeFontChange(style, node, &merged);
    const uint32_t rgb = merged.cColor.GetRGBL();
    const CDCAFontRecord* active = gpDCAState->GetActiveFont();
    int16_t result = 0;
    if (active == nullptr || ColorToRGB(active->cColor) != rgb) {
        const uint16_t value = NearestColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        LocalFont()->cColor = value;
        result = WriteTextColor(value);
    }
    if (node != nullptr) node->cColor.SetChangeOff();
    return result;
}

CFFont* FontNode(CFText* stream) {
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kFont) : nullptr;
    return static_cast<CFFont*>(node);
}

}  // namespace

void CloseAppearanceControls() {
    const CDCAState* s = gpDCAState;
    if (s->cAppearanceFlags & appearance::kEmphasisOpen) WriteEndEmphasis();
    if ((s->cAppearanceFlags & appearance::kOverstrikeOpen) || (s->cAppearanceBits & kOverstrikeBit))
        WriteEndOverstrike();
    if (s->cAppearanceBits != 0) WriteEndUnderscore();
}

int16_t ExportFontChange(CFText* stream) {
    CFFont* node = FontNode(stream);
    if (node == nullptr || !node->ChangeOn()) return 0;
    CFStyle* style = GetParagraphHostStyle();
    int16_t result = ExportTypestyleChange(style, node);
    if (node->cColor.ChangeOn()) {
        const int16_t r = ExportColor(style, false, node);
        if (result == 0) result = r;
    }
    node->SetChangeOff();
    delete style;
    return result;
}

void ApplyAlignmentState(CFText* stream, const CFStyle* style) {
    CDCAState* s = gpDCAState;
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kAlignment) : nullptr;
    const CFAlignment* alignment = node ? static_cast<const CFAlignment*>(node) : (style ? &style->cAlign : nullptr);
    const uint16_t value = alignment ? alignment->cAlignment : CFAlignment::NOALIGNMENT;
    switch (value) {
    case CFAlignment::LEFT:
        s->cAlignmentCode = kLeft;
        break;
    case CFAlignment::JUSTIFY:
        s->cAlignmentCode = kJustify;
        break;
    case CFAlignment::RIGHT: s->cAlignmentCode = kRight; break;
    case CFAlignment::CENTER: s->cAlignmentCode = kCentre; break;
    default: s->cAlignmentCode = 0; break;
    }
    if (node != nullptr) node->SetChangeOff();
}

int16_t ExportAttributes(CFText* stream, uint8_t token) {
    CDCAState* s = gpDCAState;
    s->SetParagraphFlags(1);
    CFStyle* style = GetParagraphHostStyle();
    if (style == nullptr) return 0;
    if (CDCAContainer* container = s->CurrentContainer()) container->UpdateIndents();
    const bool styleChanged = StyleChanged(stream);
    ApplyAlignmentState(stream, style);
    if (token == TEXT) ExportColor(style, styleChanged, FontNode(stream));
    s->cbFormatChangePending = 0;
    delete style;
    return 0;
}

int16_t ExportPendingFontChange(CFText* stream) {
    gbSkipParaEnd = 0;
    if (!gpDCAState->ParagraphStarted()) {
        CFStyle* style = GetParagraphHostStyle();
        ApplyAlignmentState(stream, style);
        delete style;
    }
    return ExportFontChange(stream);
}
