// DW documents through qpddca.so on the host: the records are read in the
// order of the index, so the fields run on across records and blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dca/dca_doc.h"
#include "tests/dca/dca_import.h"
#include "tests/dcaexport/dw_file.h"

namespace {

using dcaexport::B;
using dcaexport::DwFile;

std::vector<uint8_t> Text(const std::string& ebcdic) {
    std::vector<uint8_t> unit(5 + ebcdic.size());
    unit[1] = static_cast<uint8_t>(unit.size());
    unit[2] = 0xE8;
    unit[3] = 0x07;
    for (size_t i = 0; i < ebcdic.size(); ++i) unit[5 + i] = static_cast<uint8_t>(ebcdic[i]);
    return unit;
}

std::vector<uint8_t> Cat(std::vector<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string AsString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::vector<uint8_t> V(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The DW begin prefix, E2 05 and a PMF.
const std::vector<uint8_t> kStart = Cat({B({0x00, 0x05, 0xE1, 0x01, 0x01, 0x00, 0x0C, 0xE2, 0x05, 0x00, 0x01, 0x51,
                                            0x01, 0x00, 0x00, 0xF0, 0xF1}),
                                         V(dcadoc::Field(0xE2, 0x01, dcadoc::Pmf()))});
const std::vector<uint8_t> kPage = B({0x00, 0x0B, 0xE1, 0x01, 0x03, 0xF0, 0xF0, 0xF0, 0xF1, 0xF0, 0xF0});
const std::vector<uint8_t> kEnd = B({0x00, 0x05, 0xE1, 0x01, 0x02});

TEST(DcaDwImport, RecordsReadInIndexOrder) {
    // "Hello world", a paragraph end, "Second": the text unit's second half
    // lies in a record of its own, the end prefix in a third.
    const std::vector<uint8_t> unit = Text("\xC8\x85\x93\x93\x96\x40\xA6\x96\x99\x93\x84\x06\xE2\x85\x83\x96\x95\x84");
    const std::vector<uint8_t> body = Cat({kStart, kPage, unit});
    const size_t cut = body.size() - 6;
    const std::vector<uint8_t> file = DwFile({std::vector<uint8_t>(body.begin(), body.begin() + cut),
                                              std::vector<uint8_t>(body.begin() + cut, body.end()), kEnd});
    const qptest::HostImport r = dcatest::ImportBytes(AsString(file), "doc.dw");
    EXPECT_TRUE(r.result.success) << r.result.code << r.dump;
    EXPECT_EQ(dcatest::Lines(r.text), (std::vector<std::string>{"Hello world", "Second"})) << r.text;
}

TEST(DcaDwImport, CutAtEveryBlock) {
    const std::vector<uint8_t> unit = Text(std::string(700, '\xC1'));
    const std::vector<uint8_t> file = DwFile({kStart, Cat({kPage, unit}), kEnd});
    ASSERT_EQ(file.size(), 8u * 512);
    for (size_t cut = 0; cut < file.size(); cut += 256) {
        const qptest::HostImport r =
            dcatest::ImportBytes(std::string(file.begin(), file.begin() + static_cast<long>(cut)), "doc.dw");
        EXPECT_FALSE(r.result.success) << "cut at " << cut;
        EXPECT_EQ(r.result.code, cut < 11 ? 2 : 4) << "cut at " << cut;
    }
}

TEST(DcaDwImport, BrokenIndexIsRefused) {
    std::vector<uint8_t> file = DwFile({Cat({kStart, kPage, Text("\xC1"), kEnd})});
    file[79 + 6] = 61;
    const qptest::HostImport r = dcatest::ImportBytes(AsString(file), "doc.dw");
    EXPECT_EQ(r.result.code, 4);
}

}  // namespace
