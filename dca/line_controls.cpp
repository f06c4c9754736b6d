// Line, paragraph and page ends, tabs and indents.
#include "blackbox/change.h"
#include "blackbox/indent.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/controls.h"
#include "dca/field.h"
#include "dca/master.h"
#include "dca/parser.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/styles.h"
#include "dca/units.h"
#include "filtlib/char_set.h"

namespace {

CDCAContainer* Current() { return gpDCAState->CurrentContainer(); }
uint16_t Kind() { return gpDCAState->CurrentKind(); }
bool InTable() { return Kind() == containerkind::kTable || Kind() == containerkind::kDMCTTable; }

// The next byte of the text unit; 0x100 when the unit has none left.
int16_t Next(uint16_t remaining) { return remaining > 0 ? gpInStream->PeekByte() : 0x100; }

// Without a text stream the byte is dropped and no error is reported.
void AddText(uint8_t c) {
    if (CFText* text = gpDCAState->GetText()) {
        text->Add(&c, 1);
        text->Send();
    }
}

uint8_t HostSpace() {
    // A zero from the conversion means no counterpart, and the plain 0x20 is used.
    const uint16_t c = ConvertSet(gpCodeSet, CP437, gpCodeSet->GetPlatSet(), 0x20);
    return static_cast<uint8_t>(c ? c : 0x20);
}

// True after a space or hyphen byte, where joining two lines needs no added space.
bool RunsOn(uint8_t last) { return last == 0x40 || last == 0x41 || last == 0xE1 || last == 0x60 || last == 0xCA; }

const CDCATabSet& TabsInForce() {
    CDCAState* s = gpDCAState;
    // The master's tabs apply while the paragraph format comes from the master and a format is in
    // force.
    return (s->cParaSource == MASTER && cpCurFmt) ? cpCurFmt->cTabs : s->cTabSet;
}

uint16_t CharWidth() {
    const CDCATypestyle* t = gpDCAState->GetActiveTypestyle();
    return t ? t->CharWidth() : 144;
}

bool IsBlank(int16_t b) {
    return b == 0x15 || b == 0x40 || b == 0x05 || b == 0xE1 || b == 0x41 || b == 0x16 || b == 0x36 || b == 0x1A;
}

// Without an indent tab or alignment the answer is 1. Otherwise the state is moved to a new line
// here, although the caller is still looking ahead.
int16_t BlankTest() {
    CDCAState* s = gpDCAState;
    if (s->cIndent.cTabStop == 0 && s->cAlignmentCode == 0) return 1;
    s->LineStart();
    return 0;
}

// The paragraph style's indent record, or an empty one.
CDCAIndent StyleIndent() {
    const CDCAStyle* style = gpDCAState->cpCurrentStyle;
    return style ? style->cIndent : CDCAIndent();
}

// Keeps a stop number within 48; callers still compare it with cCount before using it as an index.
uint8_t Capped(uint16_t n) { return static_cast<uint8_t>(n > 48 ? 48 : n); }

}  // namespace

// Puts an indent change into the text, converted from twips to host units. An empty record goes
// back to the style's indent. The result is 16 when there is no text or no indent object.
int16_t ApplyIndent(const CDCAIndent& R) {
    CFText* text = gpDCAState->GetText();
    CFIndent* indent = text ? static_cast<CFIndent*>(text->GetObject(changekind::kIndent, nullptr)) : nullptr;
    if (indent == nullptr) return 16;
    if (!R.IsZero())
        indent->Set(SignedTwipsToHost(R.cAll), SignedTwipsToHost(R.cFirst), SignedTwipsToHost(R.cRest),
                    SignedTwipsToHost(R.cRight));
    else
        indent->SetRevertToStyle(1);
    return 0;
}

// In a table a paragraph end moves to the next row, unless a page end follows, which closes the
// table, or a control follows, which is left to its own handler. Elsewhere the pending white space
// goes out before the paragraph mark.
int16_t ParagraphEnd(uint16_t remaining) {
    CDCAState* s = gpDCAState;
    const int16_t b = Next(remaining);
    if (b == -1) return 4;
    if (InTable()) {
        if (b == 0x0C || b == 0x3A) return s->PopContainer();
        if (b == 0x2B) return 0;
        Current()->NextRow();
        return 0;
    }
    if (s->HasWhiteSpace()) s->FlushWhiteSpace();
    AddText(PARA_END);
    s->ResetForParagraph();
    // The indent belongs to the paragraph just ended. Applying the cleared record makes the next
    // one start with its style's indent.
    s->cIndent.Clear();
    ApplyIndent(s->cIndent);
    return 0;
}

// Decides from what follows whether a line end stays: 1 when it does, 0 when the lines may be
// joined, 4 when reading fails. The stream is put back after reading ahead, so the same bytes are
// processed again in the normal way.
int16_t LineEndLookAhead(int16_t flag, uint16_t remaining) {
    const int16_t b = Next(remaining);
    if (b == -1) return 4;
    if (b != 0x100) {
        if (flag && (b == 0x06 || b == 0x3A || b == 0x33)) return 1;
        if (b == 0x0D || b == 0x25) return 1;
        if (IsBlank(b)) return BlankTest();
        if (b == 0x2B) {
            uint32_t at = 0;
            if (gpInStream->Tell(&at, 1) != 0) return 4;
            CDCAControl control;
            const uint16_t id = IdentifyControl(gpInStream, &control);
            // Skipping the control's body puts the stream on the byte after it, which is what the
            // test for control 92 looks at.
            gpInStream->Skip(control.ControlLen);
            int16_t result = 0;
            if (id == 25 || id == 26 || id == 34 || id == 69 || id == 90 || id == 88) result = 1;
            else if (id == 92) result = gpInStream->PeekByte() == 0x05 ? 1 : 0;
            if (gpInStream->SeekPosition(at, 1) != 0) return 4;
            return result;
        }
        if (flag && b == 0x0C) {
            uint16_t code = 0;
            return LookAheadAfterPageEnd(1, remaining, &code) != 0 ? 0 : 1;
        }
        return 0;
    }
    // The text unit has ended: what counts is the next field.
    uint32_t at = 0;
    if (gpInStream->Tell(&at, 1) != 0) return 4;
    int16_t result = 0;
    // Fields with an empty body are passed over. The first field with content, a format change, or
    // the end of the document settles the answer.
    for (;;) {
        CDCAIntroducer in;
        const uint16_t code = ReadFieldIntroducer(gpInStream, &in);
        if (code == fieldcode::kUseAlternate || code == fieldcode::kUsePMF || code == fieldcode::kUseCurrent) {
            result = 1;
            break;
        }
        if (code == fieldcode::kEnd || code == fieldcode::kEndPrefix || in.cbShort) break;
        if (in.cBodyLength == 0) continue;
        const int16_t first = gpInStream->PeekByte();
        if (first == 0x06 || first == 0x3A || first == 0x33 || first == 0x0D || first == 0x25) result = 1;
        else if (IsBlank(first)) result = BlankTest();
        break;
    }
    return gpInStream->SeekPosition(at, 1) == 0 ? result : 4;
}

// Joins a line to the next one where the text allows it: "word", a line end and "next" become
// "word next". It returns 1 when the line end is to stay, before anything has been added to the
// text, and 0 when it has been dealt with.
int16_t NewLine(uint16_t remaining) {
    CDCAState* s = gpDCAState;
    // Without a valid last control, 0 stands in; it matches none of the tests below, so a space is
    // added.
    const uint8_t last = s->cbLastControlValid ? s->cLastControl : 0;
    const int16_t b = Next(remaining);
    if (b == -1) return 4;
    if (InTable()) {
        if (b == 0x0C || b == 0x3A) {
            s->PopContainer();
        } else {
            if (!RunsOn(last)) AddText(0x20);
            s->LineStart();
            // A DMCT column's text goes on in its cell; a column list's
            // next line starts at its first column.
            return Kind() == containerkind::kDMCTTable ? 0 : Current()->StartRow();
        }
    }
    const Para* para = s->GetCurParaFmt();
    if (para == nullptr || para->cAdjState == 0) return 1;
    const uint16_t kind = Kind();
    // The kind is tested again because closing the table above may have brought another container
    // to the front.
    if (kind == containerkind::kColumnList || InTable() || kind == containerkind::kColumns) return 0;
    if (b == 0x40 || b == 0x05) return 1;
    const int16_t ahead = LineEndLookAhead(1, remaining);
    if (ahead != 0) return ahead;
    if (s->InWhiteSpaceMode()) return 1;
    // After a space, tab, line end, paragraph end or 0xCA the words need no further separator.
    if (!(last == 0x40 || last == 0x05 || last == 0x15 || last == 0x06 || last == 0xCA)) {
        AddText(HostSpace());
        s->SetPendingControl(0x40, 1);
    }
    s->LineStart();
    return 0;
}

void PageBreak() {
    const uint16_t kind = Kind();
    if (kind == containerkind::kColumnList || kind == containerkind::kTable) return;
    AddText(PAGE_BREAK);
}

// Tables and columns are closed first; the kind is then read again, so a body that lay beneath
// them still gets its page break. A format change in the next field suppresses the break.
int16_t RequiredPageEnd(uint16_t remaining, uint16_t controlLen) {
    (void)controlLen;
    CDCAState* s = gpDCAState;
    if (InTable()) {
        s->PopContainer();
    } else if (Kind() == containerkind::kColumns) {
        EndColumns();
    }
    if (Kind() == containerkind::kBody && !s->cbParaEndPending) {
        uint16_t code = 0;
        if (LookAheadAfterPageEnd(0, remaining, &code) != 0) return 4;
        if (code != fieldcode::kFormatUnit && code != fieldcode::kUsePMF && code != fieldcode::kUseAlternate &&
            code != fieldcode::kUseCurrent)
            PageBreak();
    }
    return 0;
}

// Differs from a required page end in the body: when the end prefix comes next, no break is
// written, so the document does not finish with an empty page.
int16_t PageEnd(uint16_t remaining, uint16_t controlLen) {
    if (Kind() == containerkind::kBody) {
        uint16_t code = 0;
        if (LookAheadAfterPageEnd(0, remaining, &code) != 0) return 4;
        if (code == fieldcode::kEndPrefix || code == fieldcode::kFormatUnit || code == fieldcode::kUsePMF ||
            code == fieldcode::kUseAlternate || code == fieldcode::kUseCurrent)
            return 0;
    }
    return RequiredPageEnd(remaining, controlLen);
}

int16_t TabControl() {
    CDCAState* s = gpDCAState;
    // While a column list is still in white space, the tab is kept as a pending character 9.
    if (s->InWhiteSpaceMode() && Kind() == containerkind::kColumnList) return s->AppendWhiteSpace(9);
    if (InTable()) {
        const uint8_t last = s->cbLastControlValid ? s->cLastControl : 0;
        if (!RunsOn(last)) AddText(HostSpace());
        s->LineStart();
        return Current()->NextCell();
    }
    // Testing the last stop alone relies on the stops being in ascending order.
    const CDCATabSet& tabs = TabsInForce();
    // Without stops nothing lies beyond the position: a space stands in.
    if (tabs.cCount > 0 && tabs.cStops[tabs.cCount - 1].cPos > s->cHorzPos) {
        AddText(TAB);
        s->cHorzPos = tabs.NextTabPosition(s->cHorzPos);
    } else {
        AddText(HostSpace());
        // With width 144, a position of 1000 becomes 1144.
        s->cHorzPos = static_cast<uint16_t>(s->cHorzPos + CharWidth());
    }
    return 0;
}

// Moves the paragraph's indent on by one tab stop. In the white space that opens the first line
// the whole paragraph moves; later in the text a hanging indent is made through cRest. R refers to
// the state's own record, so the next indent tab goes on from it, while S is a copy of the
// style's.
int16_t IndentTab() {
    CDCAState* s = gpDCAState;
    CDCAIndent& R = s->cIndent;
    const CDCAIndent S = StyleIndent();
    const CDCATabSet& TS = TabsInForce();
    const int32_t LW = s->GetLineWidth();
    const int16_t w = static_cast<int16_t>(CharWidth());
    const bool firstLine =
        s->InWhiteSpaceMode() && (s->cLineFlags & lineflag::kFirstLine) != 0;
    // Stops are numbered from 1, so n must lie between 1 and cCount.
    auto stopPos = [&](uint16_t n) -> int32_t { return TS.cStops[n - 1].cPos; };
    if (firstLine) {
        // The first indent tab starts from the style's indent and goes to the stop after it. With
        // a style indent of 720, cFirst 0 and stops at 720 and 1440, cTabStop becomes 2, and cRest
        // and cFirst become 720, measured from cAll.
        if (R.cTabStop == 0 && S.cTabStop != 0) {
            R.cAll = S.cAll;
            R.cRight = S.cRight;
            uint16_t k = TS.FindPosition(static_cast<uint16_t>(S.cFirst + R.cAll));
            if (TS.cCount > k) ++k;
            R.cTabStop = Capped(k);
            if (R.cTabStop > 0) {
                const int32_t p = stopPos(R.cTabStop) - R.cAll;
                R.cRest = (R.cAll + p < LW) ? static_cast<int16_t>(p) : static_cast<int16_t>(S.cRest + w);
            }
            R.cFirst = R.cRest;
        } else {
            R.cTabStop = Capped(R.cTabStop + 1u);
            // Beyond the last stop the indent grows by one character, as from 1440 to 1584, as
            // long as it stays within the line.
            if (TS.cCount < R.cTabStop) {
                if (R.cAll + w < LW) R.cAll = static_cast<int16_t>(R.cAll + w);
            } else {
                const int32_t p = stopPos(R.cTabStop);
                R.cAll = (R.cAll < p && p <= LW) ? static_cast<int16_t>(p) : static_cast<int16_t>(LW - w);
            }
        }
        return ApplyIndent(R);
    }
    bool fromStyle = false;
    if (R.cAll == 0) {
        const int16_t a = S.cAll;
        if (a == 0) {
            R.cRest = 0;
            R.cTabStop = Capped(R.cTabStop + 1u);
        } else {
            R.cAll = a;
            R.cFirst = S.cFirst;
            R.cRest = a;
            R.cRight = S.cRight;
            // The first stop beyond the indent when none lies at it.
            uint16_t k = TS.FindPosition(static_cast<uint16_t>(a));
            // FindPosition gives 0 when no stop lies at the indent. Otherwise the stop after the
            // one found is taken.
            if (k == 0) k = TS.FindBeyond(static_cast<uint16_t>(a));
            else ++k;
            R.cTabStop = Capped(k);
            fromStyle = true;
        }
    } else {
        R.cRest = R.cAll;
        R.cTabStop = Capped(R.cTabStop + 1u);
    }
    // The indent record does not move text already on the first line, so a tab is added to carry
    // what follows to the stop. A stop of type 3 gets five spaces instead, and one space stands in
    // where there is no stop.
    if (s->cLineFlags & lineflag::kFirstLine) {
        if (TS.cCount >= R.cTabStop && R.cTabStop > 0) {
            const uint16_t k = Capped(static_cast<uint16_t>(R.cTabStop + (fromStyle ? 0 : 1)));
            const uint16_t type = (k >= 1 && k <= TS.cCount) ? TS.cStops[k - 1].cType : 0;
            if (type == 3) {
                for (int i = 0; i < 5; ++i) AddText(0x20);
            } else {
                AddText(TAB);
            }
        } else {
            AddText(0x20);
        }
    }
    if (TS.cCount >= R.cTabStop && R.cTabStop > 0) {
        // cRest is measured from cAll: a stop at 2160 with cAll 720 gives 1440. A stop outside the
        // line width adds one character width instead.
        const int32_t p = stopPos(R.cTabStop) - R.cAll;
        R.cRest = (R.cAll + p < LW) ? static_cast<int16_t>(p) : static_cast<int16_t>(R.cRest + w);
    } else if (R.cRest + w < LW) {
        R.cRest = static_cast<int16_t>(R.cRest + w);
    }
    return ApplyIndent(R);
}

int16_t BackspaceControl() {
    CDCAState* s = gpDCAState;
    const int16_t w = static_cast<int16_t>(CharWidth());
    if (s->InWhiteSpaceMode() && (s->cLineFlags & lineflag::kFirstLine)) {
        // cAll and cRest change by opposite amounts, so their sum stays: 720 and 0 become 576 and
        // 144 at width 144. Outside the opening white space the indent is applied again unchanged.
        s->cIndent.cAll = static_cast<int16_t>(s->cIndent.cAll - w);
        s->cIndent.cRest = static_cast<int16_t>(s->cIndent.cRest + w);
    }
    return ApplyIndent(s->cIndent);
}
