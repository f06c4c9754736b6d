// The document summary (packet 1) of a 5.x file imported into the host's
// document information, on the host's document model.
#include "wordperfect/wp5/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filtlib/instance.h"
#include "blackbox/doc_settings.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"
#include "tests/common/files.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tests/wordperfect/summary_fixture.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"

namespace {

using wp5rec::Bytes;
using wp5rec::Packet;

// The test program as a module with the summary's field names, or with
// none of them.
HINSTANCE FieldNames(bool withNames) {
    // The identifiers are those under which the import looks up the names of its user fields. The
    // name and the keywords of a summary have no entry, because they go to properties of the
    // document information and not to named fields.
    static const W16StringEntry kNames[] = {
        {501, "Abstract"}, {502, "Account"}, {505, "Author"}, {546, "Subject"}, {548, "Typist"}, {552, "Type"},
    };
    static HINSTANCE named = [] {
        HINSTANCE h = W16_RegisterModule(reinterpret_cast<const void*>(&kNames));
        W16_RegisterStrings(h, kNames, static_cast<uint16_t>(sizeof kNames / sizeof kNames[0]));
        return h;
    }();
    // The function's own address is the key of the second module, which differs from the table's
    // address, so the two handles stay separate. No strings are registered for it, and a look-up
    // of a field name finds nothing.
    static HINSTANCE bare = W16_RegisterModule(reinterpret_cast<const void*>(&FieldNames));
    return withNames ? named : bare;
}

// A 5.1 file with the packets and an empty document area, imported
// through ImportSummary on a host of its own.
struct SummaryImport {
    std::vector<std::string> Run(const std::vector<Packet>& packets, bool withNames = true) {
        // Set anew on each run, since the global would otherwise keep the module of an earlier
        // test, which may have been the one without names.
        HINSTANCE_LIB = FieldNames(withNames);
        files.document->data = wp5rec::Assemble(packets, wp5rec::Body());
        CWPState state(&files.info, CWPState::kModeImport);
        EXPECT_EQ(ReadPrefix(state.cpStream), kPrefixAccepted);
        // ImportSummary takes no arguments and finds its state through this global. It must be set
        // before the conversion starts and cleared before the local state goes out of scope.
        SetWPState(&state);
        std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
            state.cpBlackBox = &bb;
            ImportSummary();
        });
        SetWPState(nullptr);
        return failures;
    }

    std::string Info(uint16_t property) const {
        const qphost::Value* v = host.Property("2/210", property);
        return v ? v->text : "<none>";
    }
    // The user fields of the dump, one "name=contents" each, in order.
    std::vector<std::string> Fields() const {
        std::vector<std::string> out;
        const std::string dump = host.Dump();
        const std::string key = "user-field \"";
        // The name runs from the key to the next quote, and the following pair of quotes encloses
        // the contents, so a line naming "Type" with the contents "Memo" becomes Type=Memo. The
        // search goes on one character further, which keeps the fields in dump order.
        for (size_t at = dump.find(key); at != std::string::npos; at = dump.find(key, at + 1)) {
            const size_t nameEnd = dump.find('"', at + key.size());
            const size_t valueStart = dump.find('"', nameEnd + 1);
            const size_t valueEnd = dump.find('"', valueStart + 1);
            out.push_back(dump.substr(at + key.size(), nameEnd - at - key.size()) + "=" +
                          dump.substr(valueStart + 1, valueEnd - valueStart - 1));
        }
        return out;
    }

    wp5test::TestHost files;
    qphost::Host host;
};

// Date, then the name field (68 bytes, padded with spaces), then raw.
Bytes Head(const std::string& name) {
    // The date takes 25 spaces and a NUL, 26 bytes, and the name 68 more. The next byte appended
    // is thus at offset 94, where the type field of a 5.1 summary begins.
    Bytes b;
    b.padded("", 25, ' ').u8(0).padded(name, 68, ' ');
    return b;
}

TEST(Summary, FieldsGoToTheDocumentInformation) {
    const wp5rec::Summary s = wp5test::FullSummary();
    SummaryImport import;
    EXPECT_TRUE(import.Run({{wp5rec::kSummaryPacket, wp5rec::SummaryPacket(s)}}).empty());
    // The padding of the two fixed-width fields is not part of their text.
    EXPECT_EQ(import.Info(162), "Quarterly report");
    // Keywords go to property 197 of the document information, next to the description in 162. The
    // other six fields become user fields, in the order in which the packet holds them.
    EXPECT_EQ(import.Info(197), "money plans");
    EXPECT_EQ(import.Fields(), (std::vector<std::string>{"Type=Memo", "Subject=Budget", "Author=Jane", "Typist=Kim",
                                                         "Abstract=Short", "Account=A-1"}));
}

// The type field is 21 bytes wide and starts at 94, and 94 + 21 = 115. Each row fills exactly 21
// bytes, the last with 4 letters, a NUL and 16 bytes of garbage, so a reader that took the subject
// from just after the type's NUL would return garbage here.
TEST(Summary, TheSubjectStartsAtByte115WhateverTheType) {
    struct Case {
        const char* what;
        std::string typeField;  // the 21 bytes at 94
        const char* type;
    } cases[] = {
        {"20 characters and the NUL", std::string("TTTTTTTTTTTTTTTTTTTT") + '\0', "TTTTTTTTTTTTTTTTTTTT"},
        {"21 characters, no NUL", "UUUUUUUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUUUUUU"},
        {"short, NUL then garbage", std::string("Memo") + '\0' + "garbagegarbagega", "Memo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes packet = Head("Name");
        // The field is copied byte by byte because two of the rows have a NUL inside the string,
        // and what stands after it belongs to the field too.
        for (char ch : c.typeField) packet.u8(static_cast<uint8_t>(ch));
        packet.text("Subj").u8(0).text("Au").u8(0);
        SummaryImport import;
        EXPECT_TRUE(import.Run({{wp5rec::kSummaryPacket, packet}}).empty());
        // With 21 letters and no NUL, 20 are kept and the last one is not passed on to the
        // subject. The packet ends after the author, so the later fields do not appear, not even
        // empty.
        EXPECT_EQ(import.Fields(),
                  (std::vector<std::string>{std::string("Type=") + c.type, "Subject=Subj", "Author=Au"}));
    }
}

TEST(Summary, ShortAndOverlongPacketsAreBounded) {
    // Cut in the middle of the author: what is there is taken, nothing after.
    {
        Bytes packet = Head("Cut");
        packet.padded("Memo", 20, ' ').u8(0).text("Subj").u8(0).text("Jan");
        SummaryImport import;
        EXPECT_TRUE(import.Run({{wp5rec::kSummaryPacket, packet}}).empty());
        EXPECT_EQ(import.Info(162), "Cut");
        EXPECT_EQ(import.Fields(), (std::vector<std::string>{"Type=Memo", "Subject=Subj", "Author=Jan"}));
        EXPECT_EQ(import.Info(197), "<none>");
    }
    // Cut inside the name.
    {
        Bytes packet;
        // The packet is 30 bytes long and ends within the 68-byte name field. The four letters
        // present are taken as the name, and the type field, due at 94, is not read from beyond
        // the end.
        packet.padded("", 25, ' ').u8(0).text("Half");
        SummaryImport import;
        EXPECT_TRUE(import.Run({{wp5rec::kSummaryPacket, packet}}).empty());
        EXPECT_EQ(import.Info(162), "Half");
        EXPECT_TRUE(import.Fields().empty());
    }
    // A packet above 2,048 bytes: only its first 2,048 are read, so the
    // abstract ends there and the fields after it are not reached.
    {
        Bytes packet = Head("Long");
        packet.padded("Memo", 20, ' ').u8(0).text("S").u8(0).text("A").u8(0).text("T").u8(0);
        // The abstract starts at 94 + 21 + 3 × 2 = 121: the head, the type field, and three
        // one-letter texts with their NULs. Reading stops at 2,048, so 2048 - 121 = 1,927 of its
        // 2,500 letters arrive.
        const size_t abstractStart = packet.size();
        packet.text(std::string(2500, 'x')).u8(0).text("Acct").u8(0).text("keys").u8(0);
        ASSERT_GT(packet.size(), 2048u);
        SummaryImport import;
        EXPECT_TRUE(import.Run({{wp5rec::kSummaryPacket, packet}}).empty());
        const std::vector<std::string> fields = import.Fields();
        // The size is asserted before fields[4] is used. Five fields, type to abstract, show that
        // the account was not reached.
        ASSERT_EQ(fields.size(), 5u);
        EXPECT_EQ(fields[4], "Abstract=" + std::string(2048 - abstractStart, 'x'));
        EXPECT_EQ(import.Info(197), "<none>");
    }
}

TEST(Summary, NothingIsSentWithoutAPacket) {
    SummaryImport import;
    EXPECT_TRUE(import.Run({}).empty());
    // Without packet 1 no document information is created in the host, not even an object with
    // empty fields.
    EXPECT_EQ(import.host.Dump().find("document-info"), std::string::npos);
}

TEST(Summary, FieldsWithoutANameInTheStringTableAreLeftOut) {
    wp5rec::Summary s;
    s.name = "Named";
    s.subject = "Budget";
    SummaryImport import;
    // The subject is set in the packet, but its user field needs a name from the string table and
    // the module used here has none. The document name still arrives, since it is stored by
    // property number.
    EXPECT_TRUE(import.Run({{wp5rec::kSummaryPacket, wp5rec::SummaryPacket(s)}}, false).empty());
    EXPECT_EQ(import.Info(162), "Named");
    EXPECT_TRUE(import.Fields().empty());
}

}  // namespace

// ---- the summary of 5.0 documents and the export -------------------------------------

namespace {

TEST(Summary, A50DocumentIsReadWithThe50Layout) {
    // Date, a name of 40 characters padded with spaces, then subject,
    // author, typist and abstract, each with its NUL.
    Bytes packet;
    // The name field of this layout is 40 bytes wide, so the subject follows at 26 + 40 = 66. The
    // whole packet has 88 bytes and would end inside the 68-byte name field of the 5.1 layout,
    // which runs to 94.
    packet.padded("", 25, ' ').u8(0).padded("Old report", 40, ' ');
    packet.text("Budget").u8(0).text("Jane").u8(0).text("Kim").u8(0).text("Short").u8(0);
    // Run is not used here because it does not pass a minor version. The steps are the same, with
    // the file assembled as minor version 0, from which the reader has to tell the layout.
    SummaryImport import;
    HINSTANCE_LIB = FieldNames(true);
    import.files.document->data = wp5rec::Assemble({{wp5rec::kSummaryPacket, packet}}, wp5rec::Body(), 0);
    CWPState state(&import.files.info, CWPState::kModeImport);
    ASSERT_EQ(ReadPrefix(state.cpStream), kPrefixAccepted);
    SetWPState(&state);
    EXPECT_TRUE(modeltest::InConversion(import.host, true, [&](CFBlackBox& bb) {
                    state.cpBlackBox = &bb;
                    ImportSummary();
                }).empty());
    SetWPState(nullptr);
    EXPECT_EQ(import.Info(162), "Old report");
    // A 5.0 summary has no type, account or keywords, and they are left unset, not set to empty
    // texts.
    EXPECT_EQ(import.Info(197), "<none>");
    EXPECT_EQ(import.Fields(),
              (std::vector<std::string>{"Subject=Budget", "Author=Jane", "Typist=Kim", "Abstract=Short"}));
}

// An empty description or empty keywords means "do not set". The fields may include names the
// summary has no place for, such as "Other".
struct DocInfo {
    std::string description, keywords;
    std::vector<std::pair<std::string, std::string>> fields;
};

// The summary packet the export registers for a host document with that
// information, under the filter number; *type its packet type.
std::vector<uint8_t> ExportedSummary(const DocInfo& info, uint16_t filterNumber, uint16_t* type) {
    HINSTANCE_LIB = FieldNames(true);
    wp5export::Document doc;
    // There must be a document to export, so a one-letter text is imported first.
    doc.Import([&](CFText* t) { wp5export::AddText(t, "x"); });
    std::vector<uint8_t> packet;
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        // The packet stream has to be open before ExportSummary can add a packet. A failed ASSERT
        // leaves the lambda only, and the caller then gets an empty packet and a type still at 0,
        // which fail its comparisons.
        ASSERT_EQ(state.state->cpPacketStream->Open(), 0);
        // The filter number selects the layout written: 122 for 5.0 and 123 for 5.1.
        state.state->cpFilterInfo->cFilterNumber = filterNumber;
        // The document information the export fetched, filled in.
        CFDocumentSettings* settings = bb.GetDocumentSettings();
        ASSERT_NE(settings, nullptr);
        CFDocInfo* docInfo = settings->GetDocInfo();
        if (!info.description.empty()) docInfo->SetDescription(modeltest::U(info.description.c_str()));
        if (!info.keywords.empty()) docInfo->SetKeywords(modeltest::U(info.keywords.c_str()));
        for (const auto& f : info.fields)
            docInfo->SetField(modeltest::U(f.first.c_str()), modeltest::U(f.second.c_str()));
        // As the export hook runs it: with the main text started.
        ASSERT_NE(bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0), nullptr);
        EXPECT_EQ(ExportSummary(state.state), 1);
        bb.EndTextStreamExport(1);
        packet = wp5export::ReadAll(state.state->cpPacketStream);
        // Packets are numbered from 1, so the single one registered is looked up as number 1,
        // after the count has been checked. Its recorded size must equal the bytes in the stream.
        ASSERT_EQ(state.state->cPacketCount, 1);
        *type = LookupPacket(state.state, 1)->cType;
        EXPECT_EQ(LookupPacket(state.state, 1)->cSize, packet.size());
    });
    return packet;
}

TEST(Summary, ExportInTheLayoutOfTheVersionWritten) {
    // These texts are longer than the room for them in either layout. The 80-letter name is cut to
    // 68 or 40 characters and fills its field without a NUL. The 200-letter subject is cut to 161
    // or 40, followed by a NUL.
    const std::string longName(80, 'N');
    const std::string longSubject(200, 's');
    const DocInfo full = {longName,
                          "money plans",
                          {{"Type", "A descriptive type of 25c"},
                           {"Subject", longSubject},
                           {"Author", "Jane"},
                           {"Typist", "Kim"},
                           {"Abstract", "Short"},
                           {"Account", "A-1"},
                           {"Other", "not written"}}};
    Bytes date;
    // The expected date is blank in every row: 25 spaces and a NUL.
    date.padded("", 25, ' ').u8(0);
    struct Case {
        const char* what;
        DocInfo info;
        uint16_t filterNumber;
        Bytes expected;
    } cases[] = {
        {"5.1, nothing set: 133 bytes", {}, 123,
         Bytes(date).padded("", 68, ' ').padded("", 20, ' ').u8(0).zeros(6).u8(0xFF).zeros(10).u8(0xFF)},
        {"5.0, nothing set: 70 bytes", {}, 122, Bytes(date).padded("", 40, ' ').zeros(4)},
        {"5.1, every field, the long ones cut", full, 123,
         Bytes(date)
             .text(longName.substr(0, 68))
             .text("A descriptive type o")
             .u8(0)
             .text(longSubject.substr(0, 161))
             .u8(0)
             .text("Jane")
             .u8(0)
             .text("Kim")
             .u8(0)
             .text("Short")
             .u8(0)
             .text("A-1")
             .u8(0)
             .text("money plans")
             .u8(0)
             .u8(0xFF)
             .zeros(10)
             .u8(0xFF)},
        {"5.0: no type, account or keywords", full, 122,
         Bytes(date)
             .text(longName.substr(0, 40))
             .text(longSubject.substr(0, 40))
             .u8(0)
             .text("Jane")
             .u8(0)
             .text("Kim")
             .u8(0)
             .text("Short")
             .u8(0)},
        {"short texts are padded with spaces", {"Report", "", {{"Type", "Memo"}}}, 123,
         Bytes(date).padded("Report", 68, ' ').padded("Memo", 20, ' ').u8(0).zeros(6).u8(0xFF).zeros(10).u8(0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t type = 0;
        const std::vector<uint8_t> packet = ExportedSummary(c.info, c.filterNumber, &type);
        EXPECT_EQ(type, 1);
        // Comparing the packets as hexadecimal text makes a failure show the differing bytes.
        EXPECT_EQ(wp5export::Hex(packet), wp5export::Hex(c.expected.v));
    }
    // Checks the table itself against the sizes in its titles, so the first two rows must keep
    // their places. For 5.1 that is 26 + 68 + 21 + 6 + 12 = 133, where the 6 are the NULs of six
    // empty texts. For 5.0 it is 26 + 40 + 4 = 70.
    EXPECT_EQ(cases[0].expected.size(), 133u);
    EXPECT_EQ(cases[1].expected.size(), 70u);
}

}  // namespace

// ---- through the filter's roads ------------------------------------------------------

namespace {

// The document information of a host as "name=contents", the description
// and keywords first, then the summary's fields that are present.
std::vector<std::string> DocumentInformation(const qphost::Host& host) {
    struct Item {
        const char* label;
        std::string path;
        uint16_t property;
    };
    // The order of the result is fixed by this list and not by the document. An absent item is
    // skipped, while one present with an empty text is listed as "label=", and the cases below
    // tell these two apart.
    std::vector<Item> items = {{"description", "2/210", 162}, {"keywords", "2/210", 197}};
    for (const char* field : {"Type", "Subject", "Author", "Typist", "Abstract", "Account"})
        items.push_back({field, std::string("2/210/643/604:") + field, 106});
    std::vector<std::string> out;
    for (const Item& item : items)
        if (const qphost::Value* v = host.Property(item.path, item.property))
            out.push_back(std::string(item.label) + "=" + v->text);
    return out;
}

// A document with a summary imported with wp5filter, exported with it as
// 5.1 (123) or 5.0 (122) and imported again keeps the summary's fields that
// the version written holds; the document information sits under the one
// document object, where the export reads it.
TEST(Summary, ImportExportImportKeepsTheDocumentInformation) {
    const wp5rec::Summary s = wp5test::FullSummary();
    Bytes summary50;
    // Built by hand in the 5.0 layout: a 40-byte name, then four NUL-terminated texts. It holds
    // the same values as the 5.1 summary, so the same expected strings serve both.
    summary50.padded("", 25, ' ').u8(0).padded("Quarterly report", 40, ' ');
    summary50.text("Budget").u8(0).text("Jane").u8(0).text("Kim").u8(0).text("Short").u8(0);

    const std::vector<std::string> all51 = {"description=Quarterly report", "keywords=money plans", "Type=Memo",
                                            "Subject=Budget", "Author=Jane", "Typist=Kim", "Abstract=Short",
                                            "Account=A-1"};
    // What a trip through 5.0 leaves: keywords, type and account have no place in that layout and
    // are absent after the second import, even when the first import had them.
    const std::vector<std::string> all50 = {"description=Quarterly report", "Subject=Budget", "Author=Jane",
                                            "Typist=Kim", "Abstract=Short"};
    // Written as 5.1 from a 5.0 summary: the fields 5.0 lacks go out empty.
    const std::vector<std::string> from50 = {"description=Quarterly report", "keywords=", "Type=",
                                             "Subject=Budget", "Author=Jane", "Typist=Kim", "Abstract=Short",
                                             "Account="};
    struct Case {
        const char* what;
        Bytes packet;
        uint8_t minorVersion;
        uint16_t filterNumber;
        std::vector<std::string> imported, again;
    } cases[] = {
        {"5.1 to 5.1", wp5rec::SummaryPacket(s), 1, 123, all51, all51},
        {"5.1 to 5.0", wp5rec::SummaryPacket(s), 1, 122, all51, all50},
        {"5.0 to 5.0", summary50, 0, 122, all50, all50},
        {"5.0 to 5.1", summary50, 0, 123, all50, from50},
    };
    // The first import is checked before the export, so a failure shows which leg lost a field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qptest::TempDir dir;
        wp5rec::Body body;
        body.text("Body text").hardReturn();
        const std::vector<uint8_t> file =
            wp5rec::Assemble({{wp5rec::kSummaryPacket, c.packet}}, body, c.minorVersion);
        ASSERT_TRUE(qptest::WriteFile(dir.file("in.wp"), std::string(file.begin(), file.end())));

        qphost::Host first(wp5export::Options());
        const qphost::RoadResult in = first.Import(dir.file("in.wp"), "wp5filter");
        ASSERT_TRUE(in.success) << in.error << " " << in.stage << " " << in.code;
        EXPECT_EQ(DocumentInformation(first), c.imported);
        const qphost::RoadResult out = first.Export(dir.file("out.wp"), "wp5filter", c.filterNumber);
        ASSERT_TRUE(out.success) << out.error << " " << out.stage << " " << out.code;

        // A fresh host receives the second import, so what it shows can have come only through
        // out.wp. The import is not told the version, though the file may be a 5.0 or a 5.1 one.
        qphost::Host second(wp5export::Options());
        const qphost::RoadResult back = second.Import(dir.file("out.wp"), "wp5filter");
        ASSERT_TRUE(back.success) << back.error << " " << back.stage << " " << back.code;
        EXPECT_EQ(DocumentInformation(second), c.again);
        // The body text must survive the round trip as well, with nothing of the summary added to
        // it.
        EXPECT_EQ(second.TextView(), "Body text\n");
    }
}

}  // namespace
