// A CGCSGID (graphic character set and code page) and the conversion of
// characters between a DCA code page and the host set.
#pragma once

#include <cstdint>

class CStreamBuf;
class CFCharSet;

class CDCACGCSGID {
public:
    enum : int16_t { kUnicode = -9 };
    CDCACGCSGID() : cCGCS(337), cCPGID(256) {}
    CDCACGCSGID(uint16_t cgcs, int16_t cpgid) { Set(cgcs, cpgid); }
    int16_t Set(uint16_t cgcs, int16_t cpgid);
    int16_t SetCPGID(int16_t cpgid);
    void CopyFrom(const CDCACGCSGID& other) {
        cCGCS = other.cCGCS;
        SetCPGID(other.cCPGID);
    }
    // Four bytes from the stream (CGCS, CPGID, big-endian): 0, or 4 when
    // fewer than 4 remain.
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    bool operator==(const CDCACGCSGID& o) const { return cCGCS == o.cCGCS && cCPGID == o.cCPGID; }
    static uint16_t DefaultCGCS(int16_t cpgid);

    uint16_t cCGCS;
    int16_t cCPGID;
};

// A DCA byte in code page cpgid as a host character (0: none). When the
// page's table cannot be had, *missing is set and nothing converts.
uint16_t DCAToHost(CFCharSet* codeSet, int16_t cpgid, uint8_t byte, bool* missing);
// A DCA byte in code page cpgid as a Unicode value (0: none).
uint16_t DCAToUnicode(CFCharSet* codeSet, int16_t cpgid, uint8_t byte);
// A character of one set in another (CFCharSet::ConvChar).
uint16_t ConvertSet(CFCharSet* codeSet, int16_t from, int16_t to, uint16_t ch);
