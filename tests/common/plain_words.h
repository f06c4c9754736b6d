// Brings our plain-text view and the independent reader's text to one form:
// words in order, the reader's note texts apart from its body, and one rule
// for the characters the host cannot show.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qptest {

using Word = std::u32string;
using Words = std::vector<Word>;

std::u32string DecodeUtf8(const std::string& text);  // a bad sequence gives U+FFFD
std::string EncodeUtf8(const std::u32string& text);
// Words separated by blanks: space, tab, line ends, form feed, no-break space.
Words SplitWords(const std::string& text);
std::string JoinWords(const Words& words, size_t from, size_t count);

// The reader's text as paragraphs (lines up to an empty line). A paragraph
// that begins with "[n]" may be the text of note n (the reader prints notes
// so; a body paragraph may begin so as well); in the others the reference
// mark "[n]" right after a character is dropped.
struct ReaderParagraph {
    std::string text;
    bool note = false;  // begins with "[n]"
    std::string noteText;  // the text after "[n]"
};
std::vector<ReaderParagraph> SplitReaderText(const std::string& text);

// The characters the host shows as they are: those of the host's code page
// (`pageTable`), and those of a format's symbol sets (`symbolTables`,
// shown through their symbol typefaces, where the set's character n has
// the typeface code n + `firstSymbolCode`). Read from the code-set tables
// of `appDir`.
class ShownCharacters {
public:
    ShownCharacters(const std::string& appDir, const std::string& pageTable,
                    const std::vector<std::string>& symbolTables, char32_t firstSymbolCode);
    bool Loaded() const { return loaded_; }
    bool Shown(char32_t c) const { return c < 0x80 || shown_.count(c) != 0; }
    // Our words and the reader's in one form. Where we cannot show a
    // character we write '_'; the reader writes a blank for one it does not
    // know and gives some as a combining mark before the letter. So our '_'
    // and the reader's characters we cannot show (a mark with its letter
    // counting as one) are cut off the ends of each word, with '_' itself on
    // both sides, and a word left empty is dropped.
    Words Ours(const Words& words) const;
    Words Reader(const Words& words) const;
    // Our word shows the reader's (both in the form above): the same
    // characters, where our '_' may stand for one that we cannot show.
    bool SameWord(const Word& ours, const Word& reader) const;
    // Our file, read back, may hold a symbol typeface's code (the symbol
    // set's character number + firstSymbolCode) where the original has that character: the
    // export writes text in those typefaces as it stands. Off by default;
    // `Used` tells whether such a code was taken since.
    void AcceptTypefaceCodes(bool accept) { acceptCodes_ = accept; }
    bool TypefaceCodesUsed() const { return codesUsed_; }
    // The first place from `from` where `part` follows in `words`, or npos.
    size_t Find(const Words& words, const Words& part, size_t from = 0) const;
    bool SameAt(const Words& words, size_t at, const Words& part) const;

private:
    std::set<char32_t> shown_;
    std::set<std::pair<char32_t, char32_t>> codes_;  // (character, code)
    bool loaded_ = false;
    bool acceptCodes_ = false;
    mutable bool codesUsed_ = false;
};

// One difference of word sequences: where, and a few words of each side.
struct WordMismatch {
    size_t ours, reader;
    std::string oursWords, readerWords;
};

// A known difference: at some place our words `ours` stand where the
// reader has `reader` (either may be empty).
struct KnownWords {
    const char* ours;
    const char* reader;
    const char* why;
};

// Compares word by word, skipping the known differences (and recording
// which were met in `met`); after a mismatch, finds the two sides again by
// the next run of agreeing words. At most `limit` mismatches are reported.
std::vector<WordMismatch> CompareWords(const Words& ours, const Words& reader,
                                       const std::vector<KnownWords>& known,
                                       const ShownCharacters& shown, std::vector<bool>* met,
                                       size_t limit = 20);

}  // namespace qptest
