// The paragraph indent on export: the Para's margins where no tab stop
// holds it, else indent tabs, tabs, spaces and backspaces at every
// paragraph start.
#include "blackbox/tab_set.h"
#include "dca/containers.h"
#include "dca/export.h"
#include "dca/line_buffer.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/units.h"

namespace {

// 1-based number of the stop of `tabs` at exactly `twips`, 0 when none.
uint16_t StopAt(CFTabSet* tabs, int32_t twips) {
    if (tabs == nullptr || twips < 0 || twips > 0xFFFF) return 0;
    uint16_t index = 0;
    tabs->FindTab(TwipsToHost(static_cast<uint16_t>(twips)), CFTab::LEFT, CFTab::NONE, 1, &index);
    return index;
}

// The tab count from the stop at the first line's start, else the space
// count from the first line's lead over the rest.
void FirstLineLead(CDCAIndentCounts& n, CFTabSet* tabs, int32_t firstStart, int32_t lead, uint16_t width) {
    const uint16_t stop = StopAt(tabs, firstStart);
    if (stop > n.cIndentTabs) n.cTabs = static_cast<uint16_t>(stop - n.cIndentTabs);
    if (stop == 0) n.cSpaces = static_cast<uint16_t>(static_cast<uint32_t>(lead) / width);
}

}  // namespace

void ComputeIndent(int16_t a, int16_t f, int16_t r, int16_t g, CFTabSet* tabs, uint16_t width) {
    CDCAState* s = gpDCAState;
    if (tabs == nullptr) AssertFailed("0!=pCurTabSet", "dcaexp2", __LINE__);
    if (width == 0) width = 144;
    s->cIndent.cAll = a;
    s->cIndent.cFirst = f;
    s->cIndent.cRest = r;
    s->cIndent.cRight = g;
    CDCAIndentCounts& n = s->cIndentCounts;
    n = CDCAIndentCounts();
    CDCAContainer* container = s->CurrentContainer();
    const int32_t A = container ? container->GetLeftMargin() : 0;
    Para& para = s->cCurParaFmt;
    // A margin or offset an earlier indent moved comes back first.
    para.cLeftMargin = static_cast<uint16_t>(A);
    s->cTabOffset = 0;
    const int32_t B = static_cast<int32_t>(r) + a;
    const int32_t firstStart = static_cast<int32_t>(f) + a;
    if (r == f) {
        if (B > 0) {
            n.cIndentTabs = StopAt(tabs, B);
        } else {
            para.cLeftMargin = static_cast<uint16_t>(A + B > 0 ? A + B : 0);
        }
    } else if (B > 0) {
        n.cIndentTabs = StopAt(tabs, B);
        if (n.cIndentTabs != 0) {
            if (r < f) {
                FirstLineLead(n, tabs, firstStart, static_cast<int32_t>(f) - r, width);
            } else {
                const int32_t hang = static_cast<int32_t>(r) - f;
                if (hang >= A) n.cbWideHang = true;
                n.cBackspaces = static_cast<uint16_t>(static_cast<uint32_t>(hang < A ? hang : A) / width);
            }
        }
    }
    if (n.cIndentTabs == 0) {
        if (B > 0) {
            para.cLeftMargin = static_cast<uint16_t>(A + B);
            s->cTabOffset = static_cast<int16_t>(-B);
        }
        if (r < f) {
            FirstLineLead(n, tabs, firstStart, static_cast<int32_t>(f) - r, width);
        } else if (r > f) {
            const int32_t hang = static_cast<int32_t>(r) - f;
            n.cbWideHang = true;
            n.cBackspaces = static_cast<uint16_t>(static_cast<uint32_t>(hang < A ? hang : A) / width);
        }
    }
    const int32_t right = container ? container->GetRightEdge() - g : 0;
    para.cRightMargin = static_cast<uint16_t>(right > 0 ? right : 0);
}

int16_t StopsLeftOutBelow() {
    const CDCAState* s = gpDCAState;
    // Stops left of a margin the indent moved go; those indent tabs reach stay.
    return (s && s->cIndentCounts.cIndentTabs == 0) ? s->cIndent.cAll : 0;
}

int16_t WriteIndentCharacters() {
    static const uint8_t kWideHang[4] = {0x2B, 0xD2, 0x02, 0x0B};
    const CDCAIndentCounts& n = gpDCAState->cIndentCounts;
    auto repeat = [](uint8_t ch, uint16_t count) {
        for (uint16_t i = 0; i < count; ++i)
            if (gpLineBuffer->ComposeChar(ch, CDCALineBuffer::kModeRaw) != 0) return false;
        return true;
    };
    if (!repeat(0x39, n.cIndentTabs) || !repeat(0x05, n.cTabs) || !repeat(0x40, n.cSpaces)) return 16;
    if (n.cbWideHang && gpLineBuffer->Write(kWideHang, 4) != 4) return 16;
    return repeat(0x16, n.cBackspaces) ? 0 : 16;
}
