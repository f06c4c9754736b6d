// The 6.x summary packet the export registers for the host's document
// information, against records written by hand.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "blackbox/doc_settings.h"
#include "filtlib/instance.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "wordperfect/summary_fields.h"
#include "wordperfect/wp6/summary.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct DocInfo {
    std::string description, keywords;
    std::vector<std::pair<std::string, std::string>> fields;
};

const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.c_str()); }

// The packet registered for a host document with that information (empty
// when none was).
Bytes ExportedSummary(const DocInfo& info) {
    static HINSTANCE names = [] {
        HINSTANCE h = W16_RegisterModule(reinterpret_cast<const void*>(&ExportedSummary));
        RegisterSummaryFieldNames(h);
        return h;
    }();
    HINSTANCE_LIB = names;
    wp5export::Document doc;
    doc.Import([&](CFText* t) { wp5export::AddText(t, "x"); });
    Bytes packet;
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        ASSERT_EQ(state.state->cpPacketStream->Open(), 0);
        CFDocInfo* docInfo = bb.GetDocumentSettings()->GetDocInfo();
        if (!info.description.empty()) docInfo->SetDescription(U(info.description));
        if (!info.keywords.empty()) docInfo->SetKeywords(U(info.keywords));
        for (const auto& f : info.fields) docInfo->SetField(U(f.first), U(f.second));
        ASSERT_NE(bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0), nullptr);
        EXPECT_EQ(ExportSummary(state.state), 1);
        bb.EndTextStreamExport(1);
        packet = wp5export::ReadAll(state.state->cpPacketStream);
        if (state.state->cPacketCount == 0) return;
        ASSERT_EQ(state.state->cPacketCount, 1);
        EXPECT_EQ(LookupPacket(state.state, 1)->cType, 18);
        EXPECT_EQ(LookupPacket(state.state, 1)->cSize, packet.size());
    });
    return packet;
}

// A record by hand: length, tag, flags, the name's and the contents'
// characters as 16-bit cells, each ending in a zero cell.
Bytes Record(uint16_t tag, uint16_t flags, const std::string& name, const std::string& contents) {
    Bytes b;
    auto word = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    word(static_cast<uint16_t>(6 + 2 * (name.size() + 1) + 2 * (contents.size() + 1)));
    word(tag);
    word(flags);
    for (const std::string* s : {&name, &contents}) {
        for (char c : *s) word(static_cast<uint8_t>(c));
        word(0);
    }
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Wp6SummaryExport, RecordsInTheirOrder) {
    const Bytes author = {0x10, 0, 5, 0, 1, 0, 0, 0, 'A', 0, 'n', 0, 'n', 0, 0, 0};
    const struct {
        const char* what;
        DocInfo info;
        Bytes expected;
    } cases[] = {
        {"nothing set: no packet", {}, {}},
        // A field named like a tag goes under its tag only; the host's
        // other fields are numbered from 101 by their place in its list.
        {"a field named like a tag, one of the document's own",
         {"", "", {{"Author", "Ann"}, {"Reviewer", "Ben"}}},
         Cat({author, Record(102, 1, "Reviewer", "Ben")})},
        {"description and keywords first, then tags in order",
         {"Desc", "k", {{"Subject", "Sub"}, {"Abstract", "Abs"}}},
         Cat({Record(17, 1, "", "Desc"), Record(26, 1, "", "k"), Record(1, 2, "", "Abs"), Record(46, 1, "", "Sub")})},
        {"long contents cut", {std::string(300, 'd'), "", {{"Abstract", std::string(2000, 'a')}}},
         Cat({Record(17, 1, "", std::string(254, 'd')), Record(1, 2, "", std::string(1022, 'a'))})},
        // Dates are neither read nor written; a host field of a date's name
        // is one of the document's own.
        {"a date's name", {"", "", {{"Creation Date", "today"}}}, Record(101, 1, "Creation Date", "today")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExportedSummary(c.info), c.expected);
    }
}

TEST(Wp6SummaryExport, ThePacketEndsBeforeTheFirstRecordThatDoesNotFit) {
    // Records of 2,064 bytes (6 of head, a name of 5 characters and 1,022
    // of contents, each with its zero cell):
    // fifteen fit in 32,768 bytes, the sixteenth does not, nor any after.
    DocInfo info;
    for (int i = 0; i < 20; ++i) info.fields.push_back({"F" + std::to_string(1000 + i), std::string(1022, 'c')});
    const Bytes packet = ExportedSummary(info);
    EXPECT_EQ(packet.size(), 15u * 2064u);
}

}  // namespace
