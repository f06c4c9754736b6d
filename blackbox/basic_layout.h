// What every host layout has in common (background, vertical alignment,
// default style, description, tab ruler, margins, border, shadow, an
// optional picture or OLE object), and the margin and column value objects
// that layouts hold. The derived class (page, frame, table, cell) selects
// its host layout around SendLayout and FetchLayout.
#pragma once

#include <cstdint>

#include "blackbox/border_line.h"
#include "blackbox/change.h"
#include "blackbox/color.h"
#include "blackbox/line.h"
#include "blackbox/shadow.h"
#include "blackbox/tab_set.h"
#include "blackbox/tag.h"
#include "filtlib/double_list.h"

class CFGraphic;
class CFOle;

// Four margins in 1/65536 pt. Setters mark the object changed when the
// value differs (revert-to-style untouched).
class CFLayoutMargins : public CFBaseChange {
public:
    enum : uint16_t { kPropLeft = 14, kPropTop = 15, kPropRight = 16, kPropBottom = 17 };

    CFLayoutMargins() : cTop(0), cBottom(0), cRight(0), cLeft(0) {}
    CFLayoutMargins(const CFLayoutMargins& other) = default;
    virtual ~CFLayoutMargins() {}
    // The flags and the four values.
    CFLayoutMargins& operator=(const CFLayoutMargins& other);

    void SetTop(int32_t v);
    void SetBottom(int32_t v);
    void SetLeft(int32_t v);
    void SetRight(int32_t v);
    // The four setters in this order: top, bottom, left, right.
    void Set(int32_t top, int32_t bottom, int32_t left, int32_t right);
    int32_t GetTop() const { return cTop; }
    int32_t GetBottom() const { return cBottom; }
    int32_t GetLeft() const { return cLeft; }
    int32_t GetRight() const { return cRight; }

    // Under the selected layout: 14 left, 16 right, 15 top, 17 bottom.
    void Send();
    // The same four, stored without change flags.
    void Fetch();

    int32_t cTop;
    int32_t cBottom;
    int32_t cRight;
    int32_t cLeft;
};

// One newspaper column: its number from 1, its width and the space after it.
class CFColumn : public CFDoubleNode {
public:
    CFColumn() : cID(0), cWidth(0), cGutter(0) {}
    CFColumn(uint8_t id, int32_t width, int32_t gutter) : cID(id), cWidth(width), cGutter(gutter) {}
    ~CFColumn() override {}

    void Set(uint8_t id, int32_t width, int32_t gutter) {
        cID = id;
        cWidth = width;
        cGutter = gutter;
    }
    // Id, width and gutter (not the links).
    CFColumn& operator=(const CFColumn& other) {
        Set(other.cID, other.cWidth, other.cGutter);
        return *this;
    }
    uint8_t GetID() const { return cID; }
    int32_t GetWidth() const { return cWidth; }
    int32_t GetGutter() const { return cGutter; }
    void SetWidth(int32_t width) { cWidth = width; }
    void SetGutter(int32_t gutter) { cGutter = gutter; }
    CFColumn* NextColumn() const { return static_cast<CFColumn*>(cnext); }

    uint8_t cID;
    int32_t cWidth;
    int32_t cGutter;
};

// The newspaper columns of a layout and the line drawn between them.
class CFLayoutColumns : public CFBaseChange {
public:
    enum : uint16_t { kPropBalance = 134, kPropCount = 86, kObjectColumn = 43, kPropWidth = 11, kPropGutter = 68 };
    // Column ids are bytes: a count from the host is capped here.
    enum : uint16_t { kMaxColumns = 255 };

    // No columns; not changed, reverting.
    CFLayoutColumns() : cNumCols(0), cbColBalance(0), cbCustomColumns(0) {}
    virtual ~CFLayoutColumns() {}
    // The gutter line, the balance flag, the columns (re-created through
    // SetCol), then the custom flag.
    CFLayoutColumns& operator=(const CFLayoutColumns& other);

    // Own flag and the gutter line's.
    void SetChangeOff() override;
    int16_t ChangeOn() override;

    // Columns 1..count of width 0 with the given gutter; not custom; changed.
    void SetColumns(uint8_t count, int32_t gutter);
    // That column's width and gutter, appended (and counted) when missing;
    // custom; changed.
    void SetCol(uint8_t id, int32_t width, int32_t gutter);
    CFColumn* GetColumn(uint8_t id) const;
    CFColumn* FirstColumn() const { return static_cast<CFColumn*>(cColList.First()); }
    // Shares total less the gutters equally (not for custom columns). The
    // gutter of column 1 becomes every column's.
    void SetWidth(int32_t total);
    // Empty list, no columns (no flag).
    void ClearColumns();

    uint16_t GetNumCols() const { return cNumCols; }
    int16_t IsColBalance() const { return cbColBalance; }
    // Changed when the value differs.
    void SetColBalance(int16_t on);
    int16_t IsCustomColumns() const { return cbCustomColumns; }
    CFLine* GetGutterLine() { return &cGutter; }

    // With the layout selected: balance, count, each column's width and
    // (but the last's) gutter, then the gutter line.
    void Send(uint8_t streamType);
    void Fetch();

    uint16_t cNumCols;
    CFDoubleList cColList;  // owned CFColumn
    int16_t cbColBalance;
    int16_t cbCustomColumns;
    CFLine cGutter;

    CFLayoutColumns(const CFLayoutColumns&) = delete;
};

class CFBasicLayout : public CFLayoutTag {
public:
    enum layout_pattern : uint16_t {
        NO_PATTERN = 0,
        PATTERN_BACKGROUND_SOLID = 1,
        PATTERN_BACKGROUND_TRANSPARENT = 2,
        PATTERN_10PCTDOTS = 3,
        PATTERN_30PCTDOTS,
        PATTERN_50PCTDOTS,
        PATTERN_75PCTDOTS,
        PATTERN_90PCTDOTS,
        PATTERN_90PCTINVDOTS,
        PATTERN_75PCTINVDOTS,
        PATTERN_50PCTINVDOTS,
        PATTERN_30PCTINVDOTS,
        PATTERN_10PCTINVDOTS,
        PATTERN_FUNKY1,
        PATTERN_FUNKY2,
        PATTERN_DIAGTHICK,
        PATTERN_DIAGTHIN,
        PATTERN_DIAGDOUBLE,
        PATTERN_DIAGDOUBLENARROW,
        PATTERN_DIAGTRIPLE,
        PATTERN_DIAGSINGLEWIDE,
        PATTERN_DIAGTHICKINV,
        PATTERN_DIAGTHININV,
        PATTERN_DIAGDOUBLEINV,
        PATTERN_DIAGDOUBLENARROWINV,
        PATTERN_DIAGTRIPLEINV,
        PATTERN_DIAGSINGLEWIDEINV,
        PATTERN_HATCH1,
        PATTERN_HATCH2,
        PATTERN_HATCH3,
        PATTERN_HATCH4,
        PATTERN_HORZSTRIPE1,
        PATTERN_HORZSTRIPE2,
        PATTERN_HORZSTRIPE3,
        PATTERN_HORZSTRIPE4,
        PATTERN_VERTSTRIPE1,
        PATTERN_VERTSTRIPE2,
        PATTERN_VERTSTRIPE3,
        PATTERN_VERTSTRIPE4,
        PATTERN_GRID1,
        PATTERN_GRID2,
        PATTERN_GRID3,
        PATTERN_FUNCKY3,
        PATTERN_FUNCKY4,
        PATTERN_FUNCKY5,
        PATTERN_HORZWEAVE,
        PATTERN_APPLEPIE,
        PATTERN_BRICK,
        PATTERN_DIAGBRICK,
        PATTERN_CHECKER1,
        PATTERN_CHECKER2,
        PATTERN_CHECKER3,
        PATTERN_CHECKER4,
        PATTERN_CHECKER5,
        PATTERN_SNOWFLAKE,
        PATTERN_MARGARITA,
        PATTERN_SIDEHARP,
        PATTERN_SCALES,
        PATTERN_TAYLOR,
        PATTERN_BUBBLES,
        PATTERN_ARGYLE,
        PATTERN_INDIAN1,
        PATTERN_INDIAN2,
        PATTERN_INDIAN3,
        PATTERN_PEACHPIE,
        PATTERN_GRADIENT1,
        PATTERN_GRADIENT2,
        PATTERN_GRADIENT3,
        PATTERN_GRADIENT4,
        PATTERN_GRADIENT5,
        PATTERN_GRADIENT6,
        PATTERN_GRADIENT7,
        PATTERN_GRADIENT8,
    };
    enum layout_align : uint16_t { NO_ALIGNMENT = 0, ALIGN_TOP = 1, ALIGN_CENTER = 2, ALIGN_BOTTOM = 3 };

    enum : uint16_t {
        kObjectBackground = 81,
        kPropPattern = 42,
        kPropVerticalAlign = 146,
        kPropDefaultStyle = 231,
        kPropDescription = 162,
    };

    // A PAGE tag (the allocator sets the real type); margins 0; background
    // black (context 0), pattern colour black and transparent (context 2);
    // no pattern, no alignment, no style, description or graphic.
    CFBasicLayout();
    ~CFBasicLayout() override;

    // Own flag, margins, tab set, border lines, colour, pattern colour,
    // shadow.
    void SetChangeOff() override;
    int16_t ChangeOn() override;

    // Owned copies: a non-null string (an empty one included) is copied;
    // no change flag.
    void SetDefaultParaStyle(const uint8_t* name);
    void SetStyleDescription(const uint8_t* text);
    uint8_t* GetDefaultParaStyle() const { return cpDefaultParaStyle; }
    uint8_t* GetStyleDescription() const { return cpDescription; }

    layout_pattern GetBackgroundPattern() const { return cBackgroundPattern; }
    // Changed when the value differs.
    void SetBackgroundPattern(layout_pattern pattern);
    layout_align GetVerticalAlign() const { return cVerticalAlign; }
    // Changed when the value differs.
    void SetVerticalAlign(layout_align align);

    CFGraphic* GetGraphic() const { return cpGraphic; }
    // Replace the graphic object with a new picture or OLE object; null
    // (and no object) when memory is short.
    CFGraphic* InitGraphic();
    CFOle* InitOle();
    void ClearGraphic();
    // The graphic object's own answer (1 for pictures and OLE objects
    // alike), 0 without one.
    int16_t IsGraphic() const;
    // 1 for an object whose IsGraphic answers 0 (none does).
    int16_t IsOle() const;

    // Copies the tab ruler into tabs (a CFTabSet).
    void CopyTabRuler(CFChangeNode* tabs) const;
    // Marks the layout, margins, tab set, shadow, both colours and the
    // border's own flag changed.
    void MarkBasicLayoutChange();

    // Host pattern numbers: transparent 0, solid (and no pattern, and any
    // unknown value) 1, fills n - 1.
    int16_t GetEnginePattern() const;
    // No change flag; a number above 71 leaves NO_PATTERN.
    void SetEnginePattern(int16_t engine);

    // Alignment, style, description, pattern (changed when it differs),
    // margins, tab set, border, shadow, both colours. Not names, type or
    // graphic.
    CFBasicLayout& operator=(const CFBasicLayout& other);

    // The common properties under the selected layout; margins not in a
    // frame stream (22), border not in a cell stream (24).
    void SendLayout(uint8_t streamType);
    void FetchLayout();

    CFLayoutMargins* GetMargins() { return &cMargins; }
    CFTabSet* GetTabSet() { return &cTabSet; }
    CFBorderLine* GetBorder() { return &cBorder; }
    CFShadow* GetShadow() { return &cShadow; }
    CFColor* GetColor() { return &cColor; }
    CFColor* GetPatternColor() { return &cPatternColor; }

    layout_pattern cBackgroundPattern;
    layout_align cVerticalAlign;
    uint8_t* cpDefaultParaStyle;
    uint8_t* cpDescription;
    CFGraphic* cpGraphic;
    CFTabSet cTabSet;
    CFLayoutMargins cMargins;
    CFBorderLine cBorder;
    CFShadow cShadow;
    CFColor cColor;
    CFColor cPatternColor;

    CFBasicLayout(const CFBasicLayout&) = delete;
};
