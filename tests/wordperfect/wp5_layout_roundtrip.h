// Whole documents through the 5.x page and note export: a 5.1 file (built
// with tools/wp5gen) imported through wp5filter into a host, its page layout
// in force and main text exported in-process as the export hook does, and
// the exported document area wrapped into a file again for the second
// import or the independent reader; the whole loop as one check.
#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "filtlib/alloc.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/wp5/notes.h"
#include "wordperfect/wp5/page_export.h"
#include "wordperfect/wp_writer.h"

namespace wp5layout {

using wp5export::Bytes;

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 5.1 file of the document area body, without packets.
inline std::vector<uint8_t> File(const Bytes& body) {
    wp5rec::Body area;
    area.raw(body);
    return wp5rec::Assemble({}, area);
}

// The note options the hooks give an export state.
inline void AddNoteOptions(CWPState* state) {
    state->cFootnoteOptions.Reset(QpNew<CWPNoteOptions>());
    state->cEndnoteOptions.Reset(QpNew<CWPNoteOptions>());
}

// A document imported from a file through wp5filter, exported in-process.
class Document {
public:
    // file written into dir and imported; false (with a test failure) when
    // the import did not succeed.
    bool Import(const std::vector<uint8_t>& file, const std::string& name = "in.wp") {
        const std::string path = dir.file(name);
        WriteFile(path, file);
        const qphost::RoadResult r = doc.host.Import(path, "wp5filter");
        EXPECT_TRUE(r.success) << r.error << " " << r.stage << " " << r.code;
        return r.success;
    }

    // The layout in force before the body (initial), then the main text:
    // the document area as the export writes it. *result gets 1 when every
    // write reached the body stream. prepare (when given) sees the state
    // before the walk.
    Bytes Export(int16_t* result = nullptr, bool layout = true, bool text = true,
                 const std::function<void(CWPState*)>& prepare = nullptr) {
        Bytes body;
        doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
            AddNoteOptions(state.state);
            if (prepare) prepare(state.state);
            CWPWriter writer;
            CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
            ASSERT_NE(main, nullptr);
            if (layout) ExportPageLayout(bb.GetCurrentLayout(0), main, 1, &writer);
            if (text) ExportTextStream(main, &writer, 0);
            if (result) *result = writer.cbWriteFailed ? 0 : 1;
            bb.EndTextStreamExport(1);
            body = state.Body();
        });
        return body;
    }

    qptest::TempDir dir;
    wp5export::Document doc;
};

// The dump up to the texts: layouts, their frames, notes, named objects.
inline std::string Objects(const qphost::Host& host) {
    const std::string dump = host.Dump();
    return dump.substr(0, dump.find("\ncontents\n"));
}

// body imported, exported whole (layout and text) and the export imported
// again: the objects and the text view come back as the first import gave
// them. The texts are compared as text: a page's stops come back as the
// first paragraph's tab set (the format has no tab set of a page).
inline void ExpectRoundTrip(const wp5rec::Body& body, const char* what) {
    SCOPED_TRACE(what);
    Document first;
    ASSERT_TRUE(first.Import(wp5rec::Assemble({}, body)));
    // Taken before the export, whose reads leave selection paths in the
    // host's tree.
    const std::string objects = Objects(first.doc.host);
    int16_t ok = 0;
    const Bytes out = first.Export(&ok);
    EXPECT_EQ(ok, 1);
    Document again;
    ASSERT_TRUE(again.Import(File(out)));
    EXPECT_EQ(Objects(again.doc.host), objects);
    EXPECT_EQ(again.doc.host.TextView(), first.doc.host.TextView());
}

}  // namespace wp5layout
