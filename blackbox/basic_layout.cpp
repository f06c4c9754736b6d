// CFBasicLayout, CFLayoutMargins, CFColumn and CFLayoutColumns.
#include "blackbox/basic_layout.h"

#include <cstdint>

#include "blackbox/commands.h"
#include "blackbox/graphic.h"
#include "blackbox/units.h"
#include "filtlib/alloc.h"

namespace {

// Host numbers of the vertical alignment (146).
enum : uint16_t { kHostTop = 0, kHostCenter = 1, kHostBottom = 2 };
constexpr int16_t kLastEnginePattern = 71;  // PATTERN_GRADIENT8 - 1

// The old string is freed before the new one is copied, so text must not point into the string the
// field already holds.
void ReplaceCopy(uint8_t** field, const uint8_t* text) {
    QpFreeString(*field);
    *field = text ? QpStrDup(text) : nullptr;
}

// Takes ownership of a fetched string.
void Adopt(uint8_t** field, uint8_t* text) {
    // No copy is made: the field now owns text and frees it later. A null text leaves the field
    // empty.
    QpFreeString(*field);
    *field = text;
}

}  // namespace

// ---- CFLayoutMargins --------------------------------------------------------------

CFLayoutMargins& CFLayoutMargins::operator=(const CFLayoutMargins& other) {
    // The flags come from other, so the values are stored directly; going through the setters
    // would raise the change flag whenever a margin differed.
    CFBaseChange::operator=(other);
    cTop = other.cTop;
    cBottom = other.cBottom;
    cRight = other.cRight;
    cLeft = other.cLeft;
    return *this;
}

void CFLayoutMargins::SetTop(int32_t v) {
    if (v != cTop) SetChangeOn();
    cTop = v;
}

void CFLayoutMargins::SetBottom(int32_t v) {
    if (v != cBottom) SetChangeOn();
    cBottom = v;
}

void CFLayoutMargins::SetLeft(int32_t v) {
    if (v != cLeft) SetChangeOn();
    cLeft = v;
}

void CFLayoutMargins::SetRight(int32_t v) {
    if (v != cRight) SetChangeOn();
    cRight = v;
}

void CFLayoutMargins::Set(int32_t top, int32_t bottom, int32_t left, int32_t right) {
    SetTop(top);
    SetBottom(bottom);
    SetLeft(left);
    SetRight(right);
}

void CFLayoutMargins::Send() {
    SETUNITPROPERTY(kPropLeft, cLeft);
    SETUNITPROPERTY(kPropRight, cRight);
    SETUNITPROPERTY(kPropTop, cTop);
    SETUNITPROPERTY(kPropBottom, cBottom);
}

void CFLayoutMargins::Fetch() {
    // Because no flag is raised here, margins that were merely fetched are not written back by
    // SendLayout, which sends them only when their flag is on.
    cLeft = GETUNITPROPERTY(kPropLeft, nullptr);
    cRight = GETUNITPROPERTY(kPropRight, nullptr);
    cTop = GETUNITPROPERTY(kPropTop, nullptr);
    cBottom = GETUNITPROPERTY(kPropBottom, nullptr);
}

// ---- CFLayoutColumns --------------------------------------------------------------

CFLayoutColumns& CFLayoutColumns::operator=(const CFLayoutColumns& other) {
    // Without this check, ClearColumns below would destroy the very list the loop is about to
    // walk.
    if (this == &other) return *this;
    cGutter = other.cGutter;
    cbColBalance = other.cbColBalance;
    ClearColumns();
    for (CFColumn* c = other.FirstColumn(); c; c = c->NextColumn()) SetCol(c->cID, c->cWidth, c->cGutter);
    // Must follow the loop: SetCol sets the custom flag to 1 for every column it stores, which
    // would overwrite the copied value.
    cbCustomColumns = other.cbCustomColumns;
    return *this;
}

void CFLayoutColumns::SetChangeOff() {
    CFBaseChange::SetChangeOff();
    cGutter.SetChangeOff();
}

int16_t CFLayoutColumns::ChangeOn() { return cbChanged || cGutter.ChangeOn() ? 1 : 0; }

void CFLayoutColumns::SetColumns(uint8_t count, int32_t gutter) {
    ClearColumns();
    // The counter is wider than count on purpose: with a count of 255 a byte would wrap to 0 and
    // the loop would never end.
    for (uint16_t id = 1; id <= count; ++id) {
        CFColumn* column = QpNew<CFColumn>(static_cast<uint8_t>(id), 0, gutter);
        // When memory runs short the columns made so far stay, and cNumCols counts just those.
        if (!column) break;
        cColList.AddLast(column);
        ++cNumCols;
    }
    // Clearing the flag lets a later SetWidth share out the width, as the columns have width 0
    // until then.
    cbCustomColumns = 0;
    SetChangeOn();
}

void CFLayoutColumns::SetCol(uint8_t id, int32_t width, int32_t gutter) {
    if (CFColumn* column = GetColumn(id)) {
        column->cWidth = width;
        column->cGutter = gutter;
    } else if (CFColumn* added = QpNew<CFColumn>(id, width, gutter)) {
        cColList.AddLast(added);
        ++cNumCols;
    }
    // From here on SetWidth leaves the columns alone, until SetColumns builds a new set.
    cbCustomColumns = 1;
    SetChangeOn();
}

CFColumn* CFLayoutColumns::GetColumn(uint8_t id) const {
    for (CFColumn* c = FirstColumn(); c; c = c->NextColumn())
        if (c->cID == id) return c;
    return nullptr;
}

void CFLayoutColumns::SetWidth(int32_t total) {
    // Besides sparing custom widths, this keeps the division below from meeting a zero count.
    if (cbCustomColumns || !FirstColumn() || cNumCols == 0) return;
    const CFColumn* first = GetColumn(1);
    const int32_t gutter = first ? first->cGutter : FirstColumn()->cGutter;
    const int64_t n = cNumCols;
    // There is one gutter fewer than columns: a total of 1000 with 3 columns and a gutter of 50
    // gives (1000 - 100) / 3 = 300. The division drops any remainder, so 1000 over 3 columns
    // without gutters gives 333 each. The 64-bit arithmetic keeps the gutter product from
    // overflowing.
    const int64_t width = (static_cast<int64_t>(total) - static_cast<int64_t>(gutter) * (n - 1)) / n;
    const int32_t each = units::ClampToInt32(static_cast<double>(width));
    for (CFColumn* c = FirstColumn(); c; c = c->NextColumn()) {
        c->cWidth = each;
        c->cGutter = gutter;
    }
}

void CFLayoutColumns::ClearColumns() {
    // The count has to be reset together with the list, since Send and SetWidth rely on cNumCols
    // matching it. Column pointers obtained earlier must not be used after this.
    cColList.Destroy();
    cNumCols = 0;
}

void CFLayoutColumns::SetColBalance(int16_t on) {
    // Compares on and off rather than raw numbers, so going from 1 to 2 stores the 2 but is no
    // change.
    if ((on != 0) != (cbColBalance != 0)) SetChangeOn();
    cbColBalance = on;
}

void CFLayoutColumns::Send(uint8_t streamType) {
    SETSTATEPROPERTY(kPropBalance, cbColBalance ? 1 : 0);
    SETSIMPLEPROPERTY(kPropCount, cNumCols);
    for (CFColumn* c = FirstColumn(); c; c = c->NextColumn()) {
        SELECT(kObjectColumn, static_cast<uint16_t>(c->cID));
        SETUNITPROPERTY(kPropWidth, c->cWidth);
        // The last column is recognised by its id, which relies on ids running from 1 to cNumCols.
        // With three columns, 1 and 2 send a gutter and 3 does not.
        if (c->cID != cNumCols) SETUNITPROPERTY(kPropGutter, c->cGutter);
        DESELECT();
    }
    cGutter.SendGutter(streamType);
}

void CFLayoutColumns::Fetch() {
    uint16_t count = GETSIMPLEPROPERTY(kPropCount);
    // Keeps the cast to a byte id below exact: a host count of 300 is read as 255 columns instead
    // of wrapping round to ids already used.
    if (count > kMaxColumns) count = kMaxColumns;
    ClearColumns();
    for (uint16_t i = 1; i <= count; ++i) {
        SELECT(kObjectColumn, i);
        const int32_t width = GETUNITPROPERTY(kPropWidth, nullptr);
        const int32_t gutter = GETUNITPROPERTY(kPropGutter, nullptr);
        // Going through SetCol marks fetched columns as custom and the object as changed; a count
        // of 0 touches neither flag here.
        SetCol(static_cast<uint8_t>(i), width, gutter);
        DESELECT();
    }
    const int16_t balance = GETSIMPLEPROPERTY(kPropBalance) == 1 ? 1 : 0;
    if (balance != cbColBalance) SetChangeOn();
    cbColBalance = balance;
    cGutter.FetchGutter();
}

// ---- CFBasicLayout ----------------------------------------------------------------

CFBasicLayout::CFBasicLayout()
    : CFLayoutTag(PAGE),
      cBackgroundPattern(NO_PATTERN),
      cVerticalAlign(NO_ALIGNMENT),
      cpDefaultParaStyle(nullptr),
      cpDescription(nullptr),
      cpGraphic(nullptr) {
    cColor.cColorContext = 0;
    cPatternColor.cColorContext = 2;
    cPatternColor.SetTransparent(0);
}

CFBasicLayout::~CFBasicLayout() {
    QpFreeString(cpDefaultParaStyle);
    QpFreeString(cpDescription);
    delete cpGraphic;
}

void CFBasicLayout::SetChangeOff() {
    CFBaseChange::SetChangeOff();
    cMargins.SetChangeOff();
    cTabSet.SetChangeOff();
    cBorder.SetChangeOff();
    cShadow.SetChangeOff();
    cColor.SetChangeOff();
    cPatternColor.SetChangeOff();
}

// The graphic has no part in this answer, nor do the two strings, whose setters raise no flag.
int16_t CFBasicLayout::ChangeOn() {
    return cbChanged || cMargins.ChangeOn() || cTabSet.ChangeOn() || cBorder.ChangeOn() || cColor.ChangeOn() ||
                   cPatternColor.ChangeOn() || cShadow.ChangeOn()
               ? 1
               : 0;
}

void CFBasicLayout::SetDefaultParaStyle(const uint8_t* name) { ReplaceCopy(&cpDefaultParaStyle, name); }
void CFBasicLayout::SetStyleDescription(const uint8_t* text) { ReplaceCopy(&cpDescription, text); }

void CFBasicLayout::SetBackgroundPattern(layout_pattern pattern) {
    if (pattern != cBackgroundPattern) SetChangeOn();
    cBackgroundPattern = pattern;
}

void CFBasicLayout::SetVerticalAlign(layout_align align) {
    if (align != cVerticalAlign) SetChangeOn();
    cVerticalAlign = align;
}

CFGraphic* CFBasicLayout::InitGraphic() {
    // Deletes the previous object first, so pointers from an earlier GetGraphic or InitOle go
    // stale even if the allocation below fails.
    ClearGraphic();
    cpGraphic = QpNew<CFGraphic>();
    return cpGraphic;
}

CFOle* CFBasicLayout::InitOle() {
    ClearGraphic();
    CFOle* ole = QpNew<CFOle>();
    cpGraphic = ole;
    return ole;
}

void CFBasicLayout::ClearGraphic() {
    delete cpGraphic;
    // Resetting the pointer keeps the destructor, or a second call, from deleting the same object
    // twice.
    cpGraphic = nullptr;
}

int16_t CFBasicLayout::IsGraphic() const { return cpGraphic ? cpGraphic->IsGraphic() : 0; }

int16_t CFBasicLayout::IsOle() const { return cpGraphic && !cpGraphic->IsGraphic() ? 1 : 0; }

void CFBasicLayout::CopyTabRuler(CFChangeNode* tabs) const {
    // The kind is checked before the downcast; null or a node of another kind is silently ignored.
    if (!tabs || tabs->WhatIsIt() != changekind::kTabSet) return;
    *static_cast<CFTabSet*>(tabs) = cTabSet;
}

void CFBasicLayout::MarkBasicLayoutChange() {
    SetChangeOn();
    // SendLayout tests the parts' own flags, so marking the layout alone would not get its
    // margins, tabs, border, shadow or colours sent.
    cMargins.SetChangeOn();
    cTabSet.SetChangeOn();
    cShadow.SetChangeOn();
    cColor.SetChangeOn();
    cPatternColor.SetChangeOn();
    cBorder.SetChangeOn();
}

// Fills shift down by one: PATTERN_10PCTDOTS is 3 and becomes 2, PATTERN_GRADIENT8 is 72 and
// becomes 71. NO_PATTERN yields 1, so after a round trip through SetEnginePattern it comes back as
// PATTERN_BACKGROUND_SOLID.
int16_t CFBasicLayout::GetEnginePattern() const {
    if (cBackgroundPattern == PATTERN_BACKGROUND_TRANSPARENT) return 0;
    if (cBackgroundPattern >= PATTERN_10PCTDOTS && cBackgroundPattern <= PATTERN_GRADIENT8)
        return static_cast<int16_t>(cBackgroundPattern - 1);
    return 1;
}

void CFBasicLayout::SetEnginePattern(int16_t engine) {
    // Set first so that numbers matching no branch, negative ones included, end up here.
    cBackgroundPattern = NO_PATTERN;
    if (engine == 0)
        cBackgroundPattern = PATTERN_BACKGROUND_TRANSPARENT;
    else if (engine == 1)
        cBackgroundPattern = PATTERN_BACKGROUND_SOLID;
    else if (engine >= 2 && engine <= kLastEnginePattern)
        cBackgroundPattern = static_cast<layout_pattern>(engine + 1);
}

CFBasicLayout& CFBasicLayout::operator=(const CFBasicLayout& other) {
    // Self-assignment has to stop here, because the string setters free the old text before
    // copying from other.
    if (this == &other) return *this;
    cVerticalAlign = other.cVerticalAlign;
    SetDefaultParaStyle(other.cpDefaultParaStyle);
    SetStyleDescription(other.cpDescription);
    SetBackgroundPattern(other.cBackgroundPattern);
    cMargins = other.cMargins;
    cTabSet = other.cTabSet;
    cBorder = other.cBorder;
    cShadow = other.cShadow;
    cColor = other.cColor;
    cPatternColor = other.cPatternColor;
    return *this;
}

void CFBasicLayout::SendLayout(uint8_t streamType) {
    if (streamType != sendcontext::kFrame && cMargins.ChangeOn()) cMargins.Send();
    // The tab set is given the current left margin even when the margins themselves were not sent,
    // as in a frame stream.
    if (cTabSet.ChangeOn()) cTabSet.SendTabs(sendcontext::kLayout, cMargins.cLeft);
    if (cShadow.ChangeOn()) cShadow.Send(sendcontext::kLayout);
    if (streamType != sendcontext::kCell && cBorder.ChangeOn()) cBorder.Send(sendcontext::kLayout);

    const bool colorChanged = cColor.ChangeOn() != 0, patternChanged = cPatternColor.ChangeOn() != 0;
    // The pattern has no flag of its own, so one other than NO_PATTERN is sent every time. With
    // NO_PATTERN a changed colour still opens the background object, and the pattern then goes out
    // as 1.
    if (colorChanged || patternChanged || cBackgroundPattern != NO_PATTERN) {
        SELECT(kObjectBackground);
        if (patternChanged) cPatternColor.SendColor(sendcontext::kLayout);
        if (colorChanged) cColor.SendColor(sendcontext::kLayout);
        SETSIMPLEPROPERTY(kPropPattern, static_cast<uint16_t>(GetEnginePattern()));
        DESELECT();
    }

    // The host counts from 0 and the enum from 1, so ALIGN_CENTER, 2 here, is sent as 1.
    // NO_ALIGNMENT sends nothing.
    switch (cVerticalAlign) {
        case ALIGN_TOP: SETSIMPLEPROPERTY(kPropVerticalAlign, kHostTop); break;
        case ALIGN_CENTER: SETSIMPLEPROPERTY(kPropVerticalAlign, kHostCenter); break;
        case ALIGN_BOTTOM: SETSIMPLEPROPERTY(kPropVerticalAlign, kHostBottom); break;
        default: break;
    }
    // Empty strings are skipped like null ones, so clearing a name does not clear it in the host.
    // The description is also limited to layouts with cbStyle set.
    if (cpDefaultParaStyle && *cpDefaultParaStyle) SETSTRINGPROPERTY(kPropDefaultStyle, cpDefaultParaStyle);
    if (cbStyle && cpDescription && *cpDescription) SETSTRINGPROPERTY(kPropDescription, cpDescription);
}

void CFBasicLayout::FetchLayout() {
    cMargins.Fetch();
    cTabSet.Fetch(int16_t{1});
    cBorder.Fetch(int16_t{0});
    cShadow.Fetch(int16_t{0});

    // Colours and pattern belong to the background object, so they are read between SELECT and
    // DESELECT; the vertical alignment and strings below need the layout selected again.
    SELECT(kObjectBackground);
    cColor.FetchColor(1);
    cPatternColor.FetchColor(1);
    SetEnginePattern(static_cast<int16_t>(GETSIMPLEPROPERTY(kPropPattern)));
    DESELECT();

    // A number outside these three keeps the alignment the layout had before the fetch.
    switch (GETSIMPLEPROPERTY(kPropVerticalAlign)) {
        case kHostTop: cVerticalAlign = ALIGN_TOP; break;
        case kHostCenter: cVerticalAlign = ALIGN_CENTER; break;
        case kHostBottom: cVerticalAlign = ALIGN_BOTTOM; break;
        default: break;
    }
    // The fetched string is handed over rather than copied, replacing the old name even when the
    // host returns null.
    Adopt(&cpDefaultParaStyle, GETSTRINGPROPERTY(kPropDefaultStyle));
    if (cbStyle) Adopt(&cpDescription, GETSTRINGPROPERTY(kPropDescription));
}
