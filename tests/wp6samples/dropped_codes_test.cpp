// Codes and packets the real samples hold that the import drops: each is
// found in its sample by walking the document area with the framer and by
// the packet index, and a small file holding it (its bytes taken from the
// sample) between two words imports to the same canonical dump as the file
// without it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/canonical_dump.h"
#include "tests/common/clean_import.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/document_walk.h"
#include "tests/wp6samples/wp6_samples.h"
#include "tools/wp6gen/wp6_records.h"
#include "wordperfect/wp_code.h"

namespace {

using wp6samples::FileBytes;

constexpr int kSingleByte = -1;

struct DroppedCode {
    const char* sample;
    uint8_t code;
    int subgroup;  // kSingleByte for a single-byte code
};

struct DroppedPacket {
    const char* sample;
    uint8_t type;
};

// clang-format off
const DroppedCode kCodes[] = {
    {"letter.wpd", 0xD3, 2},
    {"letter.wpd", 0xD3, 3},
    {"letter.wpd", 0xD4, 1},
    {"letter.wpd", 0xD4, 10},
    {"letter.wpd", 0xD4, 11},
    {"letter.wpd", 0x90, kSingleByte},
};
const DroppedPacket kPackets[] = {
    {"charsets.wpd", 0},
    {"charsets.wpd", 1},
    {"letter.wpd", 35},
    {"charsets.wpd", 35},
    {"letter.wpd", 52},
    {"charsets.wpd", 52},
    {"letter.wpd", 119},
};
// clang-format on

// Both dumps are compared with run boundaries merged and counted names
// renumbered: a dropped code may still end a run.
const qptest::DumpForm& Form() {
    static const qptest::DumpForm form = {
        {
            {"merge-runs", "run boundaries at the same state are not the document's", false},
            {"rename", "names the host counts per run", false},
        },
        {},
    };
    return form;
}

FileBytes Sample(const std::string& name) {
    const std::string bytes = wp6samples::ReadFile(wp6samples::SamplePath(name));
    return FileBytes(bytes.begin(), bytes.end());
}

std::string Label(const DroppedCode& c) {
    char s[16];
    std::snprintf(s, sizeof s, c.subgroup == kSingleByte ? "0x%02X" : "0x%02X %d", c.code, c.subgroup);
    return s;
}

// The bytes of the first whole, closed code of that kind in the sample's
// document area; empty when there is none.
FileBytes FirstCode(const FileBytes& file, const DroppedCode& c) {
    for (const wp6samples::WalkedCode& w : wp6samples::WalkDocumentArea(file)) {
        if (w.frame.cCode != c.code || !w.frame.cbClosed) continue;
        const bool single = w.frame.cKind == CWPCode::kSingle;
        if (c.subgroup == kSingleByte ? single : (w.frame.cKind == CWPCode::kVariable && w.subgroup == c.subgroup))
            return FileBytes(file.begin() + w.at, file.begin() + w.at + w.frame.cTotal);
    }
    return FileBytes();
}

// The first index entry of that type whose data lies in the file, one with
// data before an empty one.
bool FirstPacket(const FileBytes& file, uint8_t type, wp6samples::IndexEntry* found) {
    bool any = false;
    for (const wp6samples::IndexEntry& e : wp6samples::PacketIndex(file)) {
        if (e.type != type || static_cast<uint64_t>(e.offset) + e.size > file.size()) continue;
        if (!any || (found->size == 0 && e.size > 0)) *found = e;
        any = true;
    }
    return any;
}

// "alpha ", the code bytes, "beta", a hard return; the packet (with the
// flags the sample gives it) when given.
std::string Build(const FileBytes& code, const wp6samples::IndexEntry* packet, const FileBytes& packetData) {
    wp6rec::Document doc;
    if (packet != nullptr) doc.add(packet->type, wp6rec::Bytes().raw(packetData));
    wp6rec::Body body;
    body.text("alpha ").raw(code).text("beta").hardReturn();
    std::vector<uint8_t> out = doc.assemble(body);
    if (packet != nullptr) out[16 + 14] = packet->flags;  // the first entry's flags
    return std::string(out.begin(), out.end());
}

// The canonical dump of the import of `bytes`; "" when it failed.
std::string ImportedDump(const std::string& bytes, const qptest::TempDir& dir, const std::string& name) {
    const std::string path = dir.file(name);
    if (!wp6samples::WriteFile(path, bytes)) return std::string();
    const qptest::HostImport r = wp6samples::ImportWp6(path, dir.path());
    qptest::ExpectCleanImport(r);
    return qptest::CanonicalDump(r.dump, Form(), {});
}

void ExpectSameDump(const std::string& with, const std::string& without) {
    ASSERT_FALSE(without.empty());
    ASSERT_NE(without.find("alpha beta"), std::string::npos) << without;
    EXPECT_TRUE(qptest::SameDump(without, with)) << qptest::DumpLineDiff(without, with);
}

TEST(Wp6Dropped, CodesTheSamplesHoldImportAsNothing) {
    if (!wp6samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    qptest::TempDir dir;
    const std::string without = ImportedDump(Build({}, nullptr, {}), dir, "without.wpd");
    for (const DroppedCode& c : kCodes) {
        SCOPED_TRACE(Label(c) + " of " + c.sample);
        const FileBytes code = FirstCode(Sample(c.sample), c);
        ASSERT_FALSE(code.empty()) << "not in the sample";
        ExpectSameDump(ImportedDump(Build(code, nullptr, {}), dir, "with.wpd"), without);
    }
}

TEST(Wp6Dropped, PacketsTheSamplesHoldImportAsNothing) {
    if (!wp6samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    qptest::TempDir dir;
    const std::string without = ImportedDump(Build({}, nullptr, {}), dir, "without.wpd");
    for (const DroppedPacket& p : kPackets) {
        SCOPED_TRACE("packet type " + std::to_string(p.type) + " of " + p.sample);
        const FileBytes file = Sample(p.sample);
        wp6samples::IndexEntry entry{};
        ASSERT_TRUE(FirstPacket(file, p.type, &entry)) << "not in the sample's index";
        const FileBytes data(file.begin() + entry.offset, file.begin() + entry.offset + entry.size);
        ExpectSameDump(ImportedDump(Build({}, &entry, data), dir, "with.wpd"), without);
    }
}

}  // namespace
