// Paragraph indents on export: the host's four indents as indent codes to
// tab stops (adding stops where none lies), margin-release codes, and a
// margin code when the indents cannot be reached from the margins.
#include "blackbox/indent.h"
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t { kIndentCode = 0xC2, kTabCode = 0xC1, kFormatGroup = 0xD0, kTabSetSubfunction = 4 };
constexpr uint8_t kMarginRelease = 0x80;

// One ExportIndents call: where the left edge stands (WordPerfect units from
// the column's left edge), how many stops of the working tab set lie behind
// it, and the working copy of the tab set in force.
struct IndentWalk {
    IndentWalk(CFText* text, CWPWriter* w) : position(0), passed(0), stream(text), writer(w), left(0) {}

    int32_t position;
    uint16_t passed;
    CFText* stream;
    CWPWriter* writer;
    CFTabSet tabs;
    // The column's left edge in WordPerfect units: codes carry positions
    // from the page's edge.
    int32_t left;
};

int32_t StopPosition(const CFTab* tab) { return HostToWPSigned(tab->cPosition); }

// The stop at index (0-based) of the working set, or null.
CFTab* StopAt(IndentWalk& walk, uint16_t index) {
    CFTab* tab = walk.tabs.FirstTab();
    for (uint16_t i = 0; tab != nullptr && i < index; ++i) tab = tab->NextTab();
    return tab;
}

// A left stop at target joins the working set and the tab-set code of the
// set is written (nothing when the set refused it).
void AddStop(IndentWalk& walk, int32_t target) {
    walk.tabs.SetChangeOff();
    walk.tabs.Add(WPToHostSigned(target), CFTab::LEFT, CFTab::NONE, 1);
    CWPVarCode code(kFormatGroup, kTabSetSubfunction);
    if (code.PrepareWrite()) walk.writer->Check(WriteTabSet(&walk.tabs, walk.stream, &code));
}

// An indent code from *from to position (both relative to the column's
// left edge): the step as its amount, the position from the page's edge.
void Indent(IndentWalk& walk, int32_t* from, int32_t position, int16_t both) {
    walk.writer->Check(WriteIndentCode(static_cast<int16_t>(WPWord(walk.left + position)), both,
                                       static_cast<int16_t>(WPWord(position - *from))));
    *from = position;
}

// Indent codes from stop to stop up to current position + amount.
void IndentToPosition(IndentWalk& walk, int16_t both, int32_t amount) {
    const int32_t target = walk.position + amount;
    int32_t from = walk.position;
    for (;;) {
        CFTab* tab = StopAt(walk, walk.passed);
        const int32_t p = tab != nullptr ? StopPosition(tab) : 0;
        if (tab == nullptr || p > target) {
            // No stop at the target: one is added there.
            AddStop(walk, target);
            Indent(walk, &from, target, both);
            ++walk.passed;
            break;
        }
        ++walk.passed;
        if (p == target) {
            Indent(walk, &from, target, both);
            break;
        }
        if (p > from) Indent(walk, &from, p, both);
    }
    walk.position = target;
}

// Margin-release codes back from the current position to current position
// + amount (amount < 0): one per stop left, each with the position left.
void ReleaseToPosition(IndentWalk& walk, int32_t amount) {
    const int32_t target = walk.position + amount;
    uint16_t index = 0;
    CFTab* tab = walk.tabs.FirstTab();
    while (tab != nullptr && StopPosition(tab) < target) {
        tab = tab->NextTab();
        ++index;
    }
    if (tab == nullptr || StopPosition(tab) != target) AddStop(walk, target);
    // The positions being left: the current one, then each stop between
    // the target and it, nearest first.
    int32_t leaving = walk.position;
    for (;;) {
        walk.writer->Check(WriteMarginReleaseCode(static_cast<int16_t>(WPWord(walk.left + leaving))));
        int32_t next = target;
        for (CFTab* t = walk.tabs.FirstTab(); t != nullptr; t = t->NextTab()) {
            const int32_t p = StopPosition(t);
            if (p > target && p < leaving) next = p;
        }
        if (next == target) break;
        leaving = next;
    }
    walk.passed = static_cast<uint16_t>(index + 1);
    walk.position = target;
}

}  // namespace

int16_t WriteIndentCode(int16_t position, int16_t bothSides, int16_t amount) {
    CWPFixedCode code(kIndentCode);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < 10) return 1;
    code.cpData[0] = bothSides ? 1 : 0;
    // The reader takes the right indent of a both-sides indent from the
    // amount and the new left edge from the second position word.
    PutWord(code.cpData + 1, static_cast<uint16_t>(amount));
    PutWord(code.cpData + 3, static_cast<uint16_t>(position));
    PutWord(code.cpData + 5, static_cast<uint16_t>(position));
    PutWord(code.cpData + 7, static_cast<uint16_t>(position));
    return WriteCheckedCode(&code);
}

int16_t WriteMarginReleaseCode(int16_t position) {
    CWPFixedCode code(kTabCode);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < 8) return 1;
    code.cpData[0] = kMarginRelease;
    PutWord(code.cpData + 3, static_cast<uint16_t>(position));
    return WriteCheckedCode(&code);
}

void ExportIndents(CFIndent* indent, CFText* stream, CWPWriter* writer) {
    CWPState* state = WPState();
    if (writer == nullptr || state == nullptr) return;
    const uint16_t columnLeft = ColumnLeftEdge();
    const uint16_t columnRight = ColumnRightEdge();
    if (state->cExportLayoutWords[kMarginsMovedWord]) {
        writer->Check(WritePageMargins(state->cPage.Get()));
        state->cExportLayoutWords[kMarginsMovedWord] = 0;
    }
    // An indent code holds for its paragraph alone: a paragraph's own indent
    // is written at its start even when the one before had the same.
    if (indent == nullptr || (!indent->ChangeOn() && (stream == nullptr || !stream->cbBeginPara))) return;
    IndentWalk walk(stream, writer);
    FindTabSet(stream, &walk.tabs);
    walk.left = TwipsToWP(columnLeft);

    int32_t all = HostToWPSigned(indent->cAll);
    int32_t first = HostToWPSigned(indent->cFirst);
    int32_t rest = HostToWPSigned(indent->cRest);
    int32_t right = HostToWPSigned(indent->cRight);

    if ((right != 0 && (right < 0 || rest + all < right)) || rest < 0 || all < 0) {
        // Not reachable with indents: the margins move instead.
        writer->Check(WriteMarginCode(state->cPage.Get(), WPWord(walk.left + rest + all),
                                      WPWord(TwipsToWP(columnRight) + right)));
        state->cExportLayoutWords[kMarginsMovedWord] = 1;
        first -= rest;
        right = all = rest = 0;
    }
    if (right != 0) {
        if (right < all) {
            IndentToPosition(walk, 1, right);
            all -= right;
            right = 0;
        } else if (all != 0) {
            IndentToPosition(walk, 1, all);
            right -= all;
            all = 0;
        }
        if (right != 0) {
            IndentToPosition(walk, 1, right);
            rest -= right;
            first -= right;
        }
    }
    // What is left of the indent of all lines goes with the rest of the lines.
    rest += all;
    if (rest != 0) {
        IndentToPosition(walk, 0, rest);
        first -= rest - all;
    }
    if (first > 0) IndentToPosition(walk, 0, first);
    if (first < 0) ReleaseToPosition(walk, first);
    indent->SetChangeOff();
}
