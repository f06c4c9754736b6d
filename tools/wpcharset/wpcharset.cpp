// wpcharset: derives the Unicode table of one WordPerfect character set by
// reading a document through an independent WordPerfect reader.
//
//   wpcharset document SET FILE
//     writes a WordPerfect 5.1 document holding every character 0..255 of SET,
//     one per line as "NNN [c]", after a reference line "absent [c]" that holds
//     a character no set defines (character 255 of set 255), which shows what
//     the reader puts in place of a character it does not know.
//   wpcharset table SET READER < TEXT > TABLE
//     parses the reader's UTF-8 text of that document and writes the table:
//     one line "code hex-Unicode" per code, 0 where the reader gives nothing,
//     its replacement, U+FFFD, or more than one BMP character. READER names
//     the reader and its version for the header.
//   wpcharset document6 SET FILE, wpcharset table6 SET READER < TEXT > TABLE
//     the same for a set of WordPerfect 6.x, through a WordPerfect 6.0 document.
//
// Exit status: 0 done, 1 failed (unreadable text, lines out of order, a write
// that fails), 2 usage.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/derive_support.h"

namespace {

using derive::DecodeUtf8;
using derive::Format;
using derive::Hex;
using derive::kCodes;
using derive::Put16;
using derive::Today;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// How a document of one version writes the probe's lines.
struct Version {
    const char* name;       // in the table's header
    const char* suffix;     // of the tool's verbs ("document6")
    const char* file;       // data file stem ("wp6-")
    const char* probeType;  // probe file extension
    uint8_t extended;       // code byte of an extended character: code number set code
    uint8_t space;          // what the text puts for a space
    uint8_t hardReturn;
};
constexpr Version kWp5 = {"WordPerfect", "", "wp", "wp", 0xC0, ' ', 0x0A};
// In a 6.x document area 0x20 is a set-1 character: a space is the code 0x80.
constexpr Version kWp6 = {"WordPerfect 6.x", "6", "wp6-", "wpd", 0xF0, 0x80, 0xCC};

bool ParseSet(const char* text, int* set) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 255) return false;
    *set = static_cast<int>(value);
    return true;
}

void Put32(std::string* out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

void PutLine(std::string* out, const Version& v, const std::string& label, int number, int set) {
    *out += label;
    out->push_back(static_cast<char>(v.space));
    *out += "[";
    out->push_back(static_cast<char>(v.extended));
    out->push_back(static_cast<char>(number));
    out->push_back(static_cast<char>(set));
    out->push_back(static_cast<char>(v.extended));
    *out += "]";
    out->push_back(static_cast<char>(v.hardReturn));
}

// 5.1: prefix (16 bytes), one empty index block (50 bytes), then the text.
std::string Prefix5() {
    constexpr uint32_t kTextOffset = 16 + 50;
    std::string out = "\xFFWPC";
    Put32(&out, kTextOffset);
    out += std::string{1, 10, 0, 1};  // product, file type, major, minor (5.1)
    Put16(&out, 0);                   // not encrypted
    Put16(&out, 0);
    Put16(&out, 0xFFFB);  // index block: marker, 5 indexes, 50 bytes, no next
    Put16(&out, 5);
    Put16(&out, 50);
    Put32(&out, 0);
    out.append(40, '\0');  // four unused entries
    return out;
}

// 6.0: prefix (16 bytes) and an index header (14 bytes) that counts itself
// only (no packets), then the document area.
std::string Prefix6() {
    constexpr uint32_t kTextOffset = 16 + 14;
    std::string out = "\xFFWPC";
    Put32(&out, kTextOffset);
    out += std::string{1, 10, 2, 0};  // product, file type, major, minor (6.0)
    Put16(&out, 0);                   // not encrypted
    Put16(&out, 16);                  // index area
    out += std::string{2, 0};         // index flags, reserved
    Put16(&out, 1);                   // entries, the header counted
    out.append(10, '\0');
    return out;
}

std::string Document(const Version& v, int set) {
    std::string out = &v == &kWp6 ? Prefix6() : Prefix5();
    PutLine(&out, v, "absent", 255, 255);
    for (int code = 0; code < kCodes; ++code) {
        char label[8];
        std::snprintf(label, sizeof label, "%03d", code);
        PutLine(&out, v, label, code, set);
    }
    return out;
}

int WriteDocument(const Version& v, int set, const char* path) {
    const std::string bytes = Document(v, set);
    return derive::WriteBytes("wpcharset", path, bytes);
}

// The bracketed text of a line "LABEL [text]"; false when the line is not one.
bool Bracketed(const std::string& line, const std::string& label, std::string* text) {
    const std::string head = label + " [";
    if (line.size() < head.size() + 1 || line.compare(0, head.size(), head) != 0 || line.back() != ']') {
        return false;
    }
    *text = line.substr(head.size(), line.size() - head.size() - 1);
    return true;
}

int WriteTable(const Version& v, int set, const std::string& reader) {
    std::string input;
    if (!derive::ReadInput("wpcharset", &input)) return kExitFailed;
    std::vector<std::string> lines;
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    std::string absent;
    if (lines.size() != 1 + kCodes || !Bracketed(lines[0], "absent", &absent)) {
        std::fprintf(stderr, "wpcharset: expected the reference line and %d character lines, got %zu lines\n",
                     kCodes, lines.size());
        return kExitFailed;
    }
    derive::CodeTable table;
    for (int code = 0; code < kCodes; ++code) {
        char label[8];
        std::snprintf(label, sizeof label, "%03d", code);
        std::string text;
        std::vector<uint32_t> cps;
        if (!Bracketed(lines[1 + code], label, &text) || !DecodeUtf8(text, &cps)) {
            std::fprintf(stderr, "wpcharset: line for code %d unreadable: %s\n", code, lines[1 + code].c_str());
            return kExitFailed;
        }
        derive::Enter(&table, code, text, cps, absent);
    }
    std::vector<uint32_t> absentCps;
    DecodeUtf8(absent, &absentCps);
    std::string header;
    const std::string probe = Format("%s%d-probe", v.file, set);
    header += Format("# %s character set %d: the Unicode value of each character 0-255.\n", v.name, set);
    header += Format("# Derived by reading a generated document with wpd2text, version %s, on %s:\n",
                     reader.c_str(), Today().c_str());
    header += Format("#   wpcharset document%s %d %s.%s\n", v.suffix, set, probe.c_str(), v.probeType);
    header += Format("#   wpd2text %s.%s > %s.txt\n", probe.c_str(), v.probeType, probe.c_str());
    header += Format("#   wpcharset table%s %d '%s' < %s.txt > %s%d.txt\n", v.suffix, set, reader.c_str(),
                     probe.c_str(), v.file, set);
    header += Format("# (tools/wpcharset/README.md). %d characters mapped. 0 marks a character the\n",
                     table.mapped);
    header += Format("# reader does not know (it gives %s for those, as for an undefined set)\n",
                     absentCps.empty() ? "nothing" : Hex(absentCps).c_str());
    header += "# or one it gives as several characters (noted on its line).\n";
    return derive::WriteTable("wpcharset", header, table);
}

}  // namespace

int main(int argc, char** argv) {
    int set = 0;
    for (const Version* v : {&kWp5, &kWp6}) {
        if (argc != 4 || !ParseSet(argv[2], &set)) break;
        if (argv[1] == "document" + std::string(v->suffix)) return WriteDocument(*v, set, argv[3]);
        if (argv[1] == "table" + std::string(v->suffix)) return WriteTable(*v, set, argv[3]);
    }
    std::fprintf(stderr,
                 "usage: wpcharset document SET FILE\n       wpcharset table SET READER < TEXT > TABLE\n"
                 "       wpcharset document6 SET FILE\n       wpcharset table6 SET READER < TEXT > TABLE\n");
    return kExitUsage;
}
