// An export in progress without the host's document: the conversion state
// in export direction, a dialect, the memory document stream of
// ExportHost, a line buffer over it and a body container of a page whose
// text is `width` twips wide.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "blackbox/page_layout.h"
#include "dca/containers.h"
#include "dca/line_buffer.h"
#include "dca/master.h"
#include "dca/state.h"
#include "dca/units.h"
#include "tests/dcaexport/export_host.h"

namespace dcaexport {

class ExportState {
public:
    explicit ExportState(bool rft = true, uint16_t width = 1440) {
        gpVersion = new CDCAVersion();
        gpVersion->cVersion = rft ? 11 : 7;
        gpDCAState = new CDCAState(nullptr);
        gpDCAState->cDirection = 1;
        gpInStream = host.stream.get();
        master = std::make_unique<CDCAMasterFormat>(CDCAMasterFormat::kPMF);
        gpCurMaster = cpCurFmt = master.get();
        layout.cRightFacingPage.cWidth = TwipsToHost(12240);
        layout.cRightFacingPage.cLength = TwipsToHost(15840);
        layout.cRightFacingPage.cMargins.cLeft = TwipsToHost(1440);
        layout.cRightFacingPage.cMargins.cRight = TwipsToHost(static_cast<uint16_t>(12240 - 1440 - width));
        gpDCAState->SetCurrentContainer(new CDCABodyContainer(&layout, nullptr, containerkind::kBody), 1);
        gpLineBuffer = new CDCALineBuffer(1024);
        gpLineBuffer->SetOutput(gpInStream);
        gpDCAState->SetParagraphFlags(1);
    }
    ~ExportState() {
        delete gpLineBuffer;
        gpLineBuffer = nullptr;
        delete gpDCAState;
        gpDCAState = nullptr;
        delete gpVersion;
        gpVersion = nullptr;
        gpCurMaster = cpCurFmt = nullptr;
        gpInStream = nullptr;
    }
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;

    // Characters through the line buffer, a space with its break mode.
    int16_t Compose(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) {
            const int16_t r = gpLineBuffer->ComposeChar(b, b == 0x40 ? CDCALineBuffer::kModeBreak : 0);
            if (r != 0) return r;
        }
        return 0;
    }
    std::vector<uint8_t> Flushed() { return host.Flushed(); }

    ExportHost host;
    CFPageLayout layout;
    std::unique_ptr<CDCAMasterFormat> master;
};

}  // namespace dcaexport
