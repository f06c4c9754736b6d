// The 5.x writer in-process against the host's document model: a document
// is imported into a qphost::Host through the framework's main text stream,
// then an export conversion on the same host opens the main body for
// export and runs the writer over it into the export state's body
// temporary, whose bytes the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_writer.h"

namespace wp5export {

using Bytes = std::vector<uint8_t>;

inline qphost::HostOptions Options() {
    qphost::HostOptions o;
    o.appDir = QP_APP_DIR;
    o.libDir = QP_LIB_DIR;
    return o;
}

// Every byte of an export stream, read from its start.
inline Bytes ReadAll(CWPStream* stream) {
    Bytes out;
    if (stream == nullptr || !stream->Seek(0)) return out;
    uint8_t buffer[512];
    for (int guard = 0; guard < 100000; ++guard) {
        const uint32_t got = stream->Read(buffer, sizeof buffer);
        if (got == 0) break;
        out.insert(out.end(), buffer, buffer + got);
    }
    return out;
}

// An export state over the conversion's black box, made current, with the
// page settings and the line-spacing record the hooks give it; the body
// temporary opened. Torn down (and the state pointer cleared) at the end.
class ExportState {
public:
    explicit ExportState(CFBlackBox& bb) {
        state = QpNew<CWPState>(bb.GetFiltInfo(), CWPState::kModeExport);
        if (state == nullptr) return;
        state->cpBlackBox = &bb;
        state->SetPage(QpNew<CWPPage>(nullptr, nullptr));
        state->cLineSpacing.Reset(QpNew<CWPLineSpacing>());
        SetWPState(state);
        opened = state->cpStream != nullptr && state->cpStream->Open() == 0;
    }
    ~ExportState() {
        SetWPState(nullptr);
        delete state;
    }
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;

    bool Ready() const { return state != nullptr && opened; }
    Bytes Body() { return ReadAll(state->cpStream); }

    CWPState* state = nullptr;
    bool opened = false;
};

// A document of the host's model and the export of its main body.
class Document {
public:
    Document() : host(Options()) {}

    // fn(CFText*) writes the main body of a new import; its check failures
    // must be none.
    void Import(const std::function<void(CFText*)>& fn) {
        const std::vector<std::string> failures = modeltest::ImportMainBody(host, fn);
        EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    }

    // An export conversion: the base foundry selected as the token request
    // does, the state made, then fn(bb, state) runs. The session's check
    // failures must be none.
    void Export(const std::function<void(CFBlackBox&, ExportState&)>& fn) {
        const std::vector<std::string> failures = modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
            bb.GetCmdbuff()->SelectBaseFoundry();
            {
                ExportState state(bb);
                ASSERT_TRUE(state.Ready());
                fn(bb, state);
            }
            bb.CleanUpTextStreams();
            bb.GetCmdbuff()->DeselectBaseFoundry();
        });
        EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    }

    // The body bytes of the main text walked by the writer; *result (when
    // given) gets the walk's result.
    Bytes ExportBody(int16_t* result = nullptr) {
        Bytes body;
        Export([&](CFBlackBox& bb, ExportState& state) {
            CWPWriter writer;
            CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
            ASSERT_NE(main, nullptr);
            const int16_t r = ExportTextStream(main, &writer, 0);
            if (result) *result = r;
            bb.EndTextStreamExport(1);
            body = state.Body();
        });
        return body;
    }

    qphost::Host host;
};

inline void AddText(CFText* text, const char* s) { modeltest::AddText(text, s); }

// Host lengths of an inch and a point.
constexpr int32_t kInch = 72 * 65536;
constexpr int32_t kPoint = 65536;

// The change node of that kind on the text, after what is buffered went.
template <class T>
T* ChangeNode(CFText* t, uint32_t kind) {
    if (t->cPosition > 0) t->Send();
    return static_cast<T*>(t->GetObject(kind, nullptr));
}

// Hand-written expectations: little-endian words and runs of zeros.
inline void Append(Bytes& out, std::initializer_list<uint8_t> b) { out.insert(out.end(), b); }
inline void Word(Bytes& out, uint16_t v) { Append(out, {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)}); }
inline void Zeros(Bytes& out, size_t n) { out.insert(out.end(), n, 0); }
inline void Text(Bytes& out, const char* s) {
    for (; *s; ++s) out.push_back(static_cast<uint8_t>(*s));
}

// Bytes as hex for failure messages.
inline std::string Hex(const Bytes& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t c : b) {
        if (!s.empty()) s += ' ';
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// A document built by `build` and the body bytes its export must give.
struct BodyCase {
    const char* name;
    std::function<void(CFText*)> build;
    Bytes expected;
};

// Each case imported and walked by the writer: its bytes, and a walk that
// reports every write whole.
inline void ExpectBodies(const std::vector<BodyCase>& cases) {
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        doc.Import(c.build);
        int16_t result = 0;
        const Bytes body = doc.ExportBody(&result);
        EXPECT_EQ(Hex(body), Hex(c.expected));
        EXPECT_EQ(result, 1);
    }
}

}  // namespace wp5export
