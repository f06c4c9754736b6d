// A host text frame on export: its text between two rules of X'AD' in code
// page 259 as wide as the frame.
#include <cstring>
#include <new>

#include "blackbox/text.h"
#include "dca/export.h"
#include "dca/export_containers.h"
#include "dca/line_buffer.h"
#include "dca/state.h"

namespace {

constexpr uint16_t kDefaultWidth = 144;

// L characters X'AD' in 340/259 ending their line, then the pair in force.
int16_t WriteRule(uint32_t length) {
    const CDCACGCSGID* id = gpDCAState->GetActiveCGCSGID();
    const uint16_t cgcs = id ? id->cCGCS : 337;
    const int16_t cpgid = id ? id->cCPGID : 256;
    if (WriteSCG(340, 259) != 0) return 6;
    uint8_t rule[64];
    std::memset(rule, 0xAD, sizeof rule);
    while (length > 0) {
        const uint16_t n = static_cast<uint16_t>(length < sizeof rule ? length : sizeof rule);
        if (gpLineBuffer->Write(rule, n) != n) return 6;
        length -= n;
    }
    if (gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl) != 0) return 6;
    return WriteSCG(cgcs, cpgid);
}

}  // namespace

int16_t ExportFrames() {
    CDCAState* s = gpDCAState;
    gbSkipParaEnd = 1;
    const CDCATypestyle* typestyle = s->GetActiveTypestyle();
    const uint16_t w = typestyle && typestyle->cWidth ? typestyle->cWidth : kDefaultWidth;
    if (gpExportLayout == nullptr) return 16;
    CDCAFrameContainer* frame = new (std::nothrow) CDCAFrameContainer(gpExportLayout);
    if (frame == nullptr) return 1;
    int16_t result = frame->OpenStream();
    if (result != 0) {
        delete frame;
        return result;
    }
    result = s->SetCurrentContainer(frame, 0);
    if (result != 0) return result;
    // A picture has no text to frame.
    if (frame->GetStream()->IsGraphic()) return s->PopContainer();
    const int16_t width = frame->GetWidth();
    const Para para = *s->GetCurParaFmt();
    const CDCATabSet tabs = s->TabsInForce();
    s->SetParaSource(PARA);
    s->cCurParaFmt = para;
    s->cTabSet = tabs;
    s->cCurParaFmt.cRightMargin = static_cast<uint16_t>(para.cLeftMargin + (width > 0 ? width : 0));
    // n = width / w - 1 characters and one more at each end.
    const uint32_t length = (width > 0 ? static_cast<uint32_t>(width) / w : 0) + 1;
    result = WriteRule(length);
    if (result == 0) result = ExportSubStream(frame->GetStream(), END_TEXT_FRAME);
    if (result == 0 && !(s->cLineFlags & lineflag::kLineStart) &&
        gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl) != 0)
        result = 6;
    if (result == 0) result = WriteRule(length);
    s->cCurParaFmt = para;
    s->cTabSet = tabs;
    s->PopContainer();
    return result;
}
