/*
 * Checks the structure of a DCA file and gathers what it finds as faults with offsets, rather than
 * stopping with an error. The head bytes pick the dialect: RFT bytes are walked as they stand,
 * while a DW file is first put together from its 512-byte blocks, by way of its index, into one
 * run of records. The same Walker then goes over either one twice, first for the fields and the
 * controls inside them, then for the order of the top-level fields. The block stage must end
 * without a fault before the DW run is walked.
 */
#include "tools/dcagen/dca_walk.h"

#include <cstdint>
#include <set>

namespace dcagen {

namespace {

uint8_t At(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }
// Big-endian: bytes 00 0B give 11. Neither reader checks its bounds, so the caller must have made
// sure that i + 1 lies inside the data.
uint16_t Word(const std::string& s, size_t i) { return static_cast<uint16_t>(At(s, i) << 8 | At(s, i + 1)); }

// Both heads hold zero bytes, so they can't be treated as C strings; the length, 5 here and 11 for
// DW, is passed along with them.
const char kRftHead[] = "\x00\x05\xE1\x03\x00";
const char kDwHead[] = "\x80\x00\x00\x09\x20\x00\x4F\x7B\x4A\x5D\x18";

bool Starts(const std::string& s, const char* head, size_t n) { return s.size() >= n && s.compare(0, n, head, n) == 0; }

// The single-byte controls a text unit may hold.
bool SingleControl(uint8_t b) {
    // X'2B' is absent because Controls takes it as the start of a multi-byte control before asking
    // here.
    static const uint8_t kKnown[] = {0x00, 0x05, 0x06, 0x09, 0x0C, 0x0D, 0x15, 0x16, 0x1A, 0x23,
                                     0x25, 0x2F, 0x33, 0x36, 0x38, 0x39, 0x3A, 0x3F, 0x41};
    for (const uint8_t k : kKnown) {
        if (b == k) return true;
    }
    return false;
}

// Holds a reference to the data and a borrowed report pointer, so both must outlive the walker.
class Walker {
public:
    Walker(const std::string& data, bool dw, WalkReport* report) : data_(data), dw_(dw), report_(report) {}

    void Fault(size_t at, const std::string& what) { report_->faults.push_back(WalkFault{at, what}); }

    // The fields of data_[from, to): lengths, classes, and the text units'
    // controls; masters' nested fields within their master.
    void Fields(size_t from, size_t to, bool nested) {
        size_t at = from;
        while (at < to) {
            // Five bytes are the length word, class, type and format; fewer can't be read as an
            // introducer.
            if (to - at < 5) {
                Fault(at, "introducer cut by the end of " + std::string(nested ? "its master" : "the data"));
                return;
            }
            const uint16_t length = Word(data_, at);
            const uint8_t cls = At(data_, at + 2), type = At(data_, at + 3), format = At(data_, at + 4);
            // The length counts the introducer itself, so 5 is an empty field. Going on with less
            // would misread the next field, and 0 would never advance.
            if (length < 5) {
                Fault(at, "field length " + std::to_string(length) + " below 5");
                return;
            }
            if (at + length > to) {
                Fault(at, "field of " + std::to_string(length) + " bytes runs past " +
                              (nested ? "its master" : "the data"));
                return;
            }
            if (cls < 0xE1 || cls > 0xE9) {
                Fault(at, "class byte outside E1..E9");
                return;
            }
            // Fields nested in a master count too, since they come through this same loop.
            ++report_->fields;
            Field(at, length, cls, type, format, nested);
            at += length;
        }
    }

    // The top-level order: begin prefix, E2 05, ..., a number field before
    // the first text unit, an end prefix.
    void Order(size_t from, size_t to) {
        std::vector<size_t> tops;
        // Stops quietly at a bad length, because Fields has already reported it; the order is then
        // judged on the fields before that point.
        for (size_t at = from; at + 5 <= to;) {
            const uint16_t length = Word(data_, at);
            if (length < 5 || at + length > to) break;
            tops.push_back(at);
            at += length;
        }
        // Reached when a DW index has no entries or just empty records: the run is empty and
        // Fields finds nothing to fault.
        if (tops.empty()) {
            Fault(from, "no structured field");
            return;
        }
        if (!IsBeginPrefix(tops[0])) Fault(tops[0], "the first field is not a begin prefix");
        if (tops.size() < 2 || !(At(data_, tops[1] + 2) == 0xE2 && At(data_, tops[1] + 3) == 0x05)) {
            Fault(tops.size() < 2 ? tops[0] : tops[1], "the begin prefix is not followed by E2 05");
        }
        // Fields after the end prefix are passed over by a reader (a real
        // document may end in a text unit after it).
        bool numbered = false, ended = false;
        for (const size_t at : tops) {
            if (ended) break;
            if (IsNumberField(at)) numbered = true;
            if (IsEndPrefix(at)) ended = true;
            if (At(data_, at + 2) == 0xE8 && At(data_, at + 3) == 0x07 && !numbered) {
                Fault(at, "a text unit before the first number field");
                numbered = true;  // reported once
            }
        }
        if (!ended) Fault(to, "no end prefix");
    }

private:
    bool IsBeginPrefix(size_t at) const {
        // DW tells its begin, end and number fields apart by the format byte under one type; RFT
        // does so by the type, with any format, which is what -1 means to Is.
        return dw_ ? Is(at, 0xE1, 0x01, 0x01) : Is(at, 0xE1, 0x03, -1);
    }
    bool IsEndPrefix(size_t at) const { return dw_ ? Is(at, 0xE1, 0x01, 0x02) : Is(at, 0xE1, 0x06, -1); }
    bool IsNumberField(size_t at) const { return dw_ ? Is(at, 0xE1, 0x01, 0x03) : Is(at, 0xE1, 0x04, -1); }
    bool Is(size_t at, uint8_t cls, uint8_t type, int format) const {
        return At(data_, at + 2) == cls && At(data_, at + 3) == type && (format < 0 || At(data_, at + 4) == format);
    }

    void Field(size_t at, uint16_t length, uint8_t cls, uint8_t type, uint8_t format, bool nested) {
        const size_t body = at + 5, end = at + length;
        if (cls == 0xE1 && (dw_ ? type == 0x01 && format <= 0x03 : (type == 0x03 || type == 0x06 || type == 0x04))) {
            const bool number = dw_ ? format == 0x03 : type == 0x04;
            if (number) {
                // Five introducer bytes and six digits make 11.
                if (length != 11) {
                    Fault(at, "number field of " + std::to_string(length) + " bytes, not 11");
                } else {
                    for (size_t i = body; i < end; ++i) {
                        if (At(data_, i) < 0xF0 || At(data_, i) > 0xF9) {
                            Fault(i, "number field digit outside F0..F9");
                            break;
                        }
                    }
                }
            } else if (length != 5) {
                Fault(at, "prefix field of " + std::to_string(length) + " bytes, not 5");
            }
            if (nested) Fault(at, "a prefix or number field inside a master");
            return;
        }
        // Other E2 types, E2 05 among them, fall through, and nothing in their body is checked.
        if (cls == 0xE2 && (type == 0x01 || type == 0x02 || type == 0x04 || type == 0x03)) {
            // Returning here keeps the recursion between Field and Fields to one level, whatever
            // the data holds.
            if (nested) {
                Fault(at, "a master inside a master");
                return;
            }
            Fields(body, end, true);
            return;
        }
        if (cls == 0xE8 && type >= 0x01 && type <= 0x07) {
            ++report_->textUnits;
            Controls(body, end);
        }
    }

    // The controls of a text unit: every multi-byte control whole inside
    // it, of a known class, with a length of at least 2; every single byte
    // below X'40' a known control.
    void Controls(size_t from, size_t to) {
        size_t i = from;
        while (i < to) {
            const uint8_t b = At(data_, i);
            if (b == 0x2B) {
                // The shortest control is four bytes: X'2B', the class, and a length of 2 that
                // counts its own byte and one more.
                if (to - i < 4) {
                    Fault(i, "control crosses the end of its text unit");
                    return;
                }
                const uint8_t cls = At(data_, i + 1), length = At(data_, i + 2);
                // The walk goes on after this fault, as the length byte still tells where the next
                // control starts.
                if (!((cls >= 0xD1 && cls <= 0xD9) || cls == 0xFE)) Fault(i, "control class outside D1..D9, FE");
                if (length < 2) {
                    Fault(i, "control length " + std::to_string(length) + " below 2");
                    return;
                }
                if (i + 2 + length > to) {
                    Fault(i, "control crosses the end of its text unit");
                    return;
                }
                // The length starts counting at its own byte: 2B D1 03 and two more bytes is 2 + 3
                // = 5 bytes in all.
                i += 2 + length;
            } else {
                if (b < 0x40 && !SingleControl(b)) Fault(i, "unknown single-byte control");
                ++i;
            }
        }
    }

    const std::string& data_;
    bool dw_;
    WalkReport* report_;
};

// The record index and the records of a DW file, in index order; faults
// go to the report. Offsets of faults are file offsets.
std::string DwRecords(const std::string& file, WalkReport* report, std::vector<size_t>* starts) {
    auto fault = [&](size_t at, const std::string& what) { report->faults.push_back(WalkFault{at, what}); };
    std::string run;
    // Also what keeps the reads of the first index part, from byte 79 on, inside the file.
    if (file.size() % 512 != 0 || file.size() < 4 * 512) {
        fault(file.size(), "not whole 512-byte blocks, or fewer than four header blocks");
        return run;
    }
    const size_t blocks = file.size() / 512;
    // Blocks already spoken for, by the header, the index or a record. It starts with the four
    // header blocks, so no index link or record can claim them unnoticed.
    std::set<size_t> used = {0, 1, 2, 3};
    struct Entry {
        uint16_t first, length;
        uint32_t kind;
        // Where the entry itself lies in the file, so that a fault about a record points at its
        // index entry.
        size_t at;
    };
    std::vector<Entry> entries;
    size_t part = 79;  // the first part: block 0 from byte 79
    bool first = true;
    for (;;) {
        // Later parts open with a two-byte block number, which the first part lacks; block 5 must
        // carry 80 05.
        const size_t head = first ? part : part + 2;
        if (!first && Word(file, part) != (0x8000 | (part / 512))) {
            fault(part, "index block does not carry its own number with bit 15");
        }
        const uint16_t length = Word(file, head);
        const uint16_t next = Word(file, head + 4);
        const uint8_t count = At(file, head + 6);
        const uint32_t lastKind = static_cast<uint32_t>(At(file, head + 7) << 16 | At(file, head + 8) << 8 |
                                                        At(file, head + 9));
        if (Word(file, head + 2) != 0x4000) fault(head + 2, "index marker is not 40 00");
        // As many 7-byte entries as fit: 79 + 10 + 7 x 60 = 509 in block 0, and 2 + 10 + 7 x 71 =
        // 509 in a later block.
        if (count > (first ? 60 : 71)) {
            fault(head + 6, "index part of " + std::to_string(count) + " entries");
            return run;
        }
        if (length != 7 * count + 10) fault(head, "index part length is not 7 x entries + 10");
        if (head + 10 + 7 * count > part - part % 512 + 512) {
            fault(head, "index part runs past its block");
            return run;
        }
        // The last kind runs across all parts so far, passing over AAAAAA entries; it stays FFFFFF
        // while no other kind has been seen.
        uint32_t last = 0xFFFFFF;
        for (const Entry& e : entries) {
            if (e.kind != 0xAAAAAA) last = e.kind;
        }
        for (size_t k = 0; k < count; ++k) {
            const size_t e = head + 10 + 7 * k;
            const uint32_t kind = static_cast<uint32_t>(At(file, e + 4) << 16 | At(file, e + 5) << 8 | At(file, e + 6));
            entries.push_back(Entry{Word(file, e), Word(file, e + 2), kind, e});
            if (kind != 0xAAAAAA) last = kind;
        }
        if (lastKind != last) fault(head + 7, "last-kind bytes are not those of the last kind so far");
        if (next == 0xFFFF) break;
        // Refusing a used block also ends the loop on an index that links back to itself.
        if (next < 4 || next >= blocks || used.count(next)) {
            fault(head + 4, "index names block " + std::to_string(next) + " (outside the file or used already)");
            return run;
        }
        used.insert(next);
        part = static_cast<size_t>(next) * 512;
        first = false;
    }
    for (const Entry& e : entries) {
        // Each block carries 510 record bytes after its number. A record of 1000 bytes takes two
        // blocks, 510 and then 490; one of length 0 takes none.
        const size_t count = (e.length + 509) / 510;
        if (e.first < 4 || e.first + count > blocks) {
            fault(e.at, "record blocks outside the file");
            return run;
        }
        starts->push_back(run.size());
        for (size_t b = 0; b < count; ++b) {
            const size_t block = e.first + b;
            if (used.count(block)) fault(e.at, "record block " + std::to_string(block) + " used twice");
            used.insert(block);
            if (Word(file, block * 512) != block) fault(block * 512, "block does not carry its own number");
            const size_t take = b + 1 < count ? 510 : e.length - 510 * b;
            run.append(file, block * 512 + 2, take);
            for (size_t i = block * 512 + 2 + take; i < block * 512 + 512; ++i) {
                if (file[i] != '\0') {
                    fault(i, "bytes after the end of a record");
                    break;
                }
            }
        }
        // The kind bytes by the record's first bytes.
        const std::string r = run.substr(starts->back());
        uint32_t kind = 0xAAAAAA;
        if (Starts(r, "\x00\x05\xE1\x01\x02", 5)) {
            kind = 0xFFFFFF;
        } else if (Starts(r, "\x00\x0B\xE1\x01\x03", 5) && r.size() >= 11) {
            kind = 0;
            // Packs the low half of each of the six digits: F0 F0 F0 F0 F1 F2 becomes 000012.
            for (size_t i = 5; i < 11; ++i) kind = kind << 4 | (At(r, i) & 0x0F);
        } else if (r.size() >= 10 && Starts(r, "\x00\x05\xE1\x01", 4)) {
            // Byte 7 is the class of the second field: five bytes of prefix, then two of length.
            if (r.compare(7, 3, "\xE2\x05\x00", 3) == 0) kind = 0;
        }
        if (kind != e.kind) fault(e.at, "index kind does not match the record's first bytes");
        ++report->records;
    }
    return run;
}

}  // namespace

WalkReport Walk(const std::string& file) {
    WalkReport report;
    // The size test must come before the compare, which throws if the string is shorter than 7
    // bytes.
    if (Starts(file, kRftHead, 5) && file.size() >= 10 && file.compare(7, 3, "\xE2\x05\x00", 3) == 0) {
        report.dialect = "RFT";
        Walker w(file, false, &report);
        w.Fields(0, file.size(), false);
        w.Order(0, file.size());
    } else if (Starts(file, kDwHead, 11)) {
        report.dialect = "DW";
        std::vector<size_t> starts;
        const std::string run = DwRecords(file, &report, &starts);
        // The run may be incomplete after a fault. Faults found from here on count their offsets
        // in the run, not in the file, so one report never mixes the two.
        if (!report.faults.empty()) return report;
        Walker w(run, true, &report);
        w.Fields(0, run.size(), false);
        w.Order(0, run.size());
        // Every record holds whole fields.
        std::set<size_t> fieldStarts;
        for (size_t at = 0; at + 5 <= run.size();) {
            const uint16_t length = Word(run, at);
            if (length < 5) break;
            fieldStarts.insert(at);
            at += length;
        }
        for (const size_t s : starts) {
            // A record of length 0 at the end starts at run.size(), where no field can start, so
            // it is passed over.
            if (s < run.size() && !fieldStarts.count(s)) {
                report.faults.push_back(WalkFault{s, "a field crosses a record boundary"});
            }
        }
    } else {
        report.faults.push_back(WalkFault{0, "neither an RFT nor a DW head"});
    }
    return report;
}

std::string Describe(const WalkReport& report) {
    if (report.Clean()) return "clean";
    std::string out;
    for (const WalkFault& f : report.faults) out += std::to_string(f.offset) + ": " + f.what + "\n";
    return out;
}

}  // namespace dcagen
