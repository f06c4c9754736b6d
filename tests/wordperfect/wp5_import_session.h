// The 5.x import in-process against the host's document model: an import
// state over hand-written document bytes reads codes from inside the main
// text stream of an import on a host of its own; then readers of what the
// host holds (content texts, dump lines, properties at a path).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/text.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace wp5import {

// Host options with the trace on.
inline qphost::HostOptions Traced() {
    qphost::HostOptions o;
    o.trace = true;
    return o;
}

// One document on a traced host, imported through an import state.
class StateImport {
public:
    using Prepare = std::function<void(CWPState&)>;
    using Step = std::function<void(CWPState&, CFText*)>;

    // input is the document stream; prepare (when given) hands the state
    // what the hooks would before it becomes current and opens its input;
    // step runs inside the main text, which is sent and ended afterwards.
    // The session's check failures are kept and must be none.
    void RunImport(const std::vector<uint8_t>& input, const Prepare& prepare, const Step& step,
             uint16_t filterNumber = 0) {
        wp5test::TestHost io(0, filterNumber);
        io.document->data = input;
        failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
            CWPState state(&io.info, CWPState::kModeImport);
            state.cpBlackBox = &bb;
            if (prepare) prepare(state);
            SetWPState(&state);
            state.cpStream->Open();
            CFText* body = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
            EXPECT_NE(body, nullptr);
            if (body != nullptr) {
                main = reinterpret_cast<const char*>(body->cpContentName);
                step(state, body);
                body->Send();
                bb.EndTextStream();
            }
            SetWPState(nullptr);
        });
        EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    }

    // The texts of a content, joined.
    std::string ContentText(const std::string& content) const {
        std::string s;
        if (const auto* fribs = host.ContentFribs(content))
            for (const qphost::Frib& f : *fribs)
                if (f.kind == qphost::FribKind::Text) s += f.text;
        return s;
    }
    // The names embedded in the main text, in order.
    std::vector<std::string> Embedded() const {
        std::vector<std::string> names;
        if (const auto* fribs = host.ContentFribs(main))
            for (const qphost::Frib& f : *fribs)
                if (f.kind == qphost::FribKind::Embed) names.push_back(f.text);
        return names;
    }
    // The dump's lines that hold a text.
    std::vector<std::string> DumpLines(const std::string& what) const {
        std::vector<std::string> lines;
        const std::string dump = host.Dump();
        size_t at = 0;
        while (at < dump.size()) {
            size_t end = dump.find('\n', at);
            if (end == std::string::npos) end = dump.size();
            const std::string line = dump.substr(at, end - at);
            if (line.find(what) != std::string::npos) lines.push_back(line);
            at = end + 1;
        }
        return lines;
    }

    qphost::Host host{Traced()};
    std::string main;  // the main text's content name
    std::vector<std::string> failures;
};

// The first path of the host's tree that ends in tail, "" when none.
inline std::string PathEndingIn(const qphost::Host& host, const std::string& tail) {
    for (const std::string& path : host.Paths())
        if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) return path;
    return "";
}

// A number property of a path; -1 when unset.
inline int64_t Number(const qphost::Host& host, const std::string& path, uint16_t property) {
    const qphost::Value* v = host.Property(path, property);
    return v && v->type != qphost::Value::Type::String ? static_cast<int64_t>(v->number) : -1;
}

// A string property of a path; "(none)" when unset.
inline std::string String(const qphost::Host& host, const std::string& path, uint16_t property) {
    const qphost::Value* v = host.Property(path, property);
    return v && v->type == qphost::Value::Type::String ? v->text : "(none)";
}

}  // namespace wp5import
