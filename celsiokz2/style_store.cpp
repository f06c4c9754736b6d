/*
 * Stores style and font records in temporary streams, works out each look value of a cell from
 * them, and applies the result to the host's fonts, alignment, borders and colours. Records are
 * added first, and the inheritance tables must then be ordered before any value is resolved. For
 * each cell, FindAttributeRecord makes its style entry current; the getters read that entry and
 * fall back through Resolve to inherited styles and the default. The functions at the end turn the
 * resolved values into host calls. Because the store holds a single current record, a lookup in
 * another style has to put the cell's own record back.
 */
#include "celsiokz2/style_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "blackbox/alignment.h"
#include "blackbox/cell.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/line.h"
#include "blackbox/text.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/twips.h"
#include "celsiokz2/cell.h"
#include "celsiokz2/grow.h"
#include "filtlib/alloc.h"

namespace QP_WORKSHEET_NS {

namespace {

// A value with every bit of its width set is open: the style leaves it to be inherited. Any width
// other than 1 or 2 is treated as 4 bytes.
uint32_t OpenValue(uint16_t width) {
    return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

bool IsOpen(uint32_t v, uint16_t width) { return v == OpenValue(width); }

// Font record fields: index byte 6, a string at 9, the face after it.
constexpr uint16_t kFontIndexByte = 6;
constexpr uint16_t kFontStringAt = 9;

// Length of the NUL-terminated text at offset inside the record; false
// when its NUL is not inside.
bool TextLength(const CCelsioRecord& record, uint16_t offset, uint16_t* length) {
    // An offset at or past the record's end skips the loop and gives false, so callers may pass
    // offsets computed from earlier text lengths.
    const uint16_t size = record.GetRecordLength();
    for (uint32_t at = offset; at < size; ++at) {
        if (record.cRecordInfo[at] == 0) {
            *length = static_cast<uint16_t>(at - offset);
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- CInheritRecord ------------------------------------------------------------------------

CInheritRecord::CInheritRecord(uint8_t kind)
    : cDimensionType(kind), cEntries(nullptr), cCount(0), cCapacity(0) {}

CInheritRecord::~CInheritRecord() { delete[] cEntries; }

// Worksheet 2 with column 3 gives 0x00020003. For kind 1 the low word is forced to 0, both when
// adding and when finding, so whatever is passed as row or column has no effect there.
uint32_t CInheritRecord::Key(uint16_t worksheet, uint16_t rowOrColumn) const {
    return static_cast<uint32_t>(worksheet) << 16 | (cDimensionType != 1 ? rowOrColumn : 0u);
}

void CInheritRecord::AddDimension(const CCelsioRecord& record) {
    Append(&cEntries, &cCount, &cCapacity,
           Entry{Key(record.GetWordFromInformation(3), record.GetWordFromInformation(5)),
                 record.GetByteFromInformation(9)});
}

void CInheritRecord::Order() {
    // Stable, so that the first of equal keys stays first and is kept.
    std::stable_sort(cEntries, cEntries + cCount, [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Equal keys are adjacent after the sort, which is what unique needs. Only the count shrinks;
    // the array keeps its capacity.
    Entry* end = std::unique(cEntries, cEntries + cCount, [](const Entry& a, const Entry& b) { return a.key == b.key; });
    cCount = static_cast<uint32_t>(end - cEntries);
}

int16_t CInheritRecord::FindDimension(uint16_t worksheet, uint16_t rowOrColumn, uint8_t* style) {
    const uint32_t key = Key(worksheet, rowOrColumn);
    const Entry* end = cEntries + cCount;
    // The binary search gives the first key not below the wanted one, so a missing key ends either
    // at the end or on a larger key; both are ruled out before the style is read.
    const Entry* at = std::lower_bound(static_cast<const Entry*>(cEntries), end, key,
                                       [](const Entry& e, uint32_t k) { return e.key < k; });
    if (at == end || at->key != key) return 0;
    *style = at->style;
    return 1;
}

// ---- CStyleAttributeFile --------------------------------------------------------------------

CStyleAttributeFile::CStyleAttributeFile(CMyFileIO* stream, uint16_t indexByte)
    : CCelsioRecord(stream != nullptr ? stream->GetATempFile() : nullptr),
      cStyleIndex(0),
      cDefaultAttribute(0),
      cDefaultAttributeIndex(0),
      cbHaveDefault(0),
      cpFontRecords(nullptr),
      cSheetInherit(nullptr),
      cColumnInherit(nullptr),
      cRowInherit(nullptr),
      cIndexToRecord(kFirstEntry),
      cbHaveCurrent(0),
      cEntry(0),
      cIndexByte(indexByte),
      cWritten(0) {
    // This is the stream the reader base already holds, not a second one, so the destructor does
    // not delete it here.
    cFormatFile = GetRecordFile();
    std::memset(cCurrentFont, 0, sizeof cCurrentFont);
    // Offset 0 is where the first record lies, so it cannot mean "none"; a separate marker fills
    // the table.
    std::fill(std::begin(cFirstRecordAt), std::end(cFirstRecordAt), kNoRecord);
}

// The temporary stream goes with the reader part.
CStyleAttributeFile::~CStyleAttributeFile() {
    delete cpFontRecords;
    delete cSheetInherit;
    delete cColumnInherit;
    delete cRowInherit;
}

// Appends the record and notes where the first one of its index begins. The offset is tracked by
// adding up the header and data length of each write, so it is right only while every write
// succeeds. After a refused write cWritten stays at kNoRecord and later records are no longer
// indexed, while those indexed before can still be found.
void CStyleAttributeFile::AddRecordToFile(const CCelsioRecord& record) {
    const uint32_t at = cWritten;
    if (!WriteRecordToFile(const_cast<CCelsioRecord*>(&record))) {
        cWritten = kNoRecord;
        return;
    }
    if (at == kNoRecord) return;
    // The length is capped at kMaxRecordLength so that the running offset never advances by more
    // than that plus the header.
    const uint16_t length = std::min(record.GetRecordLength(), kMaxRecordLength);
    cWritten = at + kHeaderLength + length;
    // The length test comes first because a record too short to hold its index byte has no index
    // to file it under. Later records with the same index leave the first offset in place.
    if (length > cIndexByte && cFirstRecordAt[record.cRecordInfo[cIndexByte]] == kNoRecord) {
        cFirstRecordAt[record.cRecordInfo[cIndexByte]] = at;
    }
}

void CStyleAttributeFile::AddFontRecordToFile(const CCelsioRecord& record) {
    // The font store is a second object of this same class with its own temporary stream, made
    // when the first font record arrives. Without memory for it, font records are dropped and font
    // lookups find nothing.
    if (cpFontRecords == nullptr) cpFontRecords = QpNew<CStyleAttributeFile>(cFormatFile, kFontIndexByte);
    if (cpFontRecords != nullptr) cpFontRecords->AddRecordToFile(record);
}

void CStyleAttributeFile::AddDimensionRecord(const CCelsioRecord& record) {
    // Pointing at the member itself lets one piece of code below create and fill whichever of the
    // three tables the kind selects.
    CInheritRecord** table = nullptr;
    const uint8_t kind = record.GetByteFromInformation(0);
    switch (kind) {
        case 1: table = &cSheetInherit; break;
        case 2: table = &cColumnInherit; break;
        case 3: table = &cRowInherit; break;
        default: return;
    }
    if (*table == nullptr) *table = QpNew<CInheritRecord>(kind);
    if (*table != nullptr) (*table)->AddDimension(record);
}

void CStyleAttributeFile::OrderInheritance() {
    for (CInheritRecord* table : {cSheetInherit, cColumnInherit, cRowInherit}) {
        if (table != nullptr) table->Order();
    }
}

void CStyleAttributeFile::SetDefaultType(const CCelsioRecord& record) {
    // Byte 16 is the last one read, hence the minimum of 17 bytes.
    if (record.GetRecordLength() < 17 || record.GetByteFromInformation(6) != 1) return;
    cDefaultAttribute = record.GetByteFromInformation(15);
    cDefaultAttributeIndex = record.GetByteFromInformation(16);
    // Style index 0 means there is no default style, so Resolve then skips that last step. A later
    // accepted record replaces the values of an earlier one.
    cbHaveDefault = cDefaultAttribute != 0;
}

// Clears the current flag before anything can fail, so a failed read never leaves an old record
// looking valid. It does not set the flag on success; the callers do that once their own checks
// pass.
int16_t CStyleAttributeFile::ReadFirstRecord(uint8_t index) {
    cbHaveCurrent = 0;
    const uint32_t at = cFirstRecordAt[index];
    if (at == kNoRecord || cFormatFile == nullptr) return 0;
    // An earlier read may have left the reader stopped or in another state; both are reset before
    // reading from the new position.
    cbStopped = 0;
    cReadState = kReadOk;
    if (!cFormatFile->SeekTo(at) || !GetNextRecord()) return 0;
    // The index is compared again in the record just read, so a record other than the expected one
    // is refused.
    return GetRecordLength() > cIndexByte && cRecordInfo[cIndexByte] == index;
}

int16_t CStyleAttributeFile::FindAttributeRecord(uint8_t index, uint8_t entry) {
    // Entries of the record already in memory need no new read. cStyleIndex is trusted only while
    // the current flag is set, since a failed read leaves it unchanged.
    if (!cbHaveCurrent || index != cStyleIndex) {
        if (!ReadFirstRecord(index)) return 0;
        cStyleIndex = index;
    }
    // An entry not wholly in its record is not there.
    const uint32_t at = kFirstEntry + static_cast<uint32_t>(kEntrySize) * entry;
    // Entry 2 starts at 3 + 66 * 2 = 135 and needs a record of at least 201 bytes.
    if (at + kEntrySize > GetRecordLength()) {
        cbHaveCurrent = 0;
        return 0;
    }
    cIndexToRecord = static_cast<uint16_t>(at);
    cEntry = entry;
    cbHaveCurrent = 1;
    return 1;
}

int16_t CStyleAttributeFile::FindFontRecord(uint8_t index) {
    // Compares the loaded record's own index byte, so repeated questions about one font (face,
    // then size) read the stream once.
    if (cbHaveCurrent && GetRecordLength() > kFontIndexByte && cRecordInfo[kFontIndexByte] == index) return 1;
    cbHaveCurrent = ReadFirstRecord(index);
    return cbHaveCurrent;
}

uint32_t CStyleAttributeFile::EntryValue(uint16_t at, uint16_t offset, uint16_t width) const {
    const uint16_t p = static_cast<uint16_t>(at + offset);
    return width == 1 ? GetByteFromInformation(p)
           : width == 2 ? GetWordFromInformation(p)
                        : GetLongFromInformation(p);
}

int16_t CStyleAttributeFile::ValueOf(uint8_t index, uint8_t entry, uint16_t offset, uint16_t width,
                                     uint32_t* value) {
    if (!FindAttributeRecord(index, entry)) return 0;
    *value = EntryValue(cIndexToRecord, offset, width);
    return 1;
}

// Returns the cell's own value unless it is open; otherwise the first value found that is not
// open, or the open value when no level gives one. For example, if the cell's own word and the
// worksheet style's are 0xFFFF and the column style's is 202, the result is 202 and neither the
// row style nor the default is consulted.
uint32_t CStyleAttributeFile::Resolve(uint16_t offset, uint16_t width, const CCell& cell) {
    if (!cbHaveCurrent) return OpenValue(width);
    uint32_t v = EntryValue(cIndexToRecord, offset, width);
    if (!IsOpen(v, width)) return v;
    // Remembered because ValueOf overwrites the current style and entry, which are needed again at
    // the end.
    const uint8_t ownIndex = cStyleIndex;
    const uint8_t ownEntry = cEntry;
    // Another style entry's value, when it has one, replaces v; the cell's
    // own entry was read above and is not read again.
    bool moved = false;
    auto consult = [&](uint8_t index, uint8_t entry) {
        if (index == ownIndex && entry == ownEntry) return;
        moved = true;
        uint32_t w = 0;
        // A missing style or entry leaves v as it was, still open, so the search goes on to the
        // next level.
        if (ValueOf(index, entry, offset, width, &w)) v = w;
    };
    // The tables hold the records' 1-based numbers.
    const uint16_t ws = static_cast<uint16_t>(cell.GetWorksheet() + 1);
    struct Level {
        CInheritRecord* table;
        uint16_t key;
    };
    const Level levels[] = {
        {cSheetInherit, 0},
        {cColumnInherit, static_cast<uint16_t>(cell.GetColumn() + 1)},
        {cRowInherit, static_cast<uint16_t>(cell.GetRow() + 1)},
    };
    for (const Level& level : levels) {
        uint8_t style = 0;
        if (level.table == nullptr || !level.table->FindDimension(ws, level.key, &style)) continue;
        consult(style, 0);
        if (!IsOpen(v, width)) break;
    }
    if (IsOpen(v, width) && cbHaveDefault) consult(cDefaultAttribute, cDefaultAttributeIndex);
    // Without this step the next getter would start from another style's entry instead of the
    // cell's. It is skipped when no other entry was consulted.
    if (moved) FindAttributeRecord(ownIndex, ownEntry);
    return v;
}

uint8_t CStyleAttributeFile::FindNonDefaultByteValue(uint16_t offset, const CCell& cell) {
    return static_cast<uint8_t>(Resolve(offset, 1, cell));
}

uint16_t CStyleAttributeFile::FindNonDefaultWordValue(uint16_t offset, const CCell& cell) {
    return static_cast<uint16_t>(Resolve(offset, 2, cell));
}

uint32_t CStyleAttributeFile::FindNonDefaultLongValue(uint16_t offset, const CCell& cell) {
    return Resolve(offset, 4, cell);
}

uint16_t CStyleAttributeFile::GetFormat(const CCell& cell) { return FindNonDefaultWordValue(kFormatType, cell); }

// Type 203 gives 3 - 1 = 2 decimals. Last two digits of 00 or above 16 give 0.
uint16_t CFormatType::DecimalCount() const {
    if (type == kGeneral) return 0;
    const uint16_t v = static_cast<uint16_t>(type % 100);
    return v >= 1 && v <= 16 ? static_cast<uint16_t>(v - 1) : 0;
}

int16_t CStyleAttributeFile::IsPlusMinus(uint16_t format, const CCell& cell) {
    // The second value is resolved only when the format matches, which spares a walk through the
    // inheritance for other formats.
    return format == CFormatType::kPlusMinus && FindNonDefaultByteValue(kPlusMinus, cell) == 3;
}

int16_t CStyleAttributeFile::IsParen(const CCell& cell) {
    const uint8_t b = FindNonDefaultByteValue(kParen, cell);
    return b != 0 && b != 0xFF;
}

uint8_t CStyleAttributeFile::GetAlignment(int16_t label, const CCell& cell) {
    return FindNonDefaultByteValue(label ? kLabelAlign : kNumberAlign, cell);
}

uint8_t CStyleAttributeFile::GetFontAttributes(const CCell& cell) {
    const uint8_t attributes = FindNonDefaultByteValue(kFontAttributes, cell);
    // An open value has every bit set and would otherwise read as all attributes switched on.
    return attributes == 0xFF ? 0 : attributes;
}

uint8_t CStyleAttributeFile::GetFontIndex(const CCell& cell) {
    return static_cast<uint8_t>(FindNonDefaultWordValue(kFontIndex, cell) & 0xFF);
}

uint32_t CStyleAttributeFile::GetTextColor(attr_type kind, const CCell& cell) {
    // Any kind other than label or negative takes the positive colour.
    const uint16_t at = kind == ATTRLABEL ? kTextLabel : kind == ATTRNEG ? kTextNegative : kTextPositive;
    return FindNonDefaultLongValue(at, cell);
}

uint32_t CStyleAttributeFile::GetBackGroundColor(attr_type kind, const CCell& cell) {
    const uint16_t at = kind == ATTRLABEL ? kBackLabel : kind == ATTRNEG ? kBackNegative : kBackPositive;
    return FindNonDefaultLongValue(at, cell);
}

namespace {

// Both 0 and the open value 0xFFFFFFFF fall outside the range, so an unresolved side has no line.
int16_t IsLine(uint32_t v) { return v >= 1 && v <= 9; }

}  // namespace

int16_t CStyleAttributeFile::IsTopLine(const CCell& cell) { return IsLine(FindNonDefaultLongValue(kTopLine, cell)); }
int16_t CStyleAttributeFile::IsBottomLine(const CCell& cell) {
    return IsLine(FindNonDefaultLongValue(kBottomLine, cell));
}
int16_t CStyleAttributeFile::IsLeftLine(const CCell& cell) { return IsLine(FindNonDefaultLongValue(kLeftLine, cell)); }
int16_t CStyleAttributeFile::IsRightLine(const CCell& cell) {
    return IsLine(FindNonDefaultLongValue(kRightLine, cell));
}

int16_t CStyleAttributeFile::FontRecord(uint8_t fontIndex) {
    return cpFontRecords != nullptr && cpFontRecords->FindFontRecord(fontIndex);
}

const uint8_t* CStyleAttributeFile::GetFontName(uint32_t codePage, uint8_t fontIndex) {
    if (!FontRecord(fontIndex)) return nullptr;
    const CCelsioRecord& font = *cpFontRecords;
    uint16_t n = 0;
    if (!TextLength(font, kFontStringAt, &n)) return nullptr;
    // The face starts two bytes after the first string's NUL: with n = 5 the string fills 9 to 13,
    // its NUL is at 14 and the face begins at 17.
    const uint16_t faceAt = static_cast<uint16_t>(12 + n);
    font.GetStringFromInformation(faceAt, cCurrentFont, sizeof cCurrentFont);
    Translate(codePage, cCurrentFont, sizeof cCurrentFont);
    // The result points into this object's buffer and is overwritten by the next call, so it must
    // be used or copied before then.
    return cCurrentFont;
}

int32_t CStyleAttributeFile::GetFontPointSize(uint8_t fontIndex) {
    if (!FontRecord(fontIndex)) return 0;
    const CCelsioRecord& font = *cpFontRecords;
    uint16_t n = 0;
    uint16_t m = 0;
    if (!TextLength(font, kFontStringAt, &n)) return 0;
    const uint16_t faceAt = static_cast<uint16_t>(12 + n);
    if (!TextLength(font, faceAt, &m)) return 0;
    // The size byte follows the face's NUL. With n = 5 and m = 4 the face fills 17 to 20, its NUL
    // is at 21 and the size is at 22.
    const uint32_t sizeAt = 13u + n + m;
    if (sizeAt >= font.GetRecordLength()) return 0;
    const uint16_t tenths = font.cRecordInfo[sizeAt];
    // A tenth of a point is 2 twips, so a byte of 120 (12 points) becomes 240 twips before
    // conversion.
    return static_cast<int32_t>(TwipsToUnits(static_cast<uint16_t>(tenths * 2)));
}

// ---- applying a style -----------------------------------------------------------------------

namespace {

// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 gives 255, 128 and 0.
void SetRGB(CFColor* color, uint32_t rgb) {
    color->SetRed(static_cast<uint8_t>((rgb >> 16) & 0xFF));
    color->SetGreen(static_cast<uint8_t>((rgb >> 8) & 0xFF));
    color->SetBlue(static_cast<uint8_t>(rgb & 0xFF));
}

// Colours 0xFFFFFF and above are none.
constexpr uint32_t kNoColor = 0xFFFFFF;

}  // namespace

// Resolves every font value first and asks the host for its font object only when at least one of
// them has something to change. The cell's style entry must already be current.
void SetFontAttributes(CCell* cell, CStyleAttributeFile* styles, attr_type kind, uint32_t codePage) {
    if (cell == nullptr || styles == nullptr || !styles->HasCurrent() || cell->GetHostCell() == nullptr) return;
    const uint8_t fontIndex = styles->GetFontIndex(*cell);
    const uint8_t* face = styles->GetFontName(codePage, fontIndex);
    const int32_t points = styles->GetFontPointSize(fontIndex);
    const uint8_t attributes = styles->GetFontAttributes(*cell);
    const uint32_t color = styles->GetTextColor(kind, *cell);
    const uint8_t shown = CStyleAttributeFile::kBold | CStyleAttributeFile::kItalic | CStyleAttributeFile::kUnderline |
                          CStyleAttributeFile::kStrikeThru;
    // A cell whose style gives none of them keeps the text's font.
    if (face == nullptr && points == 0 && (attributes & shown) == 0 && color >= kNoColor) return;
    auto* font = static_cast<CFFont*>(cell->GetHostCell()->GetObject(changekind::kFont, nullptr));
    if (font == nullptr) return;
    font->SetTypeface(face, 1);
    if (points != 0) font->SetPoints(points, 1);
    // Attributes are only switched on; a bit that is not set leaves the host font's own setting
    // alone.
    if (attributes & CStyleAttributeFile::kBold) font->SetBold(1);
    if (attributes & CStyleAttributeFile::kItalic) font->SetItalic(1);
    if (attributes & CStyleAttributeFile::kUnderline) font->SetUnderline(1);
    if (attributes & CStyleAttributeFile::kStrikeThru) font->Set(CFFontAttributes::STRIKETHRU, 1, 1);
    if (color < kNoColor) SetRGB(&font->cColor, color);
}

void SetAlignment(CCell* cell, CStyleAttributeFile* styles, int16_t label) {
    if (cell == nullptr || cell->GetHostCell() == nullptr) return;
    auto* align = static_cast<CFAlignment*>(cell->GetHostCell()->GetObject(changekind::kAlignment, nullptr));
    if (align == nullptr) return;
    const bool styled = styles != nullptr && styles->HasCurrent();
    // Without a current style the 0 selects the default branch, as does the open value 0xFF.
    switch (styled ? styles->GetAlignment(label, *cell) : 0) {
        case 1: align->SetLeftAlign(); break;
        case 2: align->SetCenter(); break;
        case 3: align->SetRightAlign(); break;
        case 4: align->SetJustify(100); break;
        default:
            if (label || (styled && styles->IsPlusMinus(styles->GetFormat(*cell), *cell))) align->SetLeftAlign();
            else align->SetRightAlign();
            break;
    }
}

// Works on the host cell through hostLayout, so that a cell with neither lines nor background does
// not cause one to be made unless it is buffered.
void SetBorderAndColor(CCell* cell, CStyleAttributeFile* styles, attr_type kind, int16_t create,
                       CFTable* table, const CCell* rangeFirst, CFBlackBox* bbox) {
    if (cell == nullptr) return;
    auto hostLayout = [&]() -> CFCell* {
        // create is a local copy and is cleared after the first send, so the cell goes to the host
        // at most once however many sides and colours follow.
        if (create) {
            cell->SendCellToHost(table, rangeFirst, bbox, 0, CCell::kLastColumn);
            create = 0;
        }
        return CellLayout(cell->GetHostCell());
    };
    if (styles != nullptr && styles->HasCurrent()) {
        struct Side {
            int16_t (CStyleAttributeFile::*has)(const CCell&);
            CFLine CFBorderLine::*line;
        };
        // Pairs each side's test with the border member it sets, so one loop handles all four.
        static const Side kSides[] = {
            {&CStyleAttributeFile::IsBottomLine, &CFBorderLine::cBottom},
            {&CStyleAttributeFile::IsTopLine, &CFBorderLine::cTop},
            {&CStyleAttributeFile::IsLeftLine, &CFBorderLine::cLeft},
            {&CStyleAttributeFile::IsRightLine, &CFBorderLine::cRight},
        };
        for (const Side& side : kSides) {
            if (!(styles->*side.has)(*cell)) continue;
            if (CFCell* layout = hostLayout()) (layout->GetBorder()->*side.line).Set(CFLine::LINE_SOLID, 1);
        }
        const uint32_t back = styles->GetBackGroundColor(kind, *cell);
        // White (0xFFFFFF) and an open colour both count as no background and cause no host cell
        // to be made.
        if (back < kNoColor) {
            if (CFCell* layout = hostLayout()) SetRGB(layout->GetColor(), back);
        }
    }
    // create is still set only if nothing above sent the cell, so a buffered cell is sent here
    // without being sent twice.
    if (create && cell->IsCellBuffered()) hostLayout();
}

}  // namespace QP_WORKSHEET_NS
