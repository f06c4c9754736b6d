// An export state over the in-memory host, made current, with its body and
// packet streams open, for the 6.x export's writers called directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/common/mem_host.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace wp6notes {

struct ExportState {
    ExportState() : state(&host.info, CWPState::kModeExport) {
        EXPECT_EQ(state.cpStream->Open(), 0);
        EXPECT_EQ(state.cpPacketStream->Open(), 0);
        SetWPState(&state);
    }
    ~ExportState() { SetWPState(nullptr); }
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;

    // Every byte written to the stream so far.
    std::vector<uint8_t> Written(CWPStream* s) {
        std::vector<uint8_t> out;
        const uint32_t end = s->Tell();
        if (!s->Seek(0)) return out;
        out.resize(end);
        if (end > 0) out.resize(s->Read(out.data(), end));
        s->SeekToEnd();
        return out;
    }

    qptest::TestHost host;
    CWPState state;
};

}  // namespace wp6notes
