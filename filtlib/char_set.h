// Code-set conversion through Unicode, one character at a time, with the
// tables (.cst files of the application directory) read through the host's
// stream table and kept for the converter's life.
//
// Table file (little-endian): tag 0, u16 N, N/2 u16 Unicode values indexed by
// code; tag 1, u16 M, M/4 pairs (u16 Unicode, u16 code). A table is refused
// unless N is even with at least 33 entries, M is a non-zero multiple of 4
// and the file holds every byte its lengths announce.
#pragma once

#include <cstdint>

#include "win16/win16.h"

struct STREAMCALLBACKS;

enum Sets : int16_t {
    SAMEBASE = 0,
    WIN_ANSI = -1,
    ASCII = -2,
    MAC = -3,
    PostScript = -4,
    InterLeaf = -5,
    WP_1 = -6,
    WPBox = -7,
    MERROW_LATIN = -8,
    Unicode = -9,
    DECMulti = -10,
    DECCanada = -11,
    DECGermany = -12,
    DECSpain = -13,
    DECFinland = -14,
    DECFrance = -15,
    DECBritain = -16,
    DECNorway = -17,
    DECPortugal = -18,
    DECSweden = -19,
    DECItaly = -20,
    DECNetherlands = -21,
    MerrowIntCharSet = -22,
    CP437 = 437,
    CP819 = 819,
    CP850 = 850,
    CP852 = 852,
    CP857 = 857,
    CP860 = 860,
    CP861 = 861,
    CP862 = 862,
    CP863 = 863,
    CP864 = 864,
    CP865 = 865,
    CP256 = 256,
    CP259 = 259,
};

// One pair of the from-Unicode table.
struct Table2 {
    uint16_t UniCodeChar;
    uint16_t Character;
};

// One loaded set.
struct CodePages {
    int16_t CPValue;          // the Sets value
    uint16_t* ToUniCode;      // ToUniCodeCount entries, indexed by code
    uint16_t TableSize;       // pairs in FromUniCode2
    Table2* FromUniCode2;     // sorted by UniCodeChar (unsigned), stable
    int16_t Ebcdic;           // 1 when entry 32 is not the space
    CodePages* next;
    uint16_t ToUniCodeCount;  // N / 2; a code at or beyond it is unconvertible
};

class CFCharSet {
public:
    // Loads the platform set; when that fails, WIN_ANSI becomes the platform
    // set. When neither loads the converter is invalid (logged once here)
    // and every conversion gives 0.
    CFCharSet(HGLOBAL callbackHandle, Sets platform);
    ~CFCharSet();

    CFCharSet(const CFCharSet&) = delete;
    CFCharSet& operator=(const CFCharSet&) = delete;

    // 1 when the set's table is loaded (now or before), 0 when none could be.
    uint16_t AddCP(Sets set);
    int16_t FindCP(Sets set) const;
    CodePages* GetPtr(Sets set) const;

    // 0 means unconvertible. Tables other than the platform's are loaded on
    // demand (once per call).
    uint16_t ConvChar(Sets from, Sets to, uint16_t ch);
    uint16_t ToPlat(Sets from, uint16_t ch);
    static uint16_t DoConvChar(const CodePages* from, const CodePages* to, uint16_t ch);
    static uint16_t GetRealChar(const CodePages* to, uint16_t u);

    Sets GetPlatSet() const { return PlatSet; }
    bool IsValid() const { return GetPtr(PlatSet) != nullptr; }

private:
    CodePages* Table(Sets set);  // loads on demand

    Sets PlatSet;
    CodePages* HeadPtr;
    HGLOBAL CallBackHandle;
};
