// CFCell: table cell layouts and cell layout styles on import (Send) and
// export (Fetch).
#include "blackbox/cell.h"

#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/graphic.h"
#include "filtlib/alloc.h"

namespace {

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// The old string is freed before the new one is copied, so text must not point into the field's
// own string.
void ReplaceText(uint8_t** field, const uint8_t* text) {
    QpFreeString(*field);
    *field = IsEmpty(text) ? nullptr : QpStrDup(text);
}

// A fresh copy of a source that may be null.
void CopyText(uint8_t** field, const uint8_t* text) {
    // Unlike ReplaceText, this keeps an empty source as an empty string instead of turning it into
    // null.
    QpFreeString(*field);
    *field = text ? QpStrDup(text) : nullptr;
}

void FreeText(uint8_t** field) {
    QpFreeString(*field);
    *field = nullptr;
}

}  // namespace

CFCell::CFCell(uint16_t row, uint16_t col)
    : cRow(row),
      cCol(col),
      cConnectedRows(0),
      cConnectedCols(0),
      cbCheckBorders(0),
      cbProtect(0),
      cbHasPageBreak(0),
      cLeaderDots(NO_LEADER),
      cpValue(nullptr),
      cpFormula(nullptr),
      cpBookmark(nullptr),
      cpFormatStyle(nullptr) {
    // Frees the four strings, so the initializers above must have set them to null first.
    ClearCellAttributes();
}

CFCell::~CFCell() {
    QpFreeString(cpValue);
    QpFreeString(cpFormula);
    QpFreeString(cpFormatStyle);
    QpFreeString(cpBookmark);
}

CFCell& CFCell::operator=(const CFCell& other) {
    // CopyText frees the target before it reads the source, so self-assignment would lose the
    // strings.
    if (this == &other) return *this;
    cConnectedRows = other.cConnectedRows;
    cConnectedCols = other.cConnectedCols;
    cbProtect = other.cbProtect;
    cbHasPageBreak = other.cbHasPageBreak;
    cLeaderDots = other.cLeaderDots;
    cNumericFormat = other.cNumericFormat;
    CopyText(&cpValue, other.cpValue);
    CopyText(&cpFormula, other.cpFormula);
    CopyText(&cpFormatStyle, other.cpFormatStyle);
    return *this;
}

void CFCell::ClearCellAttributes() {
    ClearGraphic();
    cConnectedRows = cConnectedCols = 0;
    cbProtect = 0;
    cbHasPageBreak = 0;
    cLeaderDots = NO_LEADER;
    cMargins.cTop = cMargins.cBottom = cMargins.cLeft = cMargins.cRight = 0;
    cNumericFormat.ClearTableNumbers();
    cBorder.ClearValues();
    cColor.ClearValues();
    FreeText(&cpValue);
    FreeText(&cpFormula);
    FreeText(&cpFormatStyle);
    FreeText(&cpBookmark);
}

void CFCell::SetCellValue(const uint8_t* text) { ReplaceText(&cpValue, text); }
void CFCell::SetFormula(const uint8_t* text) { ReplaceText(&cpFormula, text); }
void CFCell::SetBookmark(const uint8_t* name) { ReplaceText(&cpBookmark, name); }
void CFCell::SetFormatStyle(const uint8_t* name) { ReplaceText(&cpFormatStyle, name); }

// Protection, leader dots and the strings are stored without a change mark, so setting them does
// not turn this on by itself.
int16_t CFCell::ChangeOn() { return CFBasicLayout::ChangeOn() || cNumericFormat.ChangeOn() ? 1 : 0; }

void CFCell::SetChangeOff() {
    CFBasicLayout::SetChangeOff();
    cNumericFormat.SetChangeOff();
}

// ---- import -----------------------------------------------------------------------

void CFCell::Send() {
    // Stays selected for the whole method; both the early return and the normal end must undo it.
    if (BBCMDBUFF) BBCMDBUFF->SelectBaseFoundry();
    const bool graphic = cpGraphic && (IsGraphic() || IsOle());
    if (graphic) {
        const uint8_t* name = cpGraphic->Create();
        if (name) SetContentName(name);
    }

    if (cbStyle) {
        // Both remaining branches share the one DESELECT further down, so this call has to leave
        // the style selected just as SELECTNAMED leaves the cell.
        CreateLayoutStyle();
    } else if (!cpLayoutName) {
        // No host cell was selected for this one.
        if (BBCMDBUFF) BBCMDBUFF->DeselectBaseFoundry();
        return;
    } else {
        SELECTNAMED(kObjectLayout, cpLayoutName);
        if (!IsEmpty(cpTag)) SETSTRINGPROPERTY(kPropTagName, cpTag);
    }

    SendLayout(sendcontext::kCell);
    if (cBorder.ChangeOn()) cBorder.Send(cbCheckBorders ? kBorderContextChecked : kBorderContextLayout);

    // The cell's own changed format wins; the named style is looked up only without one, and an
    // unknown name sends nothing.
    if (cNumericFormat.ChangeOn()) {
        cNumericFormat.Send();
    } else if (cpFormatStyle && BLACKBOX) {
        if (CFTableNumbers* style = BLACKBOX->FindNumericFormat(cpFormatStyle)) style->Send();
    }

    // Sent even when off, whether or not anything changed.
    SETSTATEPROPERTY(kPropProtect, cbProtect ? 1 : 0);
    if (cLeaderDots <= LEADER_UNDER) SETSIMPLEPROPERTY(kPropLeaderDots, cLeaderDots);
    SendFormula();
    SendBookmark();

    // The graphic was created before the cell was selected; its layout and content name go out
    // here, while the cell is still the selected object.
    if (graphic) {
        cpGraphic->SendGraphicLayout();
        SETSTRINGPROPERTY(kPropContentName, cpContentName);
    }
    DESELECT();
    // Runs after the cell is deselected but before the base foundry is, and for IsGraphic content
    // only, not for OLE.
    if (cpGraphic && IsGraphic()) cpGraphic->ActivateGraphic();
    if (BBCMDBUFF) BBCMDBUFF->DeselectBaseFoundry();
}

void CFCell::SendFormula() {
    if (!cpFormula) return;
    SELECT(kObjectFormula);
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbFormulaSet)) {
        // The arguments go in the order row, column, formula. If one cannot be stored the command
        // is not sent, but the block is still freed and the formula object deselected.
        if (block->PutWordArgument(cRow) == 1 && block->PutWordArgument(cCol) == 1 &&
            block->PutStringArgument(cpFormula, 0) == 1)
            SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    DESELECT();
}

void CFCell::SendBookmark() {
    if (!cpBookmark) return;
    if (BLACKBOX) BLACKBOX->AddObjectBookmark(cpBookmark);
}

// ---- export -----------------------------------------------------------------------

void CFCell::Fetch(int16_t parallelColumns) {
    // A style has to select its own layout by tag and undo that at the end; a table cell relies on
    // the caller's selection. With parallelColumns set, the value and formula keep what they held
    // before.
    if (cbStyle) {
        if (BBCMDBUFF) BBCMDBUFF->SelectBaseFoundry();
        SELECTNAMED(kObjectLayout, cpTag);
    } else if (!parallelColumns) {
        QpFreeString(cpValue);
        cpValue = GETSTRINGPROPERTY(kPropValue);
        FetchFormula();
    }

    FetchLayout();
    cNumericFormat.Fetch();

    // Only the exact value 1 counts as protected; any other reads as 0.
    cbProtect = GETSIMPLEPROPERTY(kPropProtect) == 1 ? 1 : 0;
    cConnectedRows = GETSIMPLEPROPERTY(kPropConnectedRows);
    cConnectedCols = GETSIMPLEPROPERTY(kPropConnectedCols);
    const uint16_t leader = GETSIMPLEPROPERTY(kPropLeaderDots);
    // A value above 3 is ignored and the previous leader stays: 2 becomes LEADER_DASH, while 7
    // changes nothing.
    if (leader <= LEADER_UNDER) cLeaderDots = static_cast<leadertype>(leader);

    if (cbStyle) {
        DESELECT();
        if (BBCMDBUFF) BBCMDBUFF->DeselectBaseFoundry();
    }
}

void CFCell::FetchFormula() {
    // Cleared first, so a failed command or an empty response leaves the formula null and not a
    // stale one.
    FreeText(&cpFormula);
    SELECT(kObjectFormula);
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbFormulaGet)) {
        if (block->PutWordArgument(cRow) == 1 && block->PutWordArgument(cCol) == 1) {
            SENDCOMMAND(block);
            const uint8_t* response = nullptr;
            // The response is only a reference, so it is copied before the block is freed.
            if (block->GetResponseCount() > 0 && block->GetStringResponseReference(0, &response) && !IsEmpty(response))
                cpFormula = QpStrDup(response);
        }
        FREECOMMAND(block);
    }
    DESELECT();
}
