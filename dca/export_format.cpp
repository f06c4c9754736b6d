// Attribute changes of the host text on export: at the start of each
// paragraph and before text within it.
#include "blackbox/alignment.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/indent.h"
#include "blackbox/line_spacing.h"
#include "blackbox/tab_set.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "dca/appearance_write.h"
#include "dca/containers.h"
#include "dca/controls.h"
#include "dca/export.h"
#include "dca/font_map.h"
#include "dca/line_buffer.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/master.h"
#include "dca/styles.h"
#include "dca/units.h"
#include "filtlib/char_set.h"

namespace {

// ApplyAlignmentState puts one of these into cAlignmentCode, or 0 when the host gives no alignment
// it knows.
enum : uint16_t { kLeft = 0x0020, kJustify = 0x0100, kRight = 0x0400, kCentre = 0x0800 };

// The paragraph style changed: a changed style node, or every property is
// due after the export start or a new format unit.
bool StyleChanged(CFText* stream) {
    // Accepting the change switches the node off, so the answer cannot be asked for twice;
    // ExportAttributes calls this once and hands the result to each comparison. Without a style
    // node the answer is false, even while all properties are due.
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
    // Clears before it sets, so a bit named in both masks ends up set. With bits 0x0081, on 0x0100
    // and off 0x0080 the result is 0x0101.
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
    // The first local change starts from the font in force, so the fields it does not touch keep
    // their values. Once either LOCAL mark is set the copy is skipped, which keeps earlier local
    // changes.
    if (!s->cCurActiveCGCSGID[LOCAL] && !s->cCurActiveTypestyle[LOCAL]) {
        if (const CDCAFontRecord* active = s->GetActiveFont()) s->cCurFont = *active;
    }
    return s->ActivateSource(LOCAL);
}

int16_t ActiveCPGID() {
    const CDCACGCSGID* id = gpDCAState->GetActiveCGCSGID();
    // 256 here and 337 in ActiveCGCS stand in while no character set id is active, so the
    // overstrike controls still get a pair of values.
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
    // Without a style the caller's font is the base, and with neither style nor node it comes back
    // untouched.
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
    // One changed attribute is enough for the node to decide all those in kOrder: a style's bold
    // goes off if cAttrOn lacks it. WriteAppearance zeroes cChangeAttr, so a merge that needs the
    // attributes has to run before it.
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
            // The typestyle is bold already, so neither a control is written nor the state marked;
            // otherwise CloseAppearanceControls would end an emphasis that was not begun.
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
        // Writes no control; only the state's bits tell of word underlining. The single and double
        // bits are cleared in both directions: with 0x0080 set, switching on leaves 0x0002, and
        // switching off leaves none of the three.
        SetBits(on ? kWordUnderlineBit : 0, kDoubleUnderlineBit | kUnderlineBit | (on ? 0 : kWordUnderlineBit));
        return 0;
    // This and the next two case attributes are only noted in the bits, and nothing goes to the
    // line buffer.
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
            // A strikethrough still open is not begun a second time.
            if (Flag(appearance::kOverstrikeOpen)) return 0;
            uint16_t slash = gpCodeSet ? ConvertSet(gpCodeSet, ActiveCPGID(), 256, 0x60) : 0;
            // The control takes a single byte, so a failed conversion (0) or a result above 0xFF
            // falls back to 0x60 itself.
            if (slash == 0 || slash > 0xFF) slash = 0x60;
            SetFlag(appearance::kOverstrikeOpen, true);
            return WriteBeginOverstrike(ActiveCGCS(), ActiveCPGID(), static_cast<uint8_t>(slash));
        }
        SetFlag(appearance::kOverstrikeOpen, false);
        s->cOverstrikeChar = 0;
        return WriteEndOverstrike();
    case CFFontAttributes::SUPERSCRIPT:
        SetBits(on ? kSuperscriptBit : 0, on ? 0 : kSuperscriptBit);
        // The two shifts undo each other: 0x09 opens a superscript and 0x38 ends it, while a
        // subscript uses the same pair the other way round.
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
        // Same rule as for the strikethrough character, with 0x5C as the fallback for a missing
        // code set, a 0 or a value wider than a byte.
        if (ch == 0 || ch > 0xFF) ch = 0x5C;
        SetBits(kOverstrikeBit, 0);
        // Kept in the state as well as in the bit; both are cleared again when the attribute goes
        // off.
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
        // Overstrike without a character counts as switched off, so WriteAttribute ends it rather
        // than beginning one with nothing to print.
        const bool on = (node->cAttrOn & a) != 0 && (a != CFFontAttributes::OVERSTRIKE || node->cOverstrikeChar != 0);
        const int16_t r = WriteAttribute(a, on, *node);
        // The first failure is what the caller gets, but the remaining attributes are still
        // written so that the state's bits follow the node.
        if (result == 0) result = r;
    }
    // Marks the whole set as done, including ITALIC and SMALLCAPS, which this order does not
    // write; italic has gone out with the typestyle by then.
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
        // Merged before WriteAppearance runs below, because the merge reads the change bits which
        // that call clears.
        MergeFontChange(style, node, &merged);
        // Starts from the typestyle in force, or a default one, and lets GetFontTypestyle adjust
        // it to the merged font.
        CDCATypestyle typestyle = gpDCAState->GetActiveTypestyle() ? *gpDCAState->GetActiveTypestyle() : CDCATypestyle();
        GetFontTypestyle(&merged, &typestyle);
        // Has to precede SetTypestyle: it copies the font in force only while no LOCAL mark is
        // set, and the new typestyle is then laid over that copy.
        LocalFont();
        gpDCAState->SetTypestyle(LOCAL, typestyle);
        // Only these two bits are cleared; a colour change, for one, is left for ExportColor to
        // judge.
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
    // A font node decides alone when there is one; a changed style counts only in its absence.
    if (!(node != nullptr ? node->cColor.ChangeOn() != 0 : styleChanged)) return 0;
    CFFont merged;
    MergeFontChange(style, node, &merged);
    const uint32_t rgb = merged.cColor.GetRGBL();
    const CDCAFontRecord* active = gpDCAState->GetActiveFont();
    int16_t result = 0;
    if (active == nullptr || ColorToRGB(active->cColor) != rgb) {
        // The red, green and blue arguments are taken from the low byte upwards: 0x000000FF gives
        // 255, 0, 0.
        const uint16_t value = NearestColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        // The LOCAL record is made only when a control is really written, so an equal colour
        // leaves the font levels as they were.
        LocalFont()->cColor = value;
        result = WriteTextColor(value);
    }
    // Switched off also when the colour was equal already, so that the same node is not compared
    // again.
    if (node != nullptr) node->cColor.SetChangeOff();
    return result;
}

CFFont* FontNode(CFText* stream) {
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kFont) : nullptr;
    return static_cast<CFFont*>(node);
}

// The paragraph format the changes go to: the state's own (a copy of the
// master's while the master was in force).
Para& OwnPara() {
    CDCAState* s = gpDCAState;
    // Para and tabs are copied before the source switches, so the properties a change does not
    // touch keep the master's values. The callers first establish that something differs, since
    // calling this takes the master out of force.
    if (s->cParaSource == MASTER && cpCurFmt != nullptr) {
        s->cCurParaFmt = cpCurFmt->cPara;
        cpCurFmt->cTabs.Copy(&s->cTabSet);
        s->SetParaSource(PARA);
    }
    return s->cCurParaFmt;
}

uint16_t Twips(int32_t host) { return static_cast<uint16_t>(HostToTwips(host)); }

// Density and spacing code of a host line spacing (sizes other than custom
// come from the style's font).
CDCALines LinesOf(const CFLineSpacing& spacing, const CFStyle* style) {
    CDCALines lines;
    // Apart from CUSTOM, the density is the font size and the spacing code carries the multiple.
    // DOUBLE without a style gives density 240 with code 4, and single spacing gives 240 with code
    // 2.
    const uint16_t points = style ? Twips(style->cFont.cPoints) : 240;
    switch (spacing.cSpacing) {
    case CFLineSpacing::CUSTOM: lines.cDensity = Twips(spacing.cSize); lines.cSpacing = 2; break;
    case CFLineSpacing::ONE_AND_HALF: lines.cDensity = points; lines.cSpacing = 3; break;
    case CFLineSpacing::DOUBLE: lines.cDensity = points; lines.cSpacing = 4; break;
    default: lines.cDensity = points; lines.cSpacing = 2; break;
    }
    return lines;
}

// Line spacing: a changed node (any node while all properties are due) or
// the style's, when it differs from the Para in force.
bool LineSpacingChange(CFText* stream, const CFStyle* style, bool styleChanged) {
    CDCAState* s = gpDCAState;
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kLineSpacing) : nullptr;
    const CFLineSpacing* chosen = nullptr;
    if (node != nullptr && ((node->ChangeOn() && !node->IsRevertToStyle()) || s->cbFormatChangePending))
        chosen = static_cast<const CFLineSpacing*>(node);
    else if ((node != nullptr && node->IsRevertToStyle()) || (node == nullptr && styleChanged))
        chosen = style ? &style->cLineSpacing : nullptr;
    // Done before any return, so a node that turns out equal to the Para in force is also settled.
    if (node != nullptr) node->SetChangeOff();
    if (chosen == nullptr) return false;
    const CDCALines lines = LinesOf(*chosen, style);
    const Para* inForce = s->GetCurParaFmt();
    // Compared with whatever is in force, master or own, before OwnPara is called; equal spacing
    // therefore leaves the source alone and asks for no format change.
    if (inForce != nullptr && inForce->cLines == lines) return false;
    Para& para = OwnPara();
    para.cLines.SetDensity(lines.cDensity, 1);
    para.cLines.SetSpacing(lines.cSpacing, 1);
    return true;
}

// The tab set an indent is placed on: the stream's unchanged tab-set node,
// else the style's own ruler, else the container's.
CFTabSet* IndentTabSet(CFText* stream, CFStyle* style) {
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kTabSet) : nullptr;
    // A node still marked as changed is passed over: ExportAttributes runs TabSetChange after the
    // indent, so that node's stops are not in force yet.
    if (node != nullptr && !node->ChangeOn() && !node->IsRevertToStyle()) return static_cast<CFTabSet*>(node);
    if (style != nullptr && style->cUseStyleTabRuler) return &style->cTabSet;
    CDCAContainer* container = gpDCAState->CurrentContainer();
    return container ? container->GetTabSet() : nullptr;
}

// Indent: a changed node (any node while all properties are due) or the
// style's, when it differs from the indent record. The indent characters
// follow from it; it counts as a change when the Para's margins moved.
// `tabsMoved`: the tab stops in force must be made again (the tab-position
// offset or the indent below which stops are left out changed).
bool IndentChange(CFText* stream, CFStyle* style, bool styleChanged, bool* tabsMoved) {
    CDCAState* s = gpDCAState;
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kIndent) : nullptr;
    const CFIndent* chosen = nullptr;
    if (node != nullptr && !node->IsRevertToStyle() && (node->ChangeOn() || s->cbFormatChangePending))
        chosen = static_cast<const CFIndent*>(node);
    else if ((node != nullptr && node->IsRevertToStyle()) || (node == nullptr && styleChanged))
        chosen = style ? &style->cIndent : nullptr;
    if (node != nullptr) node->SetChangeOff();
    if (chosen == nullptr) return false;
    CDCAIndent wanted;
    // Converted before the comparison, because the state's indent record is kept in twips.
    wanted.cAll = HostToTwips(chosen->cAll);
    wanted.cFirst = HostToTwips(chosen->cFirst);
    wanted.cRest = HostToTwips(chosen->cRest);
    wanted.cRight = HostToTwips(chosen->cRight);
    const CDCAIndent& record = s->cIndent;
    // All four values must match for the indent to count as unchanged. The comparison is with the
    // record and not with the Para's margins, as a change of cFirst alone need not move a margin.
    if (wanted.cAll == record.cAll && wanted.cFirst == record.cFirst && wanted.cRest == record.cRest &&
        wanted.cRight == record.cRight)
        return false;
    const CDCATypestyle* typestyle = s->GetActiveTypestyle();
    const uint16_t width = typestyle ? typestyle->cWidth : 0;
    // ComputeIndent is given the typestyle's character width; a width of 0 is reported only when
    // the stream carries no tab-set node either.
    if (width == 0 && (stream == nullptr || stream->cChangeChain.GetNode(changekind::kTabSet) == nullptr))
        AssertFailed("0!=AveCharWidth", "dcaexp2", __LINE__);
    Para& para = OwnPara();
    // Taken as copies, after OwnPara and before ComputeIndent. That call leaves its results in the
    // state, and `para` refers to the same record, so the old values could not be read afterwards.
    const uint16_t left = para.cLeftMargin, right = para.cRightMargin;
    const int16_t offset = s->cTabOffset, below = StopsLeftOutBelow();
    ComputeIndent(wanted.cAll, wanted.cFirst, wanted.cRest, wanted.cRight, IndentTabSet(stream, style), width);
    *tabsMoved = s->cTabOffset != offset || StopsLeftOutBelow() != below;
    // False does not mean that nothing happened: an indent that leaves both margins in place needs
    // no format change, and WriteIndentCharacters takes care of it.
    return para.cLeftMargin != left || para.cRightMargin != right;
}

// Tab set: a changed node against the state's own set, a reverting node or
// a new style against the set in force; with `again` the node or the
// style's set is made into stops again though it did not change.
bool TabSetChange(CFText* stream, const CFStyle* style, bool styleChanged, bool again) {
    CDCAState* s = gpDCAState;
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kTabSet) : nullptr;
    const CFTabSet* chosen = nullptr;
    bool revert = false;
    // `again` is true when IndentChange has moved the tab offset or the limit below which stops
    // are left out; the same host tabs then give other stops.
    if (node != nullptr && (node->ChangeOn() || again) && !node->IsRevertToStyle()) {
        chosen = static_cast<const CFTabSet*>(node);
    } else if (node != nullptr && node->IsRevertToStyle()) {
        if (style == nullptr || !style->cUseStyleTabRuler) revert = true;
        else chosen = &style->cTabSet;
    } else if (node == nullptr && (styleChanged || again)) {
        CDCAContainer* container = s->CurrentContainer();
        // The style's ruler comes first and the container's tab set second; with neither, `chosen`
        // is null and the stops stay as they are.
        chosen = (style && style->cUseStyleTabRuler) ? &style->cTabSet : (container ? container->GetTabSet() : nullptr);
    }
    if (node != nullptr) node->SetChangeOff();
    if (revert) {
        if (cpCurFmt == nullptr || s->TabsInForce().cCount == cpCurFmt->cTabs.cCount) return false;
        // OwnPara copies the master's tabs only if the master was in force. The copy after it
        // covers a state that already had a tab set of its own, which is the one to be given up.
        OwnPara();
        cpCurFmt->cTabs.Copy(&s->cTabSet);
        return true;
    }
    if (chosen == nullptr) return false;
    CDCATabSet tabs;
    tabs.FromHost(*chosen);
    const CDCATabSet& inForce = s->TabsInForce();
    // The counts are compared first, so the loop does not read past the shorter set: 3 stops
    // against 2 differ without any stop being looked at.
    bool same = tabs.cCount == inForce.cCount;
    for (uint8_t i = 0; same && i < tabs.cCount; ++i)
        same = tabs.cStops[i].cType == inForce.cStops[i].cType && tabs.cStops[i].cPos == inForce.cStops[i].cPos;
    if (same) return false;
    // Must come before the stops are stored, because OwnPara may overwrite cTabSet with the
    // master's tabs.
    OwnPara();
    s->cTabSet.cCount = tabs.cCount;
    for (uint8_t i = 0; i < tabs.cCount; ++i) s->cTabSet.cStops[i] = tabs.cStops[i];
    return true;
}

}  // namespace

// The embedded format change: the Para in force and the state's tab set.
int16_t WriteFormatChange() {
    static const uint8_t kOpen[4] = {0x2B, 0xD4, 0x02, 0x02};
    static const uint8_t kClose[4] = {0x2B, 0xD4, 0x02, 0x06};
    CDCAState* s = gpDCAState;
    // Makes GetCurParaFmt below deliver the state's own paragraph format rather than the master's.
    s->SetParaSource(PARA);
    int16_t result = gpLineBuffer->Write(kOpen, 4) == 4 ? 0 : 6;
    // A copy, so that the local font can be written with the Para without becoming part of the
    // paragraph format the state keeps.
    Para para = *s->GetCurParaFmt();
    if (s->GetTopSource() == LOCAL) {
        if (const CDCAFontRecord* font = s->GetActiveFont()) para.cFont = *font;
    }
    // A failed Para skips the tab set, but the closing sequence is still attempted so that the
    // opened change does not stay open.
    if (para.Write(1) != 0 || s->cTabSet.Write(1) != 0) result = 6;
    if (gpLineBuffer->Write(kClose, 4) != 4) result = 6;
    // The margins of a same-page layout have now gone out; left set, the flag would make
    // ExportAttributes write a format change for every later paragraph.
    s->cbInPageMargins = 0;
    return result;
}

// Writes the closing controls from the flags and bits but leaves both as they are, so a second
// call would write them again.
void CloseAppearanceControls() {
    const CDCAState* s = gpDCAState;
    if (s->cAppearanceFlags & appearance::kEmphasisOpen) WriteEndEmphasis();
    // Two marks are tested because WriteAttribute records a strikethrough in the flags and an
    // overstrike character in the bits.
    if ((s->cAppearanceFlags & appearance::kOverstrikeOpen) || (s->cAppearanceBits & kOverstrikeBit))
        WriteEndOverstrike();
    if (s->cAppearanceBits != 0) WriteEndUnderscore();
}

int16_t ExportFontChange(CFText* stream) {
    CFFont* node = FontNode(stream);
    if (node == nullptr || !node->ChangeOn()) return 0;
    // The style belongs to the caller, here and in the functions below, and is deleted once the
    // last comparison has used it.
    CFStyle* style = GetParagraphHostStyle();
    int16_t result = ExportTypestyleChange(style, node);
    // Tested on its own, because the node can be on for its typeface or attributes while its
    // colour is unchanged.
    if (node->cColor.ChangeOn()) {
        const int16_t r = ExportColor(style, false, node);
        if (result == 0) result = r;
    }
    // Switched off even if a write failed: the first error is returned and the change is not tried
    // again.
    node->SetChangeOff();
    delete style;
    return result;
}

void ApplyAlignmentState(CFText* stream, const CFStyle* style) {
    CDCAState* s = gpDCAState;
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kAlignment) : nullptr;
    // A node wins whether or not it is marked as changed, and the style counts only without one.
    // The alignment is thus set afresh at each call, and a paragraph cannot inherit the code of
    // the one before it.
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
    // Nothing is settled in this case: the nodes stay marked and cbFormatChangePending stays set,
    // so a later call can still write the properties.
    if (style == nullptr) return 0;
    if (CDCAContainer* container = s->CurrentContainer()) container->UpdateIndents();
    const bool styleChanged = StyleChanged(stream);
    bool tabsMoved = false;
    // The three results are gathered separately and not joined in one condition, since a short
    // circuit would skip calls that also settle their nodes and update the state. The indent goes
    // first because its tabsMoved is what tells TabSetChange to make the stops again.
    const bool indent = IndentChange(stream, style, styleChanged, &tabsMoved);
    const bool spacing = LineSpacingChange(stream, style, styleChanged);
    const bool tabs = TabSetChange(stream, style, styleChanged, tabsMoved);
    const int16_t changed = (indent || spacing || tabs || s->cbInPageMargins) ? 1 : 0;
    if (changed) WriteFormatChange();
    // Follows the format change, so that the indent characters are placed after the margins and
    // tabs they depend on. A nonzero result takes precedence in the return value; otherwise 1
    // tells that a format change was due.
    const int16_t written = WriteIndentCharacters();
    ApplyAlignmentState(stream, style);
    // For other tokens the colour node stays marked, and ExportFontChange writes it later.
    if (token == TEXT) ExportColor(style, styleChanged, FontNode(stream));
    // Cleared only here, as the comparisons above read it to treat unchanged nodes as due.
    s->cbFormatChangePending = 0;
    delete style;
    return written != 0 ? written : changed;
}

int16_t ExportPendingFontChange(CFText* stream) {
    // Text has followed the page break, so the next paragraph end is a real one and has to be
    // written.
    gbSkipParaEnd = 0;
    // Once the paragraph has started its alignment is fixed, and only the font may still change.
    if (!gpDCAState->ParagraphStarted()) {
        CFStyle* style = GetParagraphHostStyle();
        ApplyAlignmentState(stream, style);
        delete style;
    }
    return ExportFontChange(stream);
}
