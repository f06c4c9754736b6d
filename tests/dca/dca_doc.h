// Hand-built DCA documents of the RFT dialect, written field by field from
// the layouts of the format: the introducer (length, class, type, format),
// the master format's nested groups and the text-unit controls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace dcadoc {

struct Bytes {
    std::string b;
    Bytes& u8(unsigned v) {
        b.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes& raw(const std::string& s) {
        b += s;
        return *this;
    }
    Bytes& raw(std::initializer_list<unsigned> list) {
        for (unsigned v : list) u8(v);
        return *this;
    }
    size_t size() const { return b.size(); }
};

// Text in code page 037: letters, digits, space, period and comma.
inline std::string Ebcdic(const std::string& text) {
    std::string out;
    for (char c : text) {
        unsigned e = 0x6F;  // '?'
        if (c >= 'a' && c <= 'i') e = 0x81 + (c - 'a');
        else if (c >= 'j' && c <= 'r') e = 0x91 + (c - 'j');
        else if (c >= 's' && c <= 'z') e = 0xA2 + (c - 's');
        else if (c >= 'A' && c <= 'I') e = 0xC1 + (c - 'A');
        else if (c >= 'J' && c <= 'R') e = 0xD1 + (c - 'J');
        else if (c >= 'S' && c <= 'Z') e = 0xE2 + (c - 'S');
        else if (c >= '0' && c <= '9') e = 0xF0 + (c - '0');
        else if (c == ' ') e = 0x40;
        else if (c == '.') e = 0x4B;
        else if (c == ',') e = 0x6B;
        out.push_back(static_cast<char>(e));
    }
    return out;
}

// A structured field: two length bytes (the whole field), class, type,
// format, body.
inline std::string Field(unsigned cls, unsigned type, const std::string& body, unsigned format = 0) {
    return Bytes().u16(static_cast<unsigned>(body.size() + 5)).u8(cls).u8(type).u8(format).raw(body).b;
}

// A multi-byte control: X'2B', class, length (itself, the function and the
// parameters), function, parameters.
inline std::string Control(unsigned cls, unsigned function, const std::string& params = "") {
    return Bytes().u8(0x2B).u8(cls).u8(static_cast<unsigned>(params.size() + 2)).u8(function).raw(params).b;
}

struct ParaValues {
    unsigned fgid = 11, width = 144, attribute = 1;
    unsigned cgcs = 697, cpgid = 37;
    unsigned left = 1440, right = 10800, density = 240, spacing = 2, adjust = 1;
    unsigned percentage = 100, mode = 1, colour = 8;
};

// The 30 parameter bytes of an RFT Para group.
inline std::string ParaParams(const ParaValues& p) {
    Bytes b;
    b.u16(0).u16(p.fgid).u16(p.width).u8(p.attribute).u16(p.cgcs).u16(p.cpgid);
    b.u16(p.left).u16(p.right).u16(p.density).u8(p.spacing).u8(p.adjust).u8(0).u8(6).u8(0);
    b.u8(p.percentage).u8(p.mode).u8(4).u8(0).u8(0).u16(p.colour).u8(1);
    return b.b;
}

struct Stop {
    unsigned type, position;
};

// RFT tab positions: a reserved byte, the measure (1: twips), the stops.
inline std::string TabParams(std::initializer_list<Stop> stops, bool field) {
    Bytes b;
    if (field) b.u8(0);
    b.u8(1);
    for (const Stop& s : stops) b.u8(s.type).u16(s.position);
    return b.b;
}

// A whole RFT document: begin prefix, E2 05, a PMF of the given groups,
// the first number field, the text units, the end prefix.
inline std::string Document(const std::string& pmfGroups, std::initializer_list<std::string> units,
                            const std::string& beforeEnd = "") {
    std::string d = Field(0xE1, 0x03, "");
    d += Field(0xE2, 0x05, Bytes().u16(697).u16(37).b);
    d += Field(0xE2, 0x01, pmfGroups);
    d += Field(0xE1, 0x04, Ebcdic("000100"));
    for (const std::string& u : units) d += Field(0xE8, 0x07, u);
    d += beforeEnd;
    d += Field(0xE1, 0x06, "");
    return d;
}

inline std::string Pmf(const ParaValues& p = ParaValues(), std::initializer_list<Stop> stops = {}) {
    std::string g = Field(0xE6, 0x01, ParaParams(p));
    if (stops.size()) g += Field(0xE6, 0x02, TabParams(stops, true));
    return g;
}

}  // namespace dcadoc
