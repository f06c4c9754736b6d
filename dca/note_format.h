// The note format parameters (E9 03) and the flag parameter (E9 0F) that end
// every master format written on export. The import skips both fields, so
// these objects always hold their built-in values.
#pragma once

#include <cstdint>

class CDCAStreamBuf;
struct CDCAFontRecord;

// One sub-vector of the note formats: its complete bytes (length, type,
// data), or none.
struct CDCANoteFormatEntry {
    explicit CDCANoteFormatEntry(uint16_t type);
    // Nothing for an entry without bytes; the bytes cut to the size limit;
    // 6 on a short write.
    int16_t Write(CDCAStreamBuf* stream) const;
    const uint8_t* cpBytes = nullptr;
    uint16_t cType = 0;
    uint16_t cCount = 0;
    uint16_t cLimit = 0;
};

class CDCANoteFormat {
public:
    enum : uint16_t { kEntries = 11 };
    CDCANoteFormat();
    ~CDCANoteFormat();
    CDCANoteFormat(const CDCANoteFormat&) = delete;
    CDCANoteFormat& operator=(const CDCANoteFormat&) = delete;
    // The note typestyle record, made when it does not exist: 0, or 1.
    int16_t MakeFont();
    // E9 03 in the dialect of the version record: 0, 4 (the 05 04 or 08 07
    // sub-vector), 6 (any other write) or 16 (no known dialect or no note
    // typestyle record).
    int16_t Write(CDCAStreamBuf* stream) const;

    CDCANoteFormatEntry cEntries[kEntries];
    CDCAFontRecord* cpFont = nullptr;
    uint16_t cNoteValue1 = 1;
    uint16_t cNoteValue2 = 1;
    uint16_t cNoteValue3 = 96;
    uint16_t cNoteValue4 = 2;
    uint16_t cNoteValue5 = 20;
    uint8_t cNoteValue6 = 109;

private:
    const CDCANoteFormatEntry* Entry(uint16_t type) const;
};

// 00 08 E9 0F 00 03 02 value: 0, or 6 on a short write.
int16_t WriteFlagParam(CDCAStreamBuf* stream, uint8_t value);
