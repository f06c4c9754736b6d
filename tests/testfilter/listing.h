// The test filter's export listing (SCRIPT.md, "The export listing") read
// back into records, for the export and round-trip tests.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace listing {

struct Record {
    size_t depth = 0;  // two blanks per level
    std::string keyword;
    std::vector<std::string> words;  // bare words and quoted texts (unescaped), in order
    std::vector<std::pair<std::string, std::string>> fields;

    // The value of key=VALUE (quotes and escapes removed), or null. "#N" is
    // the N-th word.
    const std::string* Field(const std::string& key) const {
        if (!key.empty() && key[0] == '#') {
            const size_t n = std::strtoul(key.c_str() + 1, nullptr, 10);
            return n < words.size() ? &words[n] : nullptr;
        }
        for (const auto& f : fields) {
            if (f.first == key) return &f.second;
        }
        return nullptr;
    }
    bool HasWord(const std::string& w) const {
        for (const std::string& word : words) {
            if (word == w) return true;
        }
        return false;
    }
};

inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A quoted text from line[at] (the opening quote); *at ends past the
// closing quote.
inline std::string Unquote(const std::string& line, size_t* at) {
    std::string out;
    size_t i = *at + 1;
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\' || i + 1 >= line.size()) {
            out += line[i];
        } else if (line[i + 1] == 'x' && i + 3 < line.size() && HexValue(line[i + 2]) >= 0 &&
                   HexValue(line[i + 3]) >= 0) {
            out += static_cast<char>(HexValue(line[i + 2]) * 16 + HexValue(line[i + 3]));
            i += 3;
        } else {
            out += line[++i];
        }
    }
    *at = i + 1;
    return out;
}

inline Record ParseLine(const std::string& line) {
    Record r;
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    r.depth = i / 2;
    bool first = true;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            r.words.push_back(Unquote(line, &i));
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '=') ++end;
        const std::string word = line.substr(i, end - i);
        if (end < line.size() && line[end] == '=' && !first) {
            i = end + 1;
            std::string value;
            if (i < line.size() && line[i] == '"') {
                value = Unquote(line, &i);
            } else {
                const size_t stop = line.find(' ', i);
                value = line.substr(i, stop == std::string::npos ? std::string::npos : stop - i);
                i = stop == std::string::npos ? line.size() : stop;
            }
            r.fields.emplace_back(word, value);
        } else {
            if (first)
                r.keyword = word;
            else
                r.words.push_back(word);
            i = end;
        }
        first = false;
    }
    return r;
}

inline std::vector<Record> Parse(const std::string& text) {
    std::vector<Record> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        out.push_back(ParseLine(text.substr(start, stop - start)));
        start = stop + 1;
    }
    return out;
}

// The records inside a top-level record (the first whose keyword is
// keyword and that holds word, when given): those after it, up to the
// next record of depth 0.
inline std::vector<Record> Inside(const std::vector<Record>& all, const std::string& keyword,
                                  const std::string& word = std::string()) {
    std::vector<Record> out;
    size_t i = 0;
    while (i < all.size() && !(all[i].depth == 0 && all[i].keyword == keyword && (word.empty() || all[i].HasWord(word))))
        ++i;
    for (++i; i < all.size() && all[i].depth > 0; ++i) out.push_back(all[i]);
    return out;
}

// The n-th (from 0) record of that keyword (and holding word, when given)
// at that depth, or null.
inline const Record* Find(const std::vector<Record>& records, size_t depth, const std::string& keyword,
                          const std::string& word = std::string(), size_t n = 0) {
    for (const Record& r : records) {
        if (r.depth != depth || r.keyword != keyword || (!word.empty() && !r.HasWord(word))) continue;
        if (n-- == 0) return &r;
    }
    return nullptr;
}

// The n-th (from 0) record of that keyword (and holding word, when given)
// at any depth, or null.
inline const Record* FindAny(const std::vector<Record>& records, const std::string& keyword,
                             const std::string& word = std::string(), size_t n = 0) {
    for (const Record& r : records) {
        if (r.keyword != keyword || (!word.empty() && !r.HasWord(word))) continue;
        if (n-- == 0) return &r;
    }
    return nullptr;
}

// The records nested in *parent (one of all's): those after it that lie
// deeper, up to the next that does not.
inline std::vector<Record> Within(const std::vector<Record>& all, const Record* parent) {
    std::vector<Record> out;
    if (!parent || all.empty() || parent < &all.front() || parent > &all.back()) return out;
    for (size_t i = static_cast<size_t>(parent - &all.front()) + 1; i < all.size() && all[i].depth > parent->depth; ++i)
        out.push_back(all[i]);
    return out;
}

}  // namespace listing
