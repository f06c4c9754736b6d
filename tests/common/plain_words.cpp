/*
 * Compares the words of our text with those of a reader, allowing for characters we cannot show.
 * SplitReaderText cuts a reader's output into paragraphs and notes, SplitWords makes decoded
 * words, and ShownCharacters, filled from code-set tables, trims both sides with Ours and Reader.
 * CompareWords then walks the two lists side by side, skips known differences, records the others
 * and looks for the next place where the sides agree.
 */
#include "tests/common/plain_words.h"

#include <cstdio>

namespace qptest {

namespace {

bool Blank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0xA0;
}

// The to-Unicode values of a code-set table file (a tag byte 0, the byte
// count as a little-endian word, the values); empty when unreadable.
std::vector<char32_t> TableValues(const std::string& path, bool keepZeros = false) {
    std::vector<char32_t> values;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return values;
    unsigned char header[3];
    std::vector<unsigned char> body;
    if (std::fread(header, 1, 3, f) == 3 && header[0] == 0) {
        // Header bytes 00 00 01 mean 256 bytes, so 128 values.
        body.resize(static_cast<size_t>(header[1] | (header[2] << 8)));
        // A table cut short counts as unreadable; no part of it is used.
        if (std::fread(body.data(), 1, body.size(), f) != body.size()) body.clear();
    }
    std::fclose(f);
    for (size_t i = 0; i + 1 < body.size(); i += 2) {
        const char32_t u = static_cast<char32_t>(body[i] | (body[i + 1] << 8));
        // Zeros are kept where a value's index has to give its code.
        if (u != 0 || keepZeros) values.push_back(u);
    }
    return values;
}

// A placeholder for a combining mark with its letter.
constexpr char32_t kCannotShow = 0xFFFF;

// Whether a line is empty but for blanks.
bool EmptyLine(const std::string& line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
}

// The length of a "[digits]" mark at `at`, or 0.
size_t MarkAt(const std::string& s, size_t at) {
    // "[12]" gives 4; "[]" and an unclosed "[12" give 0.
    if (at >= s.size() || s[at] != '[') return 0;
    size_t i = at + 1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > at + 1 && i < s.size() && s[i] == ']' ? i + 1 - at : 0;
}

}  // namespace

// The lead byte gives the length n and the first bits, each following byte six more: C3 A9 starts
// with 3 and gives (3 << 6) | 0x29 = 0xE9. A stray, broken or cut-off sequence gives 0xFFFD and
// moves on one byte, so decoding can pick up again at the next lead byte.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n != 0 && i + n <= text.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        out.push_back(ok ? c : 0xFFFD);
        i += ok ? n : 1;
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Words SplitWords(const std::string& text) {
    Words words;
    Word word;
    for (const char32_t c : DecodeUtf8(text)) {
        if (!Blank(c)) {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // The last word may have no blank after it to close it.
    if (!word.empty()) words.push_back(word);
    return words;
}

std::string JoinWords(const Words& words, size_t from, size_t count) {
    std::string out;
    for (size_t i = from; i < words.size() && i < from + count; ++i) {
        if (!out.empty()) out += ' ';
        out += EncodeUtf8(words[i]);
    }
    return out;
}

std::vector<ReaderParagraph> SplitReaderText(const std::string& text) {
    std::vector<ReaderParagraph> out;
    std::string paragraph;
    // Closes the paragraph collected so far; with none, as after several empty lines, it does
    // nothing. A note keeps its mark in text and loses it in noteText.
    auto finish = [&] {
        if (paragraph.empty()) return;
        ReaderParagraph p;
        const size_t mark = MarkAt(paragraph, 0);
        p.note = mark != 0;
        if (p.note) p.noteText = paragraph.substr(mark);
        if (!p.note) {
            // Reference marks right after a character.
            for (size_t i = 0; i < paragraph.size(); ++i) {
                // "word[3] next" becomes "word next", while a bracketed number after a blank stays
                // as text.
                const bool after = i > 0 && !Blank(static_cast<unsigned char>(paragraph[i - 1]));
                const size_t m = after ? MarkAt(paragraph, i) : 0;
                if (m != 0) {
                    // The loop's own ++i takes the last step past the mark; the ']' before it then
                    // lets a second mark, as in "[1][2]", go too.
                    i += m - 1;
                    continue;
                }
                p.text += paragraph[i];
            }
        } else {
            p.text = paragraph;
        }
        out.push_back(p);
        paragraph.clear();
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (EmptyLine(line)) {
            finish();
        } else {
            // The line break keeps the last word of one line apart from the first of the next.
            paragraph += line + '\n';
        }
    }
    finish();
    return out;
}

ShownCharacters::ShownCharacters(const std::string& appDir, const std::string& pageTable,
                                 const std::vector<std::string>& symbolTables, char32_t firstSymbolCode) {
    const std::vector<char32_t> page = TableValues(appDir + "/" + pageTable);
    loaded_ = !page.empty();
    shown_.insert(page.begin(), page.end());
    for (const std::string& table : symbolTables) {
        const std::vector<char32_t> set = TableValues(appDir + "/" + table);
        loaded_ = loaded_ && !set.empty();
        shown_.insert(set.begin(), set.end());
    }
    // Read again with the zeros, since the place in the table gives the code: with firstSymbolCode
    // 0x21, the value at n = 2 is paired with 0x23. Codes stop at 0xFF.
    for (const std::string& table : symbolTables) {
        const std::vector<char32_t> set = TableValues(appDir + "/" + table, true);
        for (size_t n = 0; n < set.size() && n + firstSymbolCode < 0x100; ++n) {
            if (set[n] != 0) codes_.insert({set[n], static_cast<char32_t>(n + firstSymbolCode)});
        }
    }
}

// Underscores at the ends go, and a word of nothing else disappears; one inside a word stays for
// SameWord to match.
Words ShownCharacters::Ours(const Words& words) const {
    Words out;
    for (Word w : words) {
        while (!w.empty() && w.back() == '_') w.pop_back();
        size_t lead = 0;
        while (lead < w.size() && w[lead] == '_') ++lead;
        if (lead < w.size()) out.push_back(w.substr(lead));
    }
    return out;
}

// Trims '_' as Ours does, and also characters that are not shown, since Ours has dropped any '_'
// that stood for them at a word's ends.
Words ShownCharacters::Reader(const Words& words) const {
    Words out;
    for (const Word& w : words) {
        // A mark before a letter ("\u0304n", "\u02BCN"): one character we
        // cannot show.
        const bool mark = w.size() == 2 && w[0] >= 0x2B0 && w[0] <= 0x36F;
        Word v = mark ? Word(1, kCannotShow) : w;
        while (!v.empty() && (v.back() == '_' || !Shown(v.back()))) v.pop_back();
        size_t lead = 0;
        while (lead < v.size() && (v[lead] == '_' || !Shown(v[lead]))) ++lead;
        if (lead < v.size()) out.push_back(v.substr(lead));
    }
    return out;
}

// The order of the arguments matters: '_' in ours accepts a character of the reader's that is not
// shown, not the reverse. Lengths must be equal, as each '_' stands for one character.
bool ShownCharacters::SameWord(const Word& ours, const Word& reader) const {
    if (ours.size() != reader.size()) return false;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == reader[i]) continue;
        if (ours[i] == '_' && !Shown(reader[i])) continue;
        // A symbol left as its raw code in ours also passes when acceptCodes_ is set; codesUsed_
        // records that, even if a later character differs.
        if (acceptCodes_ && codes_.count({reader[i], ours[i]})) {
            codesUsed_ = true;
            continue;
        }
        return false;
    }
    return true;
}

// Tries each pair both ways, since either list may be the one with '_'. An empty part matches
// nowhere, so Find answers npos for it.
bool ShownCharacters::SameAt(const Words& words, size_t at, const Words& part) const {
    if (part.empty() || at + part.size() > words.size()) return false;
    for (size_t i = 0; i < part.size(); ++i) {
        if (!SameWord(words[at + i], part[i]) && !SameWord(part[i], words[at + i])) return false;
    }
    return true;
}

size_t ShownCharacters::Find(const Words& words, const Words& part, size_t from) const {
    for (size_t at = from; at + part.size() <= words.size(); ++at) {
        if (SameAt(words, at, part)) return at;
    }
    return std::string::npos;
}

// i and j are the places reached in ours and reader; each turn moves past an equal pair, a known
// difference or a stretch that does not agree. The known texts are trimmed with Ours and Reader,
// so both lists should come trimmed the same way. met must not be null.
std::vector<WordMismatch> CompareWords(const Words& ours, const Words& reader,
                                       const std::vector<KnownWords>& known,
                                       const ShownCharacters& shown, std::vector<bool>* met,
                                       size_t limit) {
    std::vector<Words> knownOurs, knownReader;
    for (const KnownWords& k : known) {
        knownOurs.push_back(shown.Ours(SplitWords(k.ours)));
        knownReader.push_back(shown.Reader(SplitWords(k.reader)));
    }
    met->assign(known.size(), false);
    std::vector<WordMismatch> out;
    constexpr size_t kAgree = 3;     // words that must agree to find the sides again
    constexpr size_t kReach = 400;   // how far apart they may be found again
    size_t i = 0, j = 0;
    while (i < ours.size() || j < reader.size()) {
        if (i < ours.size() && j < reader.size() && shown.SameWord(ours[i], reader[j])) {
            ++i;
            ++j;
            continue;
        }
        bool skipped = false;
        for (size_t k = 0; k < known.size() && !skipped; ++k) {
            const bool oursAt = knownOurs[k].empty() || shown.SameAt(ours, i, knownOurs[k]);
            const bool readerAt = knownReader[k].empty() || shown.SameAt(reader, j, knownReader[k]);
            // A side left empty matches anywhere, for words only the other side has. With both
            // empty nothing would be skipped and the loop would not end.
            if (oursAt && readerAt && !(knownOurs[k].empty() && knownReader[k].empty())) {
                i += knownOurs[k].size();
                j += knownReader[k].size();
                (*met)[k] = true;
                skipped = true;
            }
        }
        if (skipped) continue;
        out.push_back(WordMismatch{i, j, JoinWords(ours, i, 8), JoinWords(reader, j, 8)});
        if (out.size() >= limit) break;
        // The nearest place (fewest words left out on both sides) where
        // kAgree words agree again.
        bool found = false;
        // d is the number of words left out in all, a of them from ours. For "a b c d" against "a
        // x b c d" the sides part at 1 and 1; d = 1 with a = 0 moves only the reader on, to 2,
        // where b, c and d agree.
        for (size_t d = 1; d <= 2 * kReach && !found; ++d) {
            for (size_t a = 0; a <= d && !found; ++a) {
                const size_t ni = i + a, nj = j + (d - a);
                if (ni > ours.size() || nj > reader.size()) continue;
                bool agree = true;
                for (size_t t = 0; t < kAgree && agree; ++t) {
                    agree = ni + t < ours.size() && nj + t < reader.size() && shown.SameWord(ours[ni + t], reader[nj + t]);
                }
                // With fewer than three words left nothing can agree, so reaching both ends counts
                // as well; differences in that tail share one mismatch.
                if (agree || (ni == ours.size() && nj == reader.size())) {
                    i = ni;
                    j = nj;
                    found = true;
                }
            }
        }
        // Without a meeting place the rest is left uncompared, with this mismatch as the last.
        if (!found) break;
    }
    return out;
}

}  // namespace qptest
