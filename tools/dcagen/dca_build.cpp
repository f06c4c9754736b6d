/*
 * Builds a DCA document as one growing byte string, with notes that record the offset of each
 * piece. Unit and the Nested builders prepare bodies whose notes count from their own start, and
 * Doc::Field adds the five-byte introducer and shifts those notes to offsets in the run. For DW,
 * Doc::Record marks cut offsets in the same run, so the fields themselves stay contiguous.
 * Doc::File returns the run as it is for RFT. For DW it passes the cut pieces through one DwBlocks
 * object in the order Header, Record, Finish, then writes the first index part into block 0.
 */
#include "tools/dcagen/dca_build.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace dcagen {

namespace {

std::string Hex(const std::string& bytes, size_t from, size_t count) {
    std::string out;
    char b[4];
    for (size_t i = from; i < from + count && i < bytes.size(); ++i) {
        // Without the unsigned cast a byte such as E1 could be sign-extended and print as more
        // than two digits.
        std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(bytes[i]));
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

std::string Byte1(uint8_t b) { return std::string(1, static_cast<char>(b)); }

// The packed decimal kind of a record that begins with a number field.
std::string PackedKind(const std::string& digits) {
    std::string kind;
    // The low half of an EBCDIC digit is its value, so number 100 (F0 F0 F0 F1 F0 F0) packs to 00
    // 01 00.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        kind += Byte1(static_cast<uint8_t>((digits[i] & 0x0F) << 4 | (digits[i + 1] & 0x0F)));
    }
    return kind;
}

// Classifies a record by its opening DW fields for the index entry: end prefix FF FF FF, number
// field its packed number, a prefix followed by E2 05 zeros, the rest AA AA AA. The explicit
// lengths matter because the patterns contain zero bytes.
std::string RecordKind(const std::string& r) {
    if (r.compare(0, 5, "\x00\x05\xE1\x01\x02", 5) == 0) return "\xFF\xFF\xFF";
    if (r.compare(0, 5, "\x00\x0B\xE1\x01\x03", 5) == 0) return PackedKind(r.substr(5, 6));
    if (r.size() >= 10 && r.compare(0, 4, "\x00\x05\xE1\x01", 4) == 0 && r.compare(7, 3, "\xE2\x05\x00", 3) == 0) {
        return std::string(3, '\0');
    }
    return "\xAA\xAA\xAA";
}

// Overwrites in place; the block keeps its size as long as the bytes end within it.
void Put(std::string& block, size_t at, const std::string& bytes) { block.replace(at, bytes.size(), bytes); }

}  // namespace

std::string Be16(uint16_t v) { return Byte1(static_cast<uint8_t>(v >> 8)) + Byte1(static_cast<uint8_t>(v)); }

// EBCDIC letters lie in three separate runs per case, so each run has its own base: "Az1" gives C1
// A9 F1. Here e == 0 means "not found", so no entry of kOthers may map to 0.
std::string Ebcdic(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) {
        uint8_t e = 0;
        if (c >= 'a' && c <= 'i') e = static_cast<uint8_t>(0x81 + (c - 'a'));
        else if (c >= 'j' && c <= 'r') e = static_cast<uint8_t>(0x91 + (c - 'j'));
        else if (c >= 's' && c <= 'z') e = static_cast<uint8_t>(0xA2 + (c - 's'));
        else if (c >= 'A' && c <= 'I') e = static_cast<uint8_t>(0xC1 + (c - 'A'));
        else if (c >= 'J' && c <= 'R') e = static_cast<uint8_t>(0xD1 + (c - 'J'));
        else if (c >= 'S' && c <= 'Z') e = static_cast<uint8_t>(0xE2 + (c - 'S'));
        else if (c >= '0' && c <= '9') e = static_cast<uint8_t>(0xF0 + (c - '0'));
        else {
            static const struct { char c; uint8_t e; } kOthers[] = {
                {' ', 0x40}, {'.', 0x4B}, {'(', 0x4D}, {'+', 0x4E}, {')', 0x5D}, {';', 0x5E}, {'-', 0x60},
                {'/', 0x61}, {',', 0x6B}, {'%', 0x6C}, {'?', 0x6F}, {':', 0x7A}, {'\'', 0x7D}, {'=', 0x7E}};
            for (const auto& o : kOthers) {
                if (o.c == c) e = o.e;
            }
        }
        if (e == 0) {
            std::fprintf(stderr, "dcagen: '%c' is not a character all EBCDIC pages share\n", c);
            std::abort();
        }
        out += Byte1(e);
    }
    return out;
}

std::string Digits(uint32_t n) {
    std::string out(6, static_cast<char>(0xF0));
    // Fills from the right and stops once n is used up, leaving F0 in front: 100 gives F0 F0 F0 F1
    // F0 F0.
    for (size_t i = 6; i-- > 0 && n != 0; n /= 10) out[i] = static_cast<char>(0xF0 + n % 10);
    return out;
}

std::string NumberTail(uint32_t n, bool dotted) {
    const std::string d = Digits(n);
    // The first byte counts itself and the function byte: 2 + 6 digits = 8, and likewise 6 and 10
    // in the forms below.
    if (!dotted) return "\x08\x04" + d;
    // DW from 900,000: the short form (the first four digits) when the last
    // two are zero, else ten bytes with dots before the last run of digits.
    const char zero = static_cast<char>(0xF0), dot = 0x4B;
    if (d[4] == zero && d[5] == zero) return "\x06\x04" + d.substr(0, 4);
    // From the end: digits up to the last zero before them, a dot, that
    // zero, a dot.
    std::string out = "\x0A\x04" + d + std::string(2, zero);
    // For 900012 the loop copies 2 and 1 to the end and stops at the zero before them, which gives
    // the digits 900.0.12. The last digit is copied even if it is zero. The bound i > 1 keeps both
    // dots clear of the two leading bytes: 999999 has no zero to stop at and becomes 9.9.9999.
    size_t i = 5, t = 9;
    do {
        out[t--] = d[i--];
    } while (i > 1 && d[i] != zero);
    out[t] = dot;
    out[t - 1] = d[i];
    out[t - 2] = dot;
    return out;
}

Unit& Unit::Text(const std::string& ascii) { return Bytes(Ebcdic(ascii), "text \"" + ascii + "\""); }

Unit& Unit::Bytes(const std::string& bytes, const std::string& what) {
    // The offset has to be taken before the bytes are appended, as it marks where the piece
    // starts.
    notes_.push_back(Note{body_.size(), what});
    body_ += bytes;
    return *this;
}

Unit& Unit::Byte(uint8_t b, const std::string& what) { return Bytes(Byte1(b), what); }

Unit& Unit::Control(uint8_t cls, uint8_t function, const std::string& params, const std::string& what) {
    // The length is a single byte, so params can hold at most 253 bytes.
    return Bytes("\x2B" + Byte1(cls) + Byte1(static_cast<uint8_t>(params.size() + 2)) + Byte1(function) + params,
                 what);
}

// The values are positional, so their order and widths must stay as they are. RFT has two leading
// bytes and one middle byte more than DW: 30 bytes against 27. An fgid from 4352 on changes the
// typestyle to 3 and appends two more bytes.
std::string ParagraphParams(Dialect d, uint16_t fgid, uint16_t width, uint16_t left, uint16_t right) {
    const bool rft = d == Dialect::kRft;
    std::string p = rft ? std::string(2, '\0') : std::string();
    p += Be16(fgid) + Be16(width) + Byte1(fgid >= 4352 ? 3 : 1);  // typestyle
    p += Be16(337) + Be16(256);                                 // CGCS, CPGID
    p += Be16(left) + Be16(right) + Be16(240);                  // margins, line density
    p += Byte1(1) + Byte1(0) + Byte1(0) + Byte1(0);             // spacing, adjust, reserved, hyphenation zone
    if (rft) p += Byte1(0);
    p += Byte1(0) + Byte1(0) + Byte1(0) + Byte1(0) + Byte1(0);  // justification %, mode, numbering, reserved, direction
    p += Be16(8) + Byte1(0);                                    // colour, automatic hyphenation
    if (fgid >= 4352) p += Be16(240);
    return p;
}

std::string TabParams(Dialect d, const std::vector<Stop>& stops) {
    std::string p = Byte1(d == Dialect::kRft ? 1 : 0);  // measure
    for (const Stop& s : stops) p += Byte1(s.type) + Be16(s.value);
    return p;
}

Nested PageImage(Dialect d, uint16_t width, uint16_t length, uint16_t first, uint16_t last) {
    std::string b = d == Dialect::kRft ? std::string(4, '\0') : std::string();
    b += Be16(width) + Be16(length) + Be16(first) + Be16(first) + Be16(last);
    return Nested{0xE5, 0x07, b, "page image parameters", {}};
}

Nested Paragraph(Dialect d, uint16_t fgid, uint16_t width, uint16_t left, uint16_t right) {
    return Nested{0xE6, 0x01, ParagraphParams(d, fgid, width, left, right), "paragraph parameters", {}};
}

Nested TabPositions(Dialect d, const std::vector<Stop>& stops, bool second) {
    // RFT puts a zero before the measure byte, while DW drops the measure altogether: three stops
    // take 11 bytes in RFT and 9 in DW.
    std::string b = d == Dialect::kRft ? std::string(1, '\0') + TabParams(d, stops) : TabParams(d, stops).substr(1);
    return Nested{0xE6, static_cast<uint8_t>(second ? 0x04 : 0x02), b,
                  "tab positions, " + std::to_string(stops.size()) + " stops", {}};
}

Nested MarginText(uint8_t type, const Unit& text, const std::string& what) {
    // The notes still count from the start of the text; Doc::Field shifts them when the field is
    // written.
    return Nested{0xE8, type, text.body(), what, text.notes()};
}

void Doc::Field(uint8_t cls, uint8_t type, uint8_t format, const std::string& body, const std::string& what,
                const std::vector<Note>& bodyNotes) {
    const size_t at = run_.size();
    // The length includes the introducer, so an empty field has length 5 and a body may have at
    // most 65530 bytes.
    run_ += Be16(static_cast<uint16_t>(body.size() + 5)) + Byte1(cls) + Byte1(type) + Byte1(format);
    notes_.push_back(Note{at, what});
    // The two leading spaces are more than indentation: Listing uses them to tell an inner piece
    // from a field's own line.
    for (const Note& n : bodyNotes) notes_.push_back(Note{at + 5 + n.at, "  " + n.what});
    run_ += body;
}

void Doc::BeginPrefix() {
    // RFT tells the prefixes apart by type, DW by the format byte under type 01. RecordKind
    // matches the DW bytes, so the two must change together.
    if (dialect_ == Dialect::kRft) Field(0xE1, 0x03, 0x00, "", "begin prefix");
    else Field(0xE1, 0x01, 0x01, "", "begin prefix");
}

void Doc::EndPrefix() {
    // The cut must come before the field, since RecordKind recognises an end prefix only at the
    // start of a record.
    Record();
    if (dialect_ == Dialect::kRft) Field(0xE1, 0x06, 0x00, "", "end prefix");
    else Field(0xE1, 0x01, 0x02, "", "end prefix");
}

void Doc::SegmentPrefix() { Field(0xE1, 0x01, 0x00, "", "segment prefix"); }

void Doc::NumberField(uint32_t n) {
    // Starts a new record for the same reason as in EndPrefix. The six digits make the field 11
    // bytes long, the 00 0B that RecordKind looks for.
    Record();
    if (dialect_ == Dialect::kRft) Field(0xE1, 0x04, 0x00, Digits(n), "number field " + std::to_string(n));
    else Field(0xE1, 0x01, 0x03, Digits(n), "number field " + std::to_string(n));
}

void Doc::E205(uint8_t dwFlags) {
    std::string b = Be16(337) + Be16(256);
    // The RFT form ignores dwFlags and has 15 zero bytes in its place.
    if (dialect_ == Dialect::kRft) b += std::string(14, '\0') + Byte1(0);
    else b += Byte1(dwFlags);
    b += "\xF0\xF1";  // version 1
    Field(0xE2, 0x05, 0x00, b, "E2 05: CGCSGID 337/256, version 01");
}

void Doc::Master(uint8_t type, const std::vector<Nested>& nested) {
    // A format unit stays in the current record and gets no prefix.
    if (type != 0x04) {
        Record();
        if (dialect_ == Dialect::kRft) BeginPrefix();
        else SegmentPrefix();
    }
    // Taken after the prefix, so that the length patched in below covers only the master and its
    // nested fields.
    const size_t at = run_.size();
    const char* name = type == 0x01 ? "primary master format" : type == 0x02 ? "alternate master format" : "format unit";
    Field(0xE2, type, 0x00, "", name);
    for (const Nested& n : nested) Field(n.cls, n.type, 0x00, n.body, "  " + n.what, n.notes);
    // The master was written with length 5, and its real length is known only now. A DW master
    // holding just a page image is 5 + (5 + 10) = 20 bytes, 00 14. Replacing two bytes by two
    // leaves all note offsets valid.
    const uint16_t length = static_cast<uint16_t>(run_.size() - at);
    run_.replace(at, 2, Be16(length));
}

void Doc::TextUnit(const Unit& unit) { Field(0xE8, 0x07, 0x00, unit.body(), "text unit", unit.notes()); }

void Doc::Comment(const std::string& ascii) {
    const std::string text = Ebcdic(ascii);
    // Each of the two triplets starts with a length that counts itself and its type byte, so the
    // text can have at most 253 characters.
    Field(0xE9, 0x07, 0x00,
          "\x06\x01" + Be16(337) + Be16(256) + Byte1(static_cast<uint8_t>(text.size() + 2)) + "\x02" + text,
          "document comment \"" + ascii + "\"");
}

void Doc::Open() {
    BeginPrefix();
    E205();
    // The DW stops are the same places as the RFT ones in columns of 144 twips, counted from 1:
    // 2880 / 144 + 1 = 21. Master cuts first, so in DW the begin prefix and E2 05 form the first
    // record, the one RecordKind gives zeros.
    Master(0x01, {PageImage(dialect_, 12240, 15840, 1440, 14400), Paragraph(dialect_, 11, 144, 1440, 10800),
                  TabPositions(dialect_, dialect_ == Dialect::kRft
                                             ? std::vector<Stop>{{0, 2880}, {0, 4320}, {0, 5760}}
                                             : std::vector<Stop>{{0, 21}, {0, 31}, {0, 41}})});
    NumberField(100);
}

void Doc::Record() {
    // A cut at offset 0 or a second one at the same offset is ignored, so callers may call this
    // freely without creating empty records.
    if (dialect_ == Dialect::kDw && !run_.empty() && (cuts_.empty() || cuts_.back() != run_.size())) {
        cuts_.push_back(run_.size());
    }
}

std::string DwBlocks::Header(const std::string& comment) const {
    std::string block0(512, '\0');
    // The length is given because the literal contains zero bytes, at which the string would
    // otherwise end. The same holds for the other long literals below.
    Put(block0, 0, std::string("\x80\x00\x00\x09\x20\x00\x4F\x7B\x4A\x5D\x18\x00\x14\x60\x00\x00\x80", 17));
    block0[21] = 0x01;
    block0[23] = 0x06;
    block0[25] = 0x01;
    block0[27] = 0x14;
    Put(block0, 32, "\x30\xA0");
    std::string place = Ebcdic(comment.substr(0, 44));
    // Pads with the EBCDIC space. The 44 bytes from 35 end at byte 78, right before the index at
    // kIndexAt.
    place.resize(44, 0x40);
    Put(block0, 35, place);  // the comment place
    std::string block1(512, '\0');
    Put(block1, 0, std::string("\x80\x01\x00\x28\x40\x01\xFF\xFF\x00\xD6\xC2\xF0\xF0\xF0\xF0\xF0\xF0\x08\xD6\xC2"
                               "\xF0\xF0\xF0\xF0\xF0\xF0\xFF\x00\x00\x00\x01\x00\x00\x02\x1C\x00\x02\x00\x02\x1C",
                               40));
    std::string block2(512, '\0');
    Put(block2, 0, std::string("\x00\x02\x00\x09\x20\x01\x4F\x7B\x4A\x5D\xFF\x00\x76\x60\x01", 15));
    Put(block2, 33, std::string(44, 0x40));
    Put(block2, 82, "\x30\xA0\x01");
    Put(block2, 130, "\x07\xB0\x01\xFF\xFF");
    std::string block3(512, '\0');
    Put(block3, 0, std::string("\x00\x03\x00\x1C\xD0\x00\xD6\xC2\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF1\xF0\xF0"
                               "\x00\x00\x03\x00\x12\x02",
                               26));
    return block0 + block1 + block2 + block3;
}

std::string DwBlocks::Record(const std::string& r) {
    // Rounds up: 510 bytes need one block, 511 need two. An empty record still takes one block.
    const size_t count = r.empty() ? 1 : (r.size() + 509) / 510;
    // Checked before anything changes, so a refused record leaves no index entry and uses no block
    // number.
    if (r.size() > 0xFFFF || next_ + count > 0xFFFF) return std::string();
    // An entry is seven bytes: first block, length, kind. It must be built before the loop
    // advances next_. The length tells where the record ends within its zero-padded last block.
    entries_ += Be16(static_cast<uint16_t>(next_)) + Be16(static_cast<uint16_t>(r.size())) + RecordKind(r);
    std::string out;
    for (size_t b = 0; b < count; ++b) {
        std::string block = Be16(static_cast<uint16_t>(next_++)) + r.substr(510 * b, 510);
        block.resize(512, '\0');
        out += block;
    }
    return out;
}

std::string DwBlocks::Finish(std::string* firstPart) const {
    // 60 entries in block 0, 71 in each further block after the records.
    const size_t total = records();
    std::string last = "\xFF\xFF\xFF";
    std::string more;
    // A copy, as this method is const: the further index blocks take the numbers after the last
    // record block.
    uint32_t next = next_;
    size_t done = 0;
    for (size_t part = 0; part == 0 || done < total; ++part) {
        const size_t n = std::min(total - done, part == 0 ? size_t{60} : size_t{71});
        for (size_t k = done; k < done + n; ++k) {
            const std::string kind = entries_.substr(7 * k + 4, 3);
            // The last kind other than AA AA AA carries over from part to part, so a part with
            // only such entries repeats the earlier one.
            if (kind != "\xAA\xAA\xAA") last = kind;
        }
        const bool final = done + n == total;
        // Part 0 links to the first further block, whose number is next; a further block is itself
        // numbered next, so it links to next + 1. FFFF ends the chain. With 100 records and next_
        // at 200, block 0 holds 60 entries and links to 200, which holds 40 and links to FFFF.
        const uint16_t link = final ? 0xFFFF : static_cast<uint16_t>(next + (part == 0 ? 0 : 1));
        // Ten bytes precede the entries. A full first part is 430 bytes and ends before byte 509
        // of block 0; a full further block is 2 + 10 + 497 = 509 bytes.
        const std::string p = Be16(static_cast<uint16_t>(7 * n + 10)) + std::string("\x40\x00", 2) + Be16(link) +
                              Byte1(static_cast<uint8_t>(n)) + last + entries_.substr(7 * done, 7 * n);
        if (part == 0) {
            *firstPart = p;
        } else {
            std::string block = Be16(static_cast<uint16_t>(0x8000 | next)) + p;
            block.resize(512, '\0');
            more += block;
            ++next;
        }
        done += n;
    }
    return more;
}

std::vector<std::string> Doc::Records() const {
    std::vector<std::string> records;
    size_t from = 0;
    std::vector<size_t> ends = dialect_ == Dialect::kDw ? cuts_ : std::vector<size_t>();
    ends.push_back(run_.size());
    for (const size_t end : ends) {
        // Skips the empty piece left when the run ends exactly at a cut, or when nothing was
        // written.
        if (end > from) records.push_back(run_.substr(from, end - from));
        from = end;
    }
    return records;
}

std::string Doc::File() const {
    if (dialect_ == Dialect::kRft) return run_;
    DwBlocks blocks;
    // The header must come first: DwBlocks numbers records from 4, after these four blocks.
    std::string file = blocks.Header(headerComment_);
    for (const std::string& r : Records()) file += blocks.Record(r);
    std::string first;
    file += blocks.Finish(&first);
    // Finish can fill this part only once all records are numbered, so it overwrites zeros already
    // in block 0 and shifts nothing.
    Put(file, DwBlocks::kIndexAt, first);
    return file;
}

std::string Doc::Listing() const {
    std::string out;
    for (size_t i = 0; i < notes_.size(); ++i) {
        // A piece reaches to the next note, which relies on the notes being in ascending offset
        // order, as Field appends them.
        const size_t end = i + 1 < notes_.size() ? notes_[i + 1].at : run_.size();
        const size_t at = notes_[i].at;
        const bool field = notes_[i].what.compare(0, 2, "  ") != 0;
        // A field's own line shows its introducer; a piece inside shows its bytes.
        const size_t count = field ? std::min<size_t>(5, end - at) : std::min<size_t>(end - at, 16);
        char head[16];
        std::snprintf(head, sizeof head, "%6zu  ", at);
        out += head + Hex(run_, at, count) + (end - at > count && !field ? " ..." : "") + "  " + notes_[i].what + "\n";
    }
    if (dialect_ == Dialect::kDw) {
        out += "records start at";
        out += " 0";
        for (const size_t c : cuts_) out += " " + std::to_string(c);
        out += " of the run above; blocks 0-3 are the header, records from block 4, the index in block 0 from "
               "byte 79\n";
        if (!headerComment_.empty()) out += "block 0 bytes 35-78: the comment \"" + headerComment_ + "\", blank after it\n";
    }
    return out;
}

}  // namespace dcagen
