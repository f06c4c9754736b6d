/*
 * Moves a character font between memory and the host's font objects. The setters of the two plain
 * parts and the colours record what changed and what goes back to the style; Send turns these
 * records into property commands, and Fetch rebuilds them from the host's answers. Both depend on
 * the object selected at that moment, so the order of SELECT, property calls and DESELECT is part
 * of the logic. Send does not lower cChangeFlag, cChangeAttr or cChangeOver itself; SetChangeOff
 * does.
 */
#include "blackbox/font.h"

#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {

constexpr uint16_t kPropTypeface = 29;
constexpr uint16_t kPropSize = 30;
constexpr uint16_t kPropTightness = 174;
constexpr uint16_t kPropCase = 167;
constexpr uint16_t kPropOverstrike = 178;
// GETWHYPROPERTY: the value is set on the object itself.
constexpr uint16_t kWhyLocal = 1;
// Property 167 of the local view: as the style says.
constexpr uint16_t kCaseFromStyle = 7;
// Property 178: no overstrike.
constexpr uint32_t kNoOverstrike = 2;

struct AttrProperty {
    CFFontAttributes::attributes attr;
    uint16_t property;
};
// Read in this order: the first group before the case, the second after.
constexpr AttrProperty kFetchFirst[] = {
    {CFFontAttributes::BOLD, 31},          {CFFontAttributes::ITALIC, 32},
    {CFFontAttributes::UNDERLINE, 33},     {CFFontAttributes::DBLUNDERLINE, 168},
    {CFFontAttributes::WORDUNDERLINE, 170}, {CFFontAttributes::WORDDBLUNDERLINE, 171},
};
constexpr AttrProperty kFetchSecond[] = {
    {CFFontAttributes::SMALLCAPS, 172},
    {CFFontAttributes::SUPERSCRIPT, 179},
    {CFFontAttributes::SUBSCRIPT, 180},
    {CFFontAttributes::STRIKETHRU, 44},
};
// Indexed by the value of property 167 minus 2, so the order is fixed: 2 is ALLCAPS, 3 LOWERCASE,
// 4 INITIALCAPS.
constexpr CFFontAttributes::attributes kCases[] = {CFFontAttributes::ALLCAPS, CFFontAttributes::LOWERCASE,
                                                   CFFontAttributes::INITIALCAPS};

}  // namespace

CFFont::CFFont()
    : cbTrueType(0),
      cAscent(0),
      cDescent(0),
      cLowerCaseAscent(0),
      cWidth(0),
      cbItalic(0),
      cbOblique(0),
      cbOutline(0),
      cbSmallCaps(0),
      cbShadow(0),
      cWeight(WEIGHT_NORMAL) {
    cColor.cColorContext = kTextColorContext;
    cBackgroundColor.cColorContext = kBackgroundColorContext;
}

// The change and revert flags of the two plain parts come along, so a copy still has to send what
// the source had pending. The metrics and cWeight stay as they are; FetchFontMetrics fills them.
CFFont& CFFont::operator=(const CFFont& other) {
    CFFontDesc::operator=(other);
    CFFontAttributes::operator=(other);
    cColor = other.cColor;
    cBackgroundColor = other.cBackgroundColor;
    return *this;
}

bool CFFont::operator==(const CFFont& other) const {
    return CFFontDesc::operator==(other) && CFFontAttributes::operator==(other) && cColor == other.cColor &&
           cBackgroundColor == other.cBackgroundColor;
}

// ---- state: the union of the parts' ---------------------------------------------

int16_t CFFont::ChangeOn() {
    return cColor.ChangeOn() || cBackgroundColor.ChangeOn() || cChangeFlag || cChangeAttr || cChangeOver ? 1 : 0;
}

void CFFont::SetChangeOff() {
    cChangeFlag = 0;
    cChangeAttr = 0;
    cChangeOver = 0;
    cColor.SetChangeOff();
    cBackgroundColor.SetChangeOff();
}

// An attribute that is explicitly off counts as a setting of its own, so cAttrOff must be empty as
// well as cAttrOn.
int16_t CFFont::IsRevertToStyle() {
    return cbRevertToStyle && cColor.IsRevertToStyle() && cBackgroundColor.IsRevertToStyle() && cAttrOn == 0 &&
                   cAttrOff == 0 && cOverstrikeChar == 0 && IsDescRevertToStyle()
               ? 1
               : 0;
}

void CFFont::ClearValues() {
    cColor.ClearValues();
    cBackgroundColor.ClearValues();
    SetAttrRevertToStyle(ALL);
    SetDescRevertToStyle();
}

// Turning the flag off touches neither the masks nor the description. Turning it on sends the
// parts back too, unless they all revert already.
void CFFont::SetRevertToStyle(int16_t on) {
    cColor.SetRevertToStyle(on);
    cBackgroundColor.SetRevertToStyle(on);
    CFBaseChange::SetRevertToStyle(on);
    if (on && !IsRevertToStyle()) {
        SetAttrRevertToStyle(ALL);
        SetDescRevertToStyle();
    }
}

// ---- send -------------------------------------------------------------------------

void CFFont::Send(uint8_t context, int16_t all) {
    // A style definition has no style beneath it to fall back on, so a reverting part is sent
    // there with the value it holds. This is why Fetch with option 0 also loads the values in
    // force.
    const bool style = context == sendcontext::kStyleMember;
    SELECT(kObjectFont, uint16_t{1});
    if ((cChangeFlag & SIZE) || all) {
        if ((cRevertFlag & SIZE) && !style)
            SENDREVERT(kPropSize);
        else
            SETUNITPROPERTY(kPropSize, cPoints);
    }
    // A typeface that neither reverts nor has a name sends nothing.
    if ((cChangeFlag & TYPEFACE) || all) {
        if ((cRevertFlag & TYPEFACE) && !style)
            SENDREVERT(kPropTypeface);
        else if (cpTypeface)
            SETSTRINGPROPERTY(kPropTypeface, cpTypeface);
    }
    // The host counts tightness from 0, this class from 100. 100 is sent as 0; 95 is sent as
    // 65531, the 16-bit form of -5, and adding 100 in Fetch wraps it back to 95.
    if ((cChangeFlag & TIGHTNESS) || all) {
        if ((cRevertFlag & TIGHTNESS) && !style)
            SENDREVERT(kPropTightness);
        else
            SETSIMPLEPROPERTY(kPropTightness, static_cast<uint16_t>(cTightness - 100));
    }
    // In a style definition one changed attribute sends the whole set of those that are on or off.
    if (cChangeAttr || all) SendAttribute(context, all || style ? 1 : 0);
    if (!style && (cChangeOver || all)) SendOverstrike();
    if (cColor.ChangeOn() || all) cColor.SendColor(context);
    if (cBackgroundColor.ChangeOn() || all) cBackgroundColor.SendColor(context);
    DESELECT();
}

// ---- fetch ------------------------------------------------------------------------

void CFFont::FetchAttr(attributes attr, uint16_t value, int16_t option) {
    // Value 1 is on, 0 off and 2 as the style says. With option set, only 1 counts, because Fetch
    // has emptied both masks beforehand. Groups are not resolved here, so several underline bits
    // can be on after a fetch; SendAttribute then picks one.
    if (value == 1)
        Set(attr, 1, 0);
    else if (value == 0 && !option)
        Set(attr, 0, 0);
    else if (value == 2 && !option)
        SetAttrRevertToStyle(attr);
}

void CFFont::Fetch(int16_t option) {
    SELECT(kObjectFont, static_cast<const unsigned char*>(nullptr));
    if (option) {
        // The overstrike character goes with its bit.
        cAttrOn = cAttrOff = 0;
        cOverstrikeChar = 0;
    } else {
        // The state before the fetch becomes the old state, so that Changed can tell which bits
        // the host's answers moved. The masks are not emptied: each answer is applied to the
        // previous value.
        cAttrOnOld = cAttrOn;
        cAttrOffOld = cAttrOff;
        SetOldFontToNewFont();
        // Selected inside object 28, so the single DESELECT further down leads back to the font in
        // force.
        SELECT(kObjectLocalFont);
    }

    for (const AttrProperty& p : kFetchFirst) FetchAttr(p.attr, GETSIMPLEPROPERTY(p.property), option);
    const uint16_t fontCase = GETSIMPLEPROPERTY(kPropCase);
    if (fontCase >= 2 && fontCase <= 4) {
        // Resolving sends the other cases back to the style first, so a fetched 3 leaves LOWERCASE
        // as the one case that is on.
        Set(kCases[fontCase - 2], 1, 1);
    } else if (fontCase == kCaseFromStyle && !option) {
        for (attributes a : kCases) SetAttrRevertToStyle(a);
    } else if (fontCase == 1 && !option) {
        for (attributes a : kCases) Set(a, 0, 1);
    }
    for (const AttrProperty& p : kFetchSecond) FetchAttr(p.attr, GETSIMPLEPROPERTY(p.property), option);

    const uint32_t overstrike = GETLONGPROPERTY(kPropOverstrike);
    // Only the low byte is the character; 0 switches an earlier overstrike off.
    SetOverstrike(overstrike == kNoOverstrike ? 0 : static_cast<uint16_t>(overstrike & 0xFF));

    const int32_t size = GETUNITPROPERTY(kPropSize, nullptr);
    // A size of 0 means that the object sets none, so the part reverts and keeps its old number
    // for now.
    if (size)
        SetPoints(size, 1);
    else
        MySetDescRevertToStyle(SIZE);
    unsigned char* typeface = GETSTRINGPROPERTY(kPropTypeface);
    // Worked out before the string is freed, because the answer is needed again after the
    // DESELECT.
    const bool noTypeface = !typeface || !*typeface;
    if (!noTypeface)
        SetTypeface(typeface, 1);
    else
        MySetDescRevertToStyle(TYPEFACE);
    QpFreeString(typeface);
    // The value alone cannot show whether the object sets it, so the reason is asked first; any
    // reason but local makes the part revert.
    if (GETWHYPROPERTY(kPropTightness) == kWhyLocal)
        SetTightness(static_cast<uint16_t>(GETSIMPLEPROPERTY(kPropTightness) + 100));
    else
        MySetDescRevertToStyle(TIGHTNESS);

    cColor.FetchColor(1);
    cBackgroundColor.FetchColor(1);

    if (!option) {
        DESELECT();  // back to the font in force
        // The value in force is stored with mark 0: the part keeps reverting, yet holds a usable
        // value for a style definition or a reader of the font.
        if (noTypeface) {
            unsigned char* inForce = GETSTRINGPROPERTY(kPropTypeface);
            SetTypeface(inForce, 0);
            QpFreeString(inForce);
        }
        if (!size) SetPoints(GETUNITPROPERTY(kPropSize, nullptr), 0);
        if (cColor.IsRevertToStyle()) cColor.FetchColor(0);
    }
    // With either option object 28 is the selected one here, as the metrics need; the last
    // DESELECT closes it.
    FetchFontMetrics();
    DESELECT();
}

void CFFont::FetchFontMetrics() {
    cAscent = GETUNITPROPERTY(36, nullptr);
    cDescent = GETUNITPROPERTY(45, nullptr);
    cLowerCaseAscent = GETUNITPROPERTY(58, nullptr);
    cWidth = GETUNITPROPERTY(11, nullptr);
    // The four measures above come from the font object itself, the flags below from this object
    // inside it.
    SELECT(kObjectFontInfo);
    cbTrueType = static_cast<int16_t>(GETSIMPLEPROPERTY(27));
    cbItalic = static_cast<int16_t>(GETSIMPLEPROPERTY(32));
    cbOblique = static_cast<int16_t>(GETSIMPLEPROPERTY(217));
    cbShadow = static_cast<int16_t>(GETSIMPLEPROPERTY(216));
    cbOutline = static_cast<int16_t>(GETSIMPLEPROPERTY(96));
    cbSmallCaps = static_cast<int16_t>(GETSIMPLEPROPERTY(172));
    const uint16_t weight = GETSIMPLEPROPERTY(221);
    // A weight beyond the enumeration is ignored and cWeight keeps its previous value.
    if (weight <= WEIGHT_ULTRABLACK) cWeight = static_cast<fntweight>(weight);
    const uint16_t pitchAndFamily = GETSIMPLEPROPERTY(141);
    // One number holds both: the low four bits are the pitch, the next four the family. 0x22 gives
    // 2, VARIABLE, and 32, SWISS. The family is always a multiple of 16, so each value up to 80 is
    // a valid enumerator; larger ones leave cFamily alone.
    const uint16_t p = pitchAndFamily & 0x0F, f = pitchAndFamily & 0xF0;
    if (p <= VARIABLE) cPitch = static_cast<pitch>(p);
    if (f <= DECORATIVE) cFamily = static_cast<family>(f);
    DESELECT();
}
