// cstgen LIST OUTDIR: writes the code-set tables (.cst) named in LIST into
// OUTDIR from glibc's iconv. Each line of LIST: set, iconv name, file names,
// then an optional "# source" comment. A line "data SET PATH files..." takes
// the set from a data file instead (PATH relative to the list's folder): one
// line "code hex-Unicode" for every code 0..255, 0 for none, "#" starting a
// comment. A name iconv lacks, a malformed line or data file, or a write that
// fails ends the program with status 1.
//
// Table layout (little-endian): tag 0, u16 N = 512, the Unicode value of
// codes 0..255 (0 for a code without one); tag 1, u16 M, M/4 pairs
// (u16 Unicode, u16 code) sorted by Unicode value, one per distinct value,
// the lowest code winning. An unmapped code has no pair.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Entry {
    int32_t set = 0;
    std::string iconvName;
    std::string dataFile;  // when set, the table comes from this file
    std::vector<std::string> files;
    int lineNumber = 0;
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "cstgen: %s\n", message.c_str());
    return false;
}

// A decimal Sets value, optionally negative, within 16 bits.
bool ParseSet(const std::string& text, int32_t* set) {
    size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    int32_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || value > 100000) return false;
        value = value * 10 + (text[i] - '0');
    }
    *set = text[0] == '-' ? -value : value;
    return *set >= INT16_MIN && *set <= INT16_MAX;
}

// The folder of a path, with its trailing slash ("" for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool ParseList(const char* path, std::vector<Entry>* entries) {
    std::ifstream in(path);
    if (!in) return Fail(std::string("cannot read ") + path);
    std::string line;
    int number = 0;
    std::set<std::string> files;
    std::set<int32_t> sets;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = std::string(path) + ":" + std::to_string(number);
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        Entry e;
        e.lineNumber = number;
        std::string setText;
        if (!(fields >> setText)) continue;  // blank or comment only
        const bool fromData = setText == "data";
        if (fromData && !(fields >> setText)) return Fail(where + ": no set number");
        if (!ParseSet(setText, &e.set)) return Fail(where + ": bad set number '" + setText + "'");
        if (fromData) {
            if (!(fields >> e.dataFile)) return Fail(where + ": no data file");
            if (e.dataFile[0] != '/') e.dataFile = FolderOf(path) + e.dataFile;
        } else if (!(fields >> e.iconvName)) {
            return Fail(where + ": no iconv name");
        }
        std::string file;
        while (fields >> file) e.files.push_back(file);
        const std::string numbered = "qpd" + std::to_string(e.set) + ".cst";
        bool hasNumbered = false;
        for (const std::string& f : e.files) {
            if (f.find('/') != std::string::npos) return Fail(where + ": " + f + " is not a base name");
            if (!files.insert(f).second) return Fail(where + ": " + f + " is written twice");
            hasNumbered = hasNumbered || f == numbered;
        }
        if (!hasNumbered) return Fail(where + ": the files do not include " + numbered);
        if (!sets.insert(e.set).second) return Fail(where + ": set listed twice");
        entries->push_back(e);
    }
    if (entries->empty()) return Fail(std::string(path) + " lists no set");
    return true;
}

// The Unicode value of every code 0..255, 0 where iconv has none (or gives
// something that is not one BMP character).
bool DecodeSet(const Entry& e, uint16_t toUnicode[256]) {
    iconv_t cd = iconv_open("UTF-32LE", e.iconvName.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return Fail("iconv has no character set '" + e.iconvName + "' (set " + std::to_string(e.set) +
                    ")");
    }
    int mapped = 0;
    for (int code = 0; code < 256; ++code) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(code)};
        unsigned char out[16];
        char* inp = in;
        size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        toUnicode[code] = 0;
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            if (errno != EINVAL) continue;  // EILSEQ: no character for the code
            iconv_close(cd);
            return Fail("iconv's '" + e.iconvName + "' reads code " + std::to_string(code) +
                        " as the start of a longer sequence: not a single-byte set");
        }
        if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
        if (inLeft != 0 || sizeof out - outLeft != 4) continue;
        const uint32_t u = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
        if (u > 0xFFFF) continue;
        toUnicode[code] = static_cast<uint16_t>(u);
        ++mapped;
    }
    iconv_close(cd);
    if (mapped < 128) {
        return Fail("iconv's '" + e.iconvName + "' maps only " + std::to_string(mapped) +
                    " codes: not a single-byte set");
    }
    return true;
}

// A hexadecimal BMP value of one to four digits.
bool ParseHex16(const std::string& text, uint16_t* value) {
    if (text.empty() || text.size() > 4) return false;
    uint32_t v = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) return false;
        v = v * 16 + static_cast<uint32_t>(digit);
    }
    *value = static_cast<uint16_t>(v);
    return true;
}

// The Unicode value of every code 0..255 from the entry's data file, which
// must give each code exactly once.
bool ReadDataSet(const Entry& e, uint16_t toUnicode[256]) {
    std::ifstream in(e.dataFile);
    if (!in) return Fail("cannot read " + e.dataFile + " (set " + std::to_string(e.set) + ")");
    bool seen[256] = {};
    int count = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = e.dataFile + ":" + std::to_string(number);
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string codeText;
        std::string valueText;
        std::string extra;
        if (!(fields >> codeText)) continue;
        int32_t code = -1;
        uint16_t value = 0;
        if (!(fields >> valueText) || (fields >> extra) || codeText[0] == '-' || !ParseSet(codeText, &code) ||
            code > 255 || !ParseHex16(valueText, &value)) {
            return Fail(where + ": not a code (0-255) and a hexadecimal value");
        }
        if (seen[code]) return Fail(where + ": code " + std::to_string(code) + " given twice");
        seen[code] = true;
        toUnicode[code] = value;
        ++count;
    }
    if (in.bad()) return Fail("cannot read " + e.dataFile);
    if (count != 256) return Fail(e.dataFile + " gives " + std::to_string(count) + " of the 256 codes");
    return true;
}

void Put16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v & 0xFF));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> BuildTable(const uint16_t toUnicode[256]) {
    std::map<uint16_t, uint16_t> pairs;  // Unicode -> lowest code
    for (int code = 0; code < 256; ++code) {
        const uint16_t u = toUnicode[code];
        if (u == 0 && code != 0) continue;
        pairs.emplace(u, static_cast<uint16_t>(code));
    }
    std::vector<uint8_t> out;
    out.push_back(0);
    Put16(&out, 512);
    for (int code = 0; code < 256; ++code) Put16(&out, toUnicode[code]);
    out.push_back(1);
    Put16(&out, static_cast<uint16_t>(pairs.size() * 4));
    for (const auto& p : pairs) {
        Put16(&out, p.first);
        Put16(&out, p.second);
    }
    return out;
}

bool WriteFile(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return Fail("cannot write " + temp + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return Fail("cannot write " + path);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: cstgen LIST OUTDIR\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: cstgen LIST OUTDIR\n");
        return kExitUsage;
    }
    std::vector<Entry> entries;
    if (!ParseList(argv[1], &entries)) return kExitFailed;
    for (const Entry& e : entries) {
        uint16_t toUnicode[256];
        if (!(e.dataFile.empty() ? DecodeSet(e, toUnicode) : ReadDataSet(e, toUnicode))) return kExitFailed;
        const std::vector<uint8_t> table = BuildTable(toUnicode);
        for (const std::string& f : e.files) {
            if (!WriteFile(argv[2], f, table)) return kExitFailed;
        }
    }
    return 0;
}
