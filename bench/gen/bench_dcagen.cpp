// bench_dcagen: writes a large DCA document for the benchmarks.
//
//   bench_dcagen SIZE_MB OUT [--dw]
//
// About SIZE_MB MiB (a fraction is allowed) of RFT, or with --dw of DW, in
// the text of bench_wp5gen (its words and seed): paragraphs with tabs,
// emphasis, underscore and colour runs, typestyle changes over four FGIDs
// and Para format changes, a page end and a number field every 40
// paragraphs, then a last line ending in the word QPBENCHEND. The bytes
// depend only on the arguments. The file is written field by field (DW:
// record by record, the index at the end), so memory stays small whatever
// the size. A DW file ends at block 65535 (about 32 MiB).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/gen/prng.h"
#include "bench/gen/word_paragraphs.h"
#include "tools/dcagen/dca_build.h"

namespace {

using dcagen::Be16;
using dcagen::Dialect;
using dcagen::Unit;
using qpbench::Prng;

constexpr uint8_t kRcr = 0x06;
constexpr uint32_t kParagraphsPerPage = 40;
constexpr size_t kUnitBytes = 1800;  // a text unit (DW: a record) at most about this long

struct Typestyle {
    uint16_t fgid, width, height;
};
// Courier 10, Courier 12, Times New Roman, Helvetica.
const Typestyle kFgids[] = {{11, 144, 240}, {86, 120, 200}, {0x2130, 0, 240}, {0x1130, 0, 200}};

std::string TypestyleParams(const Typestyle& t) {
    std::string p = Be16(t.fgid) + Be16(t.width) + std::string(1, static_cast<char>(t.fgid >= 4352 ? 3 : 1));
    if (t.fgid >= 4352) p += Be16(t.height);
    return p;
}

// The file being written, field by field.
class Out {
public:
    Out(std::FILE* f, Dialect d) : f_(f), d_(d) {}

    // Whole fields; in DW they make one record.
    bool Fields(const std::string& bytes) {
        if (d_ == Dialect::kRft) {
            written_ += bytes.size();
            return Put(bytes);
        }
        const std::string blocks = dw_.Record(bytes);
        written_ += blocks.size();
        return !blocks.empty() && Put(blocks);
    }
    bool Finish() {
        if (d_ == Dialect::kRft) return true;
        std::string first;
        return Put(dw_.Finish(&first)) && std::fseek(f_, dcagen::DwBlocks::kIndexAt, SEEK_SET) == 0 && Put(first);
    }
    bool Header() {
        if (d_ == Dialect::kRft) return true;
        written_ += 4 * 512;
        return Put(dw_.Header());
    }
    uint64_t written() const { return written_; }

private:
    bool Put(const std::string& b) { return b.empty() || std::fwrite(b.data(), 1, b.size(), f_) == b.size(); }
    std::FILE* f_;
    Dialect d_;
    dcagen::DwBlocks dw_;
    uint64_t written_ = 0;
};

std::string Field(uint8_t cls, uint8_t type, uint8_t format, const std::string& body) {
    return Be16(static_cast<uint16_t>(body.size() + 5)) + std::string(1, static_cast<char>(cls)) +
           std::string(1, static_cast<char>(type)) + std::string(1, static_cast<char>(format)) + body;
}

std::string SegmentPrefix() { return Field(0xE1, 0x01, 0x00, ""); }

std::string NumberField(Dialect d, uint32_t n) {
    return d == Dialect::kRft ? Field(0xE1, 0x04, 0x00, dcagen::Digits(n)) : Field(0xE1, 0x01, 0x03, dcagen::Digits(n));
}

// The benchmark paragraphs' codes in a DCA text unit: margins as a Para
// change, fonts as a typestyle of one of four FGIDs, the three attributes
// as emphasis, underscore and colour runs, tabs, required carrier returns.
struct Codes {
    Dialect d;
    Unit& u;
    static uint16_t Twips(uint16_t wpUnits) { return static_cast<uint16_t>(wpUnits * 1440u / qpbench::kWpInch); }
    void margins(uint16_t left, uint16_t right) {
        const uint16_t l = Twips(left), r = static_cast<uint16_t>(12240 - Twips(right));
        u.Control(0xD4, 0x05, dcagen::ParagraphParams(d, 11, 144, l, r), "Para");
    }
    void font(uint32_t index, uint16_t) { u.Control(0xD1, 0x05, TypestyleParams(kFgids[index]), "typestyle"); }
    void tab(uint16_t) { u.Byte(0x05, "tab"); }
    void text(const std::string& s) { u.Text(s); }
    void with(uint32_t attribute, const std::string& word) {
        switch (attribute) {
            case 0:
                u.Control(0xD1, 0x8A, "", "emphasis").Text(word).Control(0xD1, 0x8E, "", "end");
                break;
            case 1:
                u.Control(0xD4, 0x0A, std::string("\x01\x00", 2), "underscore").Text(word).Control(0xD4, 0x0E, "", "end");
                break;
            default:
                u.Control(0xD1, 0x75, "\x04\x01" + Be16(11), "colour").Text(word).Control(0xD1, 0x75, "\x04\x01" + Be16(8), "colour");
                break;
        }
    }
    void hardReturn() { u.Byte(kRcr, "required carrier return"); }
};

int Fail(const char* path) {
    std::fprintf(stderr, "bench_dcagen: cannot write %s\n", path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool dw = argc == 4 && std::strcmp(argv[3], "--dw") == 0;
    if (argc != 3 && !dw) {
        std::fprintf(stderr, "usage: bench_dcagen SIZE_MB OUT [--dw]\n");
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const double megabytes = std::strtod(argv[1], &end);
    const double most = dw ? 31 : 2000;
    if (errno != 0 || end == argv[1] || *end != '\0' || !(megabytes > 0) || megabytes > most) {
        std::fprintf(stderr, "bench_dcagen: SIZE_MB must be a number above 0 and at most %.0f%s\n", most,
                     dw ? " (a DW file has at most 65535 blocks)" : "");
        return 2;
    }
    const uint64_t target = static_cast<uint64_t>(megabytes * static_cast<double>(qpbench::kMiB));
    const Dialect d = dw ? Dialect::kDw : Dialect::kRft;

    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) return Fail(argv[2]);
    Out out(f, d);

    // The opening: begin prefix and E2 05, the PMF.
    dcagen::Doc opening(d);
    opening.BeginPrefix();
    opening.E205();
    opening.Master(0x01, {dcagen::PageImage(d, 12240, 15840, 1440, 14400), dcagen::Paragraph(d, 11, 144, 1440, 10800),
                          dcagen::TabPositions(d, d == Dialect::kRft ? std::vector<dcagen::Stop>{{0, 2880}, {0, 5760}}
                                                                     : std::vector<dcagen::Stop>{{0, 21}, {0, 41}})});
    bool ok = out.Header();
    for (const std::string& record : opening.Records()) ok = ok && out.Fields(record);

    // The text: text units of at most kUnitBytes, cut between the pieces of
    // a paragraph (never inside a control); a number field on every page
    // while the numbers stay below 900000 (which would end the text).
    std::string opens = NumberField(d, 100);  // the fields that open the next text unit
    std::string body;
    auto flush = [&] {
        if (body.empty()) return;
        ok = ok && out.Fields(opens + Field(0xE8, 0x07, 0x00, body));
        body.clear();
        opens = d == Dialect::kDw ? SegmentPrefix() : std::string();
    };
    Prng rng(qpbench::kSeed);
    uint32_t page = 1, paragraphs = 0;
    const std::string closing = qpbench::kClosingLine;
    while (ok && out.written() + body.size() + closing.size() + 64 < target) {
        Unit p;
        Codes codes{d, p};
        qpbench::WordParagraph(rng, codes, 4);
        const bool pageEnd = ++paragraphs % kParagraphsPerPage == 0;
        if (pageEnd) p.Byte(0x0C, "page end");
        const std::vector<dcagen::Note>& pieces = p.notes();
        for (size_t i = 0; i < pieces.size(); ++i) {
            const size_t to = i + 1 < pieces.size() ? pieces[i + 1].at : p.body().size();
            if (body.size() + (to - pieces[i].at) > kUnitBytes) flush();
            body += p.body().substr(pieces[i].at, to - pieces[i].at);
        }
        if (pageEnd) {
            flush();
            if (page < 8999) opens = NumberField(d, 100 * ++page);
        }
    }
    body += dcagen::Ebcdic(closing) + static_cast<char>(kRcr);
    flush();
    ok = ok && out.Fields(d == Dialect::kRft ? Field(0xE1, 0x06, 0x00, "") : Field(0xE1, 0x01, 0x02, "")) && out.Finish();
    if (std::fclose(f) != 0 || !ok) {
        std::remove(argv[2]);
        return Fail(argv[2]);
    }
    return 0;
}
