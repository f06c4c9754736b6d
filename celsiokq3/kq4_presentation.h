// The presentation records of a KQ4 worksheet (type 0x1B): 4070 cell
// formats and 4080 fonts are kept in two temporary files while the leading
// records are read, 13031 named styles go to the host at once; later each
// cell, and each formatted cell that holds no data, gets its alignment,
// background, borders, font and currency from them.
#pragma once

#include <cstdint>

#include "celsiokq3/kq4_attributes.h"
#include "celsiokq3/record.h"
#include "celsiokq3/worksheet_ns.h"

class CFAlignment;
class CFBlackBox;
class CFCharSet;
class CFFont;
class CFText;

namespace QP_WORKSHEET_NS {

class CCell;
class CCelsioTableInformation;
class CFormat;
class CFormatRecord;
class CMyFileIO;

// A named style of the worksheet: its name and its format word.
struct style_info {
    uint8_t cName[14];  // at most 13 characters and NUL
    uint32_t cFormat;   // 0 = the slot holds no style
};

// The reader works on one of its two temporary files at a time (the
// presentation file or the font file); both are this object's and are
// deleted with it, never by the base.
class CKQ4PresentationRecord : public CCelsioRecord {
public:
    static constexpr uint16_t kStyles = 17;           // slots 0-16
    static constexpr uint16_t kStyleNameLength = 13;
    static constexpr uint16_t kStyleNameOffset = 24;
    static constexpr uint16_t kGroupOffset = 10;      // 4070: handle group u16
    static constexpr uint16_t kFirstEntry = 12;       // 4070: first entry
    static constexpr uint16_t kEntrySize = 15;
    static constexpr uint16_t kFontHandleOffset = 2;  // 4080: font handle u16

    // Two temporary files from the worksheet stream (either may be
    // missing: its records are then dropped), the group kept, the profile
    // read.
    CKQ4PresentationRecord(CMyFileIO* worksheet, uint8_t tricode);
    // Deletes both temporary files.
    ~CKQ4PresentationRecord();

    // Code set for style names and typefaces (borrowed; the driver's).
    // Without one the text goes unconverted.
    void SetCharSet(CFCharSet* charSet);

    // The current record of record (type 0x1B): 4070 is appended to the
    // presentation file, 4080 to the font file, 13031 is sent as a named
    // style. 1 when it was kept or used, 0 for other records.
    int16_t AddNewRecordToFile(CCelsioRecord* record, CFBlackBox* bbox);

    // The presentation of cell (or, with null, of the table builder's
    // current cell, whose host text is made here in table mode); the
    // attributes loaded for it (currency type, negative setting).
    CKQ4PresentationAttributes* SendFormat(CCelsioTableInformation* table, CFormatRecord* rowFormat,
                                           CCell* cell);
    // Host cells with their presentation for the formatted empty cells
    // after the last used cell and before the current cell (or, with
    // toRangeEnd, up to the range's last cell) that lie in the range and
    // in the worksheet's extents. Needs a last used cell and formats.
    void SendNoDataFormats(CCelsioTableInformation* table, CFormat* formats, int16_t toRangeEnd);

    // Loads the 4070 entry of handle into the attributes: 1 found, 0 not
    // (the attributes are then cleared).
    int16_t GetFormatString(uint16_t handle);
    // Loads the font record of the entry's font handle (or the first one
    // when the entry names none or takeFirst is set): 1, or 0 when none.
    int16_t GetFontString(int16_t takeFirst);
    // The loaded font record onto font.
    void SendFontFormat(CFFont* font);
    // The loaded entry onto the host text: its paragraph alignment (unless
    // skipped), the cell layout's background and borders.
    void SendCellFormat(CFText* text, int16_t skipAlignment);
    // The loaded entry's alignment.
    void SetAlignment(CFAlignment* alignment);
    // The text's pending paragraph style becomes the named style of slot
    // handle (when it has a name and was sent).
    void SetTagName(CFText* text, uint16_t handle);
    // A 13031 record: stored in its slot and sent as a paragraph style.
    void SetStyleInfo(CCelsioRecord* record, CFBlackBox* bbox);

    CKQ4PresentationAttributes* GetAttributes() { return &Attributes; }
    // The slot's style (slot 0 for a slot past 16).
    const style_info& GetStyle(uint16_t slot) const { return cStyle[slot < kStyles ? slot : 0]; }
    CMyFileIO* GetPresentationFile() const { return PresentationFile; }
    CMyFileIO* GetFontFile() const { return FontFile; }

    CKQ4PresentationRecord(const CKQ4PresentationRecord&) = delete;
    CKQ4PresentationRecord& operator=(const CKQ4PresentationRecord&) = delete;

    style_info cStyle[kStyles];
    CMyFileIO* PresentationFile;
    CMyFileIO* FontFile;
    CMyFileIO* RowInfo;  // not used
    CKQ4PresentationAttributes Attributes;

private:
    // Makes file the reader's stream and rewinds it: 0 without a file.
    int16_t StartReading(CMyFileIO* file);
    // The style slot's name is one the host was sent.
    int16_t IsSentStyle(uint16_t slot) const;

    CFCharSet* cpCharSet;  // borrowed
};

}  // namespace QP_WORKSHEET_NS
