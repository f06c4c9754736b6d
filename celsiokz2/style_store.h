// The KZ2 style store: the worksheet's style, font and default-style
// records kept in temporary streams, its inheritance records in memory,
// and the look of a cell resolved through its own style entry, the
// worksheet, column and row inheritance and the default style.
#pragma once

#include <cstdint>

#include "celsiokq3/record.h"
#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;
class CFTable;

namespace QP_WORKSHEET_NS {

class CCell;
class CMyFileIO;

// Colour kinds.
enum attr_type : uint8_t { ATTRLABEL = 1, ATTRPOS = 2, ATTRNEG = 3 };

// One inheritance table (kind 1 worksheet, 2 column, 3 row): the entries
// of its 0x310 records, worksheet, the column or row (kinds 2 and 3) and
// the style index, numbers as the records store them (1-based). Kept in
// memory; once ordered by worksheet and column or row a lookup is one
// search. Of entries with the same numbers the first one read counts.
class CInheritRecord {
public:
    explicit CInheritRecord(uint8_t kind);
    ~CInheritRecord();

    // Adds the entry of a 0x310 record (dropped without memory).
    void AddDimension(const CCelsioRecord& record);
    // Orders the entries and drops the later of equal ones; done after the
    // last AddDimension, before the first FindDimension.
    void Order();
    // The style index of the entry for the worksheet (and column or row);
    // 0 when no entry has them.
    int16_t FindDimension(uint16_t worksheet, uint16_t rowOrColumn, uint8_t* style);

    CInheritRecord(const CInheritRecord&) = delete;
    CInheritRecord& operator=(const CInheritRecord&) = delete;

    uint8_t cDimensionType;

private:
    struct Entry {
        uint32_t key;  // worksheet in the high word, column or row (kinds 2, 3) in the low
        uint8_t style;
    };
    uint32_t Key(uint16_t worksheet, uint16_t rowOrColumn) const;

    Entry* cEntries;
    uint32_t cCount;
    uint32_t cCapacity;
};

// A resolved format type: 100-199 scientific, 200-299 comma, 300-399
// currency, 400-499 percent, 601-613 date and time, each with its decimal
// count + 1 in the last two digits; general; +/-.
struct CFormatType {
    static constexpr uint16_t kGeneral = 0xFFFF;
    static constexpr uint16_t kPlusMinus = 0xFFFC;

    uint16_t type;

    bool IsSciDigit() const { return type >= 100 && type <= 199; }
    bool IsComma() const { return type >= 200 && type <= 299; }
    bool IsCurrency() const { return type >= 300 && type <= 399; }
    bool IsPercent() const { return type >= 400 && type <= 499; }
    bool IsDateTime() const { return type >= 601 && type <= 613; }
    bool IsGeneral() const { return type == kGeneral; }
    uint16_t DecimalCount() const;
};

// The style store reads its own temporary stream of style records (or,
// for the font store, font records); the current record is the cell's.
class CStyleAttributeFile : public CCelsioRecord {
public:
    static constexpr uint16_t kEntrySize = 66;
    static constexpr uint16_t kFirstEntry = 3;
    // Entry offsets.
    enum : uint16_t {
        kFormatType = 8,
        kParen = 12,
        kPlusMinus = 13,
        kLabelAlign = 16,
        kNumberAlign = 17,
        kBackLabel = 18,
        kBackPositive = 22,
        kBackNegative = 26,
        kTextLabel = 30,
        kTextPositive = 34,
        kTextNegative = 38,
        kTopLine = 42,
        kBottomLine = 46,
        kLeftLine = 50,
        kRightLine = 54,
        kFontIndex = 59,
        kFontAttributes = 61,
    };

    // A new temporary stream from the worksheet stream's callbacks; a
    // record's index is its byte at indexByte (1 for styles, 6 for fonts).
    CStyleAttributeFile(CMyFileIO* stream, uint16_t indexByte);
    ~CStyleAttributeFile();
    // 1 when the store has its stream.
    int16_t IsUsable() const { return cFormatFile != nullptr; }

    void AddRecordToFile(const CCelsioRecord& record);
    void AddFontRecordToFile(const CCelsioRecord& record);
    void AddDimensionRecord(const CCelsioRecord& record);
    // Orders the inheritance tables once every record is added.
    void OrderInheritance();
    void SetDefaultType(const CCelsioRecord& record);

    // Makes the style record of that index and the entry current: 1, or 0
    // (and nothing current: the cell goes unformatted) when no record has
    // the index or the entry is not wholly inside it.
    int16_t FindAttributeRecord(uint8_t index, uint8_t entry);
    int16_t HasCurrent() const { return cbHaveCurrent; }
    // The font store: the font record of that index current; 1 or 0.
    int16_t FindFontRecord(uint8_t index);

    // A value of the current entry, resolved through inheritance (the open
    // value when there is no current entry).
    uint8_t FindNonDefaultByteValue(uint16_t offset, const CCell& cell);
    uint16_t FindNonDefaultWordValue(uint16_t offset, const CCell& cell);
    uint32_t FindNonDefaultLongValue(uint16_t offset, const CCell& cell);

    // The cell's resolved format type (see CFormatType).
    uint16_t GetFormat(const CCell& cell);
    // 1 for a +/- bar: the format type's +/- kind with bars chosen.
    int16_t IsPlusMinus(uint16_t format, const CCell& cell);
    int16_t IsParen(const CCell& cell);
    uint8_t GetAlignment(int16_t label, const CCell& cell);
    // The resolved font attribute bits (kBold ...), 0 when open.
    uint8_t GetFontAttributes(const CCell& cell);
    // The resolved font index, its low byte.
    uint8_t GetFontIndex(const CCell& cell);
    uint32_t GetTextColor(attr_type kind, const CCell& cell);
    uint32_t GetBackGroundColor(attr_type kind, const CCell& cell);
    int16_t IsTopLine(const CCell& cell);
    int16_t IsBottomLine(const CCell& cell);
    int16_t IsLeftLine(const CCell& cell);
    int16_t IsRightLine(const CCell& cell);
    // The face of the font record of that index, converted into
    // cCurrentFont; null without a font record of that index.
    const uint8_t* GetFontName(uint32_t codePage, uint8_t fontIndex);
    // In host units; 0 without a font record of that index.
    int32_t GetFontPointSize(uint8_t fontIndex);

    // Font attribute bits.
    enum : uint8_t { kItalic = 0x01, kUnderline = 0x02, kStrikeThru = 0x10, kBold = 0x20 };

    CStyleAttributeFile(const CStyleAttributeFile&) = delete;
    CStyleAttributeFile& operator=(const CStyleAttributeFile&) = delete;

    CMyFileIO* cFormatFile;
    uint8_t cStyleIndex;
    uint8_t cDefaultAttribute;
    uint8_t cDefaultAttributeIndex;
    int16_t cbHaveDefault;
    CStyleAttributeFile* cpFontRecords;
    CInheritRecord* cSheetInherit;
    CInheritRecord* cColumnInherit;
    CInheritRecord* cRowInherit;
    uint16_t cIndexToRecord;
    uint8_t cCurrentFont[100];

private:
    // The value of width bytes at offset of entry `at` of the current
    // record (the record is known to hold it).
    uint32_t EntryValue(uint16_t at, uint16_t offset, uint16_t width) const;
    // The value resolved for the cell: its own, then the worksheet, column
    // and row styles' entry 0, then the default style; the cell's record is
    // made current again afterwards.
    uint32_t Resolve(uint16_t offset, uint16_t width, const CCell& cell);
    // The value of the style index's entry into *value: 1, or 0 when that
    // style or entry is missing. May leave another record current.
    int16_t ValueOf(uint8_t index, uint8_t entry, uint16_t offset, uint16_t width, uint32_t* value);
    // The font record of that index current: 1 or 0.
    int16_t FontRecord(uint8_t fontIndex);

    // The record of that index first in the stream made current: 1, or 0
    // (and nothing current) when no record has it.
    int16_t ReadFirstRecord(uint8_t index);

    static constexpr uint32_t kNoRecord = UINT32_MAX;

    int16_t cbHaveCurrent;
    uint8_t cEntry;
    uint16_t cIndexByte;
    // Stream offset of the first record of each index (kNoRecord: none),
    // and the stream's length as written (kNoRecord after a refused write).
    uint32_t cFirstRecordAt[256];
    uint32_t cWritten;
};

// The font change of the cell's host text: face, size, attributes, colour.
void SetFontAttributes(CCell* cell, CStyleAttributeFile* styles, attr_type kind, uint32_t codePage);
// The alignment of the cell's host text; without a store, or an open
// value, labels and +/- bars left, other numbers right.
void SetAlignment(CCell* cell, CStyleAttributeFile* styles, int16_t label);
// Cell lines and the background colour of a table cell; with create set
// the host cell is made when the style gives either (or the cell is
// buffered).
void SetBorderAndColor(CCell* cell, CStyleAttributeFile* styles, attr_type kind, int16_t create,
                       CFTable* table, const CCell* rangeFirst, CFBlackBox* bbox);

}  // namespace QP_WORKSHEET_NS
