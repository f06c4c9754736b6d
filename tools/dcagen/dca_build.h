// An annotated writer of DCA documents, RFT and DW, byte by byte from the
// documented layouts: structured fields, text units with their controls,
// and for DW the header blocks, records and record index. Every piece of
// bytes carries a note of what it is, so that a fixture comes with a
// listing of its bytes. It shares nothing with the filter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dcagen {

enum class Dialect { kRft, kDw };

struct Note {
    size_t at;  // offset in the piece it belongs to
    std::string what;
};

// The bytes of a 16-bit big-endian value.
std::string Be16(uint16_t v);
// Text in the characters that code pages 037, 256 and 500 share (letters,
// digits, space and . , : ; ? ' ( ) - / + = %); any other character stops
// the program, so that a fixture never depends on one page's table.
std::string Ebcdic(const std::string& ascii);
// Six EBCDIC digits of n (at most 999,999), right-aligned, F0-filled.
std::string Digits(uint32_t n);
// A number tail of a note reference: length, function 04, digits; the
// long dotted form of DW for numbers from 900,001 on (dots X'4B').
std::string NumberTail(uint32_t n, bool dotted);

// The body of a text unit (or margin text), built control by control.
class Unit {
public:
    Unit& Text(const std::string& ascii);
    Unit& Bytes(const std::string& bytes, const std::string& what);
    Unit& Byte(uint8_t b, const std::string& what);
    // X'2B', class, LL (= params + 2), function, params.
    Unit& Control(uint8_t cls, uint8_t function, const std::string& params, const std::string& what);

    const std::string& body() const { return body_; }
    const std::vector<Note>& notes() const { return notes_; }

private:
    std::string body_;
    std::vector<Note> notes_;
};

// A field nested in a master format: its class, type and body.
struct Nested {
    uint8_t cls, type;
    std::string body;
    std::string what;
    std::vector<Note> notes;  // of the body (text of a margin text)
};

// The common groups of a master format in the dialect's form.
Nested PageImage(Dialect d, uint16_t width, uint16_t length, uint16_t first, uint16_t last);
Nested Paragraph(Dialect d, uint16_t fgid, uint16_t width, uint16_t left, uint16_t right);
struct Stop {
    uint8_t type;
    uint16_t value;  // RFT twips, DW character column
};
Nested TabPositions(Dialect d, const std::vector<Stop>& stops, bool second = false);
Nested MarginText(uint8_t type, const Unit& text, const std::string& what);
// The parameters of a Para control (2B D4 ll 05) and a TP control.
std::string ParagraphParams(Dialect d, uint16_t fgid, uint16_t width, uint16_t left, uint16_t right);
std::string TabParams(Dialect d, const std::vector<Stop>& stops);

// The block layout of a DW file, record by record, so that a long file
// can be written as it goes: the four header blocks, each record's blocks
// (a 16-bit block number, 510 bytes of the record, 00 after its end), and
// at the end the further index blocks and the first index part, which
// belongs in block 0 from byte 79. Block numbers are 16 bits: a file ends
// at block 65535.
class DwBlocks {
public:
    static constexpr size_t kIndexAt = 79;
    // Block 0 holds the comment (ASCII, written in code page 256) in its 44
    // places from byte 35, blank after it.
    std::string Header(const std::string& comment = "") const;
    // The blocks of a record; empty when the file has no room for them.
    std::string Record(const std::string& record);
    std::string Finish(std::string* firstPart) const;
    size_t records() const { return entries_.size() / 7; }

private:
    uint32_t next_ = 4;
    std::string entries_;
};

class Doc {
public:
    explicit Doc(Dialect d) : dialect_(d) {}
    Dialect dialect() const { return dialect_; }

    void Field(uint8_t cls, uint8_t type, uint8_t format, const std::string& body, const std::string& what,
               const std::vector<Note>& bodyNotes = {});
    void BeginPrefix();
    void EndPrefix();
    void SegmentPrefix();  // DW
    void NumberField(uint32_t n);
    void E205(uint8_t dwFlags = 0);
    // A master format (type 01 PMF, 02 alternate, 04 format unit) with its
    // nested fields; in RFT a begin prefix goes before a PMF or alternate,
    // in DW a segment prefix.
    void Master(uint8_t type, const std::vector<Nested>& nested);
    void TextUnit(const Unit& unit);
    void Comment(const std::string& ascii);  // E9 07 with a CGCSGID and a text triplet
    // DW: the comment in the header block (at most 44 characters).
    void HeaderComment(const std::string& ascii) { headerComment_ = ascii.substr(0, 44); }
    // The standard opening: begin prefix, E2 05, the PMF (page 12240 x
    // 15840, Courier 10, margins 1440-10800, stops every inch) and the
    // first number field (100).
    void Open();
    // DW: the record so far ends here (records hold whole fields); a
    // number field, a master and the end prefix start a record of their own.
    void Record();

    // The fields as records (RFT: one, the whole run).
    std::vector<std::string> Records() const;
    // The file: RFT the fields; DW the four header blocks, the records in
    // blocks and the index.
    std::string File() const;
    // One line per piece: "OFFSET  BYTES  what" (DW offsets in the run of
    // records, then the blocks).
    std::string Listing() const;

private:
    Dialect dialect_;
    std::string run_;
    std::vector<Note> notes_;
    std::vector<size_t> cuts_;  // DW record starts after the first
    std::string headerComment_;
};

}  // namespace dcagen
