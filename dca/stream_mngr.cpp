/*
 * Owns the document stream and swaps it once the dialect is known: versions 10 to 18 get the RFT
 * stream, other values the DW stream. The new stream is fully set up before the old one is
 * deleted, so a failed Init leaves the old one in use, while after success a pointer taken earlier
 * from GetStream is dead. RFT number fields are found by walking from introducer to introducer.
 */
#include "dca/stream_mngr.h"

#include <cstring>
#include <new>

#include "dca/dw_stream.h"
#include "dca/field.h"
#include "dca/messages.h"
#include "dca/state.h"

int16_t CDCAStreamBuf::SetFieldLimit(uint16_t code) {
    // Margin texts (codes 31-36) are limited in length; other fields are not.
    cFieldLimit = (code >= fieldcode::kFooting0 && code <= fieldcode::kHeading1) ? 32759 : 0;
    return 0;
}

int16_t CRFTStreamBuf::FindNumberField(const uint8_t* id, uint16_t remaining) {
    static const uint8_t k900000[6] = {0xF9, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    // An id beginning with 0xF9 starts at the remembered k900000 field, which any earlier walk may
    // have recorded, so the search can go backwards. Otherwise the rest of the current field is
    // skipped, because the walk must start at an introducer.
    if (id[0] == 0xF9 && c900000Position != 0) {
        if (SeekPosition(c900000Position, 1) != 0) return 8;
    } else {
        Skip(remaining);
    }
    // Each pass takes one whole field, so the walk ends with the data.
    for (;;) {
        uint32_t at = 0;
        if (Tell(&at, 1) != 0) return 1;
        CDCAIntroducer introducer;
        if (ReadFieldIntroducer(this, &introducer) == fieldcode::kEnd) return 1;
        uint16_t body = introducer.cBodyLength;
        bool found = false;
        if (introducer.cCode == fieldcode::kNumber) {
            if (body < 6) return 1;
            uint8_t digits[6];
            if (Read(digits, 6) != 6) return 1;
            body = static_cast<uint16_t>(body - 6);
            if (c900000Position == 0 && memcmp(digits, k900000, 6) == 0) c900000Position = at;
            found = memcmp(digits, id, 6) == 0;
        }
        Skip(body);
        // The position was taken before the introducer was read, so the caller can read the field
        // again from its start.
        if (found) return SeekPosition(at, 1);
    }
}

CStreamMngr::CStreamMngr(CDCACallbacks* host) : cbError(0), cpHost(host), cOpenMode(0), cpDCAStreamBuf(nullptr) {
    cpDCAStreamBuf = new (std::nothrow) CDCAStreamBuf(host);
    if (cpDCAStreamBuf == nullptr) {
        ReportWarning("CStreamMngr failed alloc for cpDCAStreamBuf");
        cbError = 1;
        AssertFailed("cpDCAStreamBuf", "dstrmmgr", 38);
    }
}

CStreamMngr::~CStreamMngr() { delete cpDCAStreamBuf; }

int16_t CStreamMngr::Init(int16_t version) {
    if (cpDCAStreamBuf == nullptr) return 1;
    if (version < 10 || version > 18) return InitDW();
    uint8_t* block = new (std::nothrow) uint8_t[CRFTStreamBuf::kBlockSize];
    CRFTStreamBuf* rft = block ? new (std::nothrow) CRFTStreamBuf(cpHost, block) : nullptr;
    if (rft == nullptr) {
        // No stream object exists to own the block, so it is freed here; once constructed, the
        // stream frees it itself.
        delete[] block;
        ReportWarning("Init failed alloc for pRFTStreamBuf.");
        return 1;
    }
    if (rft->Attach(cpHost, cOpenMode) != 0) {
        delete rft;
        return 4;
    }
    // The host stream stays open: only the plain stream object goes.
    delete cpDCAStreamBuf;
    cpDCAStreamBuf = rft;
    return 0;
}

int16_t CStreamMngr::InitDW() {
    const bool exporting = gpDCAState != nullptr && gpDCAState->cDirection == 1;
    CDWStreamBuf* dw = new (std::nothrow) CDWStreamBuf(cpHost, exporting);
    if (dw == nullptr || dw->HasNoBlock()) {
        delete dw;
        ReportWarning("StreamMngr:Init failed alloc for cpDWStreamBuf");
        return 1;
    }
    if (dw->Attach(cpHost, cOpenMode) != 0 || (exporting ? dw->WriteHeaderBlocks() : dw->ReadIndex()) != 0) {
        delete dw;
        return 4;
    }
    delete cpDCAStreamBuf;
    cpDCAStreamBuf = dw;
    return 0;
}

// Pending output is not flushed here, so the stream has to be synced beforehand.
int16_t CStreamMngr::CloseHost() {
    STREAMCALLBACKS* table = cpHost ? cpHost->cpTable : nullptr;
    if (table == nullptr || table->CloseStream == nullptr) return 4;
    return table->CloseStream(table->StreamObj);
}
