// A test host for the export streams: the in-memory document of
// tests/common, the application directory's code-set files served by
// CreateStreambyID, every host write recorded by its size, and the code
// set the writers convert digits with.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dca/field.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "filtlib/char_set.h"
#include "tests/dcaexport/dw_file.h"
#include "tests/common/mem_host.h"

namespace dcaexport {

inline std::vector<uint32_t>& WriteSizes() {
    static std::vector<uint32_t> sizes;
    return sizes;
}

inline int16_t RecordedWrite(HostStream s, const void* buffer, uint32_t count) {
    const int16_t result = qptest::MemWrite(s, buffer, count);
    if (result == 0) WriteSizes().push_back(count);
    return result;
}

inline HostStream AppFile(uint16_t, const char* name) {
    std::ifstream in(std::string(QP_APP_DIR) + "/" + name, std::ios::binary);
    if (!in) return nullptr;
    qptest::ThePool().files.push_back(std::make_unique<qptest::MemFile>());
    qptest::MemFile* f = qptest::ThePool().files.back().get();
    f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->temporary = true;
    return f;
}
inline int16_t KeepFile(HostStream) { return 0; }

// An RFT document stream open for export on the memory document.
class ExportHost {
public:
    ExportHost() {
        WriteSizes().clear();
        STREAMCALLBACKS* table = static_cast<STREAMCALLBACKS*>(GlobalLock(host.streamHandle));
        table->WriteStream = RecordedWrite;
        table->CreateStreambyID = AppFile;
        table->DestroyStream = KeepFile;
        GlobalUnlock(host.streamHandle);
        callbacks = std::make_unique<CDCACallbacks>(host.streamHandle);
        codeSet = std::make_unique<CFCharSet>(host.streamHandle, WIN_ANSI);
        gpCodeSet = codeSet.get();
        stream = std::make_unique<CRFTStreamBuf>(callbacks.get(), new uint8_t[CRFTStreamBuf::kBlockSize]);
        stream->Open(0x9001);
    }
    ~ExportHost() { gpCodeSet = nullptr; }
    ExportHost(const ExportHost&) = delete;
    ExportHost& operator=(const ExportHost&) = delete;

    // What the file holds after the stream has written its block out.
    std::vector<uint8_t> Flushed() {
        stream->Sync();
        return host.document->data;
    }

    qptest::TestHost host;
    std::unique_ptr<CDCACallbacks> callbacks;
    std::unique_ptr<CFCharSet> codeSet;
    std::unique_ptr<CRFTStreamBuf> stream;
};

}  // namespace dcaexport
