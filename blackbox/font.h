// The character font of a text position: typeface, size, tightness, the
// on/off character attributes, text and background colour, and on export
// the metrics of the font the host resolved. CFFont is a character
// attribute; its two plain parts keep their own record of what changed and
// what goes back to the style.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "blackbox/color.h"

// Face, size, tightness, pitch and family. Sizes are 1/65536 pt.
class CFFontDesc {
public:
    enum pitch : uint16_t { DEFAULT = 0, FIXED = 1, VARIABLE = 2 };
    enum family : uint16_t { DONTCARE = 0, ROMAN = 16, SWISS = 32, MODERN = 48, SCRIPT = 64, DECORATIVE = 80 };
    enum fontpart : uint8_t { TYPEFACE = 1, SIZE = 2, TIGHTNESS = 4 };
    static constexpr uint8_t kAllParts = TYPEFACE | SIZE | TIGHTNESS;
    static constexpr int32_t kDefaultPoints = 12 * 65536;

    // No names, 12 pt, tightness 100, every part reverting.
    CFFontDesc();
    CFFontDesc(const CFFontDesc& other);
    ~CFFontDesc();
    // Every member; the names as new copies.
    CFFontDesc& operator=(const CFFontDesc& other);
    // Typeface (case-sensitive), size, pitch, family, tightness.
    bool operator==(const CFFontDesc& other) const;
    bool operator!=(const CFFontDesc& other) const { return !(*this == other); }

    // A null or empty name drops the typeface and changes no flag. With
    // mark, a new name (or the same one while reverting) becomes changed
    // and stops reverting.
    void SetTypeface(const unsigned char* name, int16_t mark);
    void SetPoints(int32_t points, int16_t mark);
    void SetTightness(uint16_t tightness);
    void SetPitch(pitch p) { cPitch = p; }
    void SetFamily(family f) { cFamily = f; }
    // Pitch, size and tightness 0, no typeface, no flags.
    void SetClearFont();
    void SetDescRevertToStyle();
    // One part goes back to the style (changed, reverting); its value stays.
    void MySetDescRevertToStyle(fontpart part);
    int16_t IsDescRevertToStyle() const { return (cRevertFlag & kAllParts) == kAllParts ? 1 : 0; }
    void SetOldFontToNewFont();
    // With a null buffer the typeface itself (may be null). Otherwise the
    // typeface (or "" when there is none) copied into buffer of size bytes,
    // truncated and terminated; returns buffer.
    unsigned char* GetTypeface(unsigned char* buffer, uint16_t size) const;

    unsigned char* cpTypeface;
    unsigned char* cpTypefaceOld;
    int32_t cPoints;
    int32_t cPointsOld;
    pitch cPitch;
    family cFamily;
    uint16_t cTightness;
    uint16_t cTightnessOld;
    uint8_t cChangeFlag;  // fontpart bits changed
    uint8_t cRevertFlag;  // fontpart bits that go back to the style

private:
    void SetOldTypeface(const unsigned char* name);
    void MarkSet(fontpart part) {
        cChangeFlag = static_cast<uint8_t>(cChangeFlag | part);
        cRevertFlag = static_cast<uint8_t>(cRevertFlag & ~part);
    }
};

// The on/off attribute masks. A bit in neither mask follows the style.
class CFFontAttributes {
public:
    enum attributes : uint16_t {
        ALL = 0,
        BOLD = 1,
        ITALIC = 2,
        UNDERLINE = 4,
        WORDUNDERLINE = 8,
        ALLCAPS = 16,
        SMALLCAPS = 32,
        DBLUNDERLINE = 64,
        STRIKETHRU = 128,
        SUPERSCRIPT = 256,
        SUBSCRIPT = 512,
        LOWERCASE = 1024,
        INITIALCAPS = 2048,
        OVERSTRIKE = 4096,
        WORDDBLUNDERLINE = 8192,
    };
    static constexpr uint16_t kUnderlineGroup = UNDERLINE | DBLUNDERLINE | WORDUNDERLINE | WORDDBLUNDERLINE;
    static constexpr uint16_t kCaseGroup = ALLCAPS | LOWERCASE | INITIALCAPS;

    CFFontAttributes()
        : cAttrOn(0), cAttrOff(0), cAttrOnOld(0), cAttrOffOld(0), cOverstrikeChar(0), cChangeAttr(0), cChangeOver(0) {}
    CFFontAttributes(const CFFontAttributes& other) = default;
    CFFontAttributes& operator=(const CFFontAttributes& other) = default;
    // Both masks, both old masks and the overstrike character.
    bool operator==(const CFFontAttributes& other) const;
    bool operator!=(const CFFontAttributes& other) const { return !(*this == other); }

    // With resolve, turning an attribute on first takes the rest of its
    // group back to the style (underlines, cases), drops the opposite
    // script, and for strike-through the overstrike.
    void Set(attributes attr, int16_t on, int16_t resolve);
    void SetBold(int16_t on) { Set(BOLD, on, 1); }
    void SetItalic(int16_t on) { Set(ITALIC, on, 1); }
    void SetUnderline(int16_t on) { Set(UNDERLINE, on, 1); }
    void SetDblUnderline(int16_t on) { Set(DBLUNDERLINE, on, 1); }
    void SetAttrRevertToStyle(attributes attr);
    // A character (0 = none) turns overstrike on (or off).
    void SetOverstrike(uint16_t ch);
    // True when the bit moved since the last send or fetch.
    int16_t Changed(attributes attr) const;

    // Sends the changed attributes (every one with all) under the selected
    // font object; in a style definition nothing is reverted.
    void SendAttribute(uint8_t context, int16_t all);
    void SendOverstrike();

    uint16_t cAttrOn;
    uint16_t cAttrOff;
    uint16_t cAttrOnOld;
    uint16_t cAttrOffOld;
    uint16_t cOverstrikeChar;
    int16_t cChangeAttr;
    int16_t cChangeOver;

private:
    void SendAttrProperty(attributes attr, uint16_t property, int16_t style, int16_t all);
    void ClearStrikes();
};

class CFFont : public CFChangeNode, public CFFontDesc, public CFFontAttributes {
public:
    enum fntweight : uint16_t {
        WEIGHT_EXTRALIGHT = 0,
        WEIGHT_LIGHT = 1,
        WEIGHT_NORMAL = 2,
        WEIGHT_DEMIBOLD = 3,
        WEIGHT_BOLD = 4,
        WEIGHT_HEAVY = 5,
        WEIGHT_BLACK = 6,
        WEIGHT_ULTRABLACK = 7,
    };
    enum : uint16_t { kObjectFont = 28, kObjectLocalFont = 543, kObjectFontInfo = 40 };
    // Colour contexts of the two colours.
    enum : uint16_t { kTextColorContext = 0, kBackgroundColorContext = 2 };

    // Not changed, reverting, no metrics, normal weight, empty colours.
    CFFont();
    ~CFFont() override {}
    // Description, attribute masks and colours; not the node's own flags.
    CFFont& operator=(const CFFont& other);
    bool operator==(const CFFont& other) const;
    bool operator!=(const CFFont& other) const { return !(*this == other); }

    uint32_t WhatIsIt() override { return changekind::kFont; }
    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Under object 28: the changed parts (every part with all). Context 25
    // (a style definition) reverts nothing and leaves out the overstrike.
    void Send(uint8_t context, int16_t all) override;
    void Send(uint8_t context) override { Send(context, 0); }
    // Option 0: what the text sets itself (object 543), the rest reverting
    // but holding the value in force; option 1: object 28 as it is.
    void Fetch(int16_t option) override;

    void SetChangeOff() override;
    int16_t ChangeOn() override;
    int16_t IsParaAttribute() override { return 0; }
    int16_t IsRevertToStyle() override;
    void SetRevertToStyle(int16_t on) override;
    void ClearValues() override;

    int16_t cbTrueType;
    int32_t cAscent;
    int32_t cDescent;
    int32_t cLowerCaseAscent;
    int32_t cWidth;
    int16_t cbItalic;
    int16_t cbOblique;
    int16_t cbOutline;
    int16_t cbSmallCaps;
    int16_t cbShadow;
    fntweight cWeight;
    CFColor cColor;
    CFColor cBackgroundColor;

private:
    void FetchAttr(attributes attr, uint16_t value, int16_t option);
    void FetchFontMetrics();
};
