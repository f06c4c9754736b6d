// GetPrivateProfileString / GetPrivateProfileInt over real ini files.
//
// The file is read again on every call. Sections and keys match without
// regard to case; the first matching section and key win.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win16/ansi_case.h"
#include "win16/directories.h"
#include "win16/layer_lock.h"
#include "win16/win16.h"

namespace {

// Turns an ini file into a list of sections with key and value entries, then answers one query
// from it and throws it away. Both exported functions share the same path: resolve the name, read
// the bytes, parse, then search. The parsed data is local to each call, so only name resolution
// needs the layer lock. The limit bounds how much of a file is held in memory.
constexpr size_t kMaxProfileBytes = 4u << 20;

struct Entry {
    std::string key;
    std::string value;
};

struct Section {
    std::string name;
    std::vector<Entry> entries;
};

bool readFile(const std::string& path, std::string& content) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    // The limit is tested before each read. 4 MiB is exactly 1024 full buffers, so a longer file
    // is cut there and parsed as far as it was read.
    while (content.size() < kMaxProfileBytes && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        content.append(buf, n);
    std::fclose(f);
    return true;
}

// Spelled out because isspace depends on the locale and is undefined for negative char values.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Works on the half-open range from..to and needs from <= to; a range of blanks only gives an
// empty string.
std::string trim(const std::string& s, size_t from, size_t to) {
    while (from < to && isBlank(s[from])) ++from;
    while (to > from && isBlank(s[to - 1])) --to;
    return s.substr(from, to - from);
}

std::vector<Section> parse(const std::string& content) {
    std::vector<Section> sections;
    size_t pos = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 mark
    while (pos < content.size()) {
        // A line ends at CR or LF (one pass over the bytes).
        size_t end = pos;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
        std::string line = trim(content, pos, end);
        pos = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos) close = line.size();
            sections.push_back(Section{trim(line, 1, close), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (sections.empty() || eq == std::string::npos) continue;
        std::string key = trim(line, 0, eq);
        if (!key.empty()) sections.back().entries.push_back(Entry{key, trim(line, eq + 1, line.size())});
    }
    return sections;
}

bool loadProfile(const char* file, std::vector<Section>& sections) {
    std::string path;
    std::string content;
    {
        // The lock ends with this block, so a slow disk does not hold up other calls into the
        // layer.
        w16::LayerGuard guard(w16::layerMutex());
        if (!w16::resolvePath(file, true, path)) return false;
    }
    if (!readFile(path, content)) return false;
    sections = parse(content);
    return true;
}

const Section* findSection(const std::vector<Section>& sections, const std::string& name) {
    for (const Section& s : sections) {
        // A later section of the same name is never searched, even when the first one lacks the
        // key. The pointer is into the caller's vector, which must outlive it unchanged.
        if (w16::equalNoCase(s.name, name)) return &s;
    }
    return nullptr;
}

const Entry* findEntry(const Section& section, const std::string& key) {
    for (const Entry& e : section.entries) {
        if (w16::equalNoCase(e.key, key)) return &e;
    }
    return nullptr;
}

void addUnique(std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
        // The first spelling is kept: [Fonts] followed by [FONTS] is listed once, as "Fonts".
        if (w16::equalNoCase(n, name)) return;
    }
    names.push_back(name);
}

int16_t copyValue(const std::string& value, char* buffer, int16_t size) {
    size_t n = value.size() < static_cast<size_t>(size - 1) ? value.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

// Names, each NUL-ended, then a second NUL; when the buffer is too small
// the last name is cut so that the result still ends with two NULs.
int16_t copyList(const std::vector<std::string>& names, char* buffer, int16_t size) {
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    const size_t cap = static_cast<size_t>(size);
    // "ab" and "cd" make 6 bytes with their NULs. Size 7 holds them plus the final NUL and returns
    // 6; size 6 copies "ab", NUL, "c", adds two NULs and returns 4.
    if (list.size() + 1 <= cap) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list has no name to supply the first NUL, so the second one is written here
        // when there is room.
        if (list.empty() && cap >= 2) buffer[1] = '\0';
        return static_cast<int16_t>(list.size());
    }
    // With one byte of room, cap - 2 would wrap around to a huge copy length.
    if (cap < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), cap - 2);
    buffer[cap - 2] = '\0';
    buffer[cap - 1] = '\0';
    return static_cast<int16_t>(cap - 2);
}

std::string unquote(const std::string& v) {
    // The length test keeps a lone quote, which is both front and back, from being treated as a
    // pair. Only the outer pair goes; inner quotes stay.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

bool lookup(const std::vector<Section>& sections, const char* section, const char* key, std::string& value) {
    const Section* s = findSection(sections, section);
    const Entry* e = s ? findEntry(*s, key) : nullptr;
    if (!e) return false;
    value = unquote(e->value);
    return true;
}

}  // namespace

extern "C" {

int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int16_t size,
                                LPCSTR file) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    return w16::noThrow<int16_t>(0, [&]() -> int16_t {
        std::vector<Section> sections;
        bool loaded = loadProfile(file, sections);
        // A null section wins over the key and lists section names. An unreadable file leaves
        // sections empty and so gives an empty list; def plays no part in lists.
        if (!section || !key) {
            std::vector<std::string> names;
            if (!section) {
                for (const Section& s : sections) addUnique(names, s.name);
            } else if (const Section* s = findSection(sections, section)) {
                for (const Entry& e : s->entries) addUnique(names, e.key);
            }
            return copyList(names, buffer, size);
        }
        std::string value;
        // A key that exists with an empty value returns "", not the default. The default is copied
        // as given, quotes included.
        if (!loaded || !lookup(sections, section, key, value)) value = def ? def : "";
        return copyValue(value, buffer, size);
    });
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t def, LPCSTR file) {
    // A negative default comes back as its 16-bit pattern: -1 returns 65535.
    const UINT fallback = static_cast<UINT>(def);
    if (!section || !key) return fallback;
    return w16::noThrow<UINT>(fallback, [&]() -> UINT {
        std::vector<Section> sections;
        std::string value;
        if (!loadProfile(file, sections) || !lookup(sections, section, key, value)) return fallback;
        size_t i = 0;
        bool negative = false;
        if (i < value.size() && value[i] == '-') {
            negative = true;
            ++i;
        }
        int32_t n = 0;
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
            // Once n reaches the bound, further digits are ignored. The largest n that still grows
            // is 134217726, giving at most 1342177269, which fits in int32_t.
            if (n < 0x7FFFFFF) n = n * 10 + (value[i] - '0');
        }
        // Only the low 16 bits are returned: "70000" gives 4464 and "-5" gives 65531. Parsing
        // stops at the first non-digit, so "12abc" gives 12 and "abc" gives 0, not the default.
        return static_cast<UINT>(static_cast<uint32_t>(negative ? -n : n));
    });
}

}  // extern "C"
