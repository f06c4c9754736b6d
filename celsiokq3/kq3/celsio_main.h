// The driver of one worksheet import: recognises a KQ3 or KQ4 worksheet,
// walks its records and hands every cell in the import range to the table
// builder, with its number format and its presentation (the TZ3 side file
// for KQ3, the presentation records for KQ4).
#pragma once

#include <cstdint>

#include "celsiokq3/table_info.h"
#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;
class CFCharSet;
class CFilterInformation;
class CFText;

namespace QP_WORKSHEET_NS {

class CCelsioRecord;
class CFormat;
class CKQ4PresentationRecord;
class CMyFileIO;
class CTZ3Record;

class CCelsioMain {
public:
    enum return_type : int16_t {
        NO_VALUE = 0,        // not started, or nothing special
        FINISHED = 1,        // end-of-file record reached
        NEED_TO_RETURN = 2,  // merge mode finished a worksheet row
        NO_DATA_SENT = 3,    // finished without any cell in the range
        MYPASSWORD = 4,      // the worksheet is password protected
    };

    // The driver owns the worksheet stream from here on.
    explicit CCelsioMain(CMyFileIO* worksheet);
    // Finish, then the table builder goes with the driver.
    ~CCelsioMain();

    // Reader, code set and recognition (with the pre-scan), side file:
    // 1, or 0 when this is no worksheet of these formats or a part of the
    // driver could not be had.
    int16_t Initialize(CFilterInformation* info);
    int16_t IsCelsioFile(CFilterInformation* info);
    // Runs the record loop for one hook call.
    return_type ProcessRecords(CFBlackBox* bbox, CFilterInformation* info);
    // Applies the records before the first format or cell record: 1, or 0
    // for a password-protected worksheet.
    int16_t SkipToFormatRecord(CFBlackBox* bbox, CFilterInformation* info);
    int16_t CheckRecord(CFBlackBox* bbox, CFilterInformation* info);
    // Reads up to the next cell record or the end of the file; 1 on a cell.
    int16_t GetNextCell();
    void ProcessCellRecord(CFBlackBox* bbox, CFilterInformation* info);
    // The current cell's host text, opening the table when none is open.
    CFText* GetQuillpadCell();
    // Merge mode or an import range from the parameter block: 1 when there
    // are macro parameters.
    int16_t GetMacroParams(CFilterInformation* info);
    CFCharSet* GetCharSet() const { return pCharSet; }
    // Frees everything the driver made, streams before their callbacks.
    void Finish();

    // A preview: worksheet 0, row 0, columns 0-255.
    void SetPreviewRange();
    CCelsioTableInformation& Table() { return cCelsioTable; }
    int16_t IsKQ4() const { return cbIsKQ4; }
    return_type GetState() const { return cState; }

    CCelsioMain(const CCelsioMain&) = delete;
    CCelsioMain& operator=(const CCelsioMain&) = delete;

    CCelsioTableInformation cCelsioTable;
    CCelsioRecord* CurrentRecord;
    CFCharSet* pCharSet;
    CMyFileIO* MyFileIO;
    CTZ3Record* TZ3Record;
    CKQ4PresentationRecord* KQ4FormatRecord;
    CMyFileIO* TZ3File;  // until the side-file reader takes it
    CFormat* FormatInfo;
    int16_t cbIsKQ4;
    CFText* Text;
    uint8_t cTricodeGroupNumber;

    // The record loop's state between hook calls: each import starts from
    // NO_VALUE and no cell.
    return_type cState;
    int16_t cbAnyCell;

private:
    void SetUp(CFBlackBox* bbox, CFilterInformation* info);
    void EndImport();
    // KQ4 table mode: the formatted empty cells between the last used cell
    // and the current one, unless the current cell follows it directly.
    void SendGapFormats();
    // KQ3: the side file's attributes of the current cell, which also gets
    // its host text; 1 when its value may be sent.
    int16_t SendSideFileFormat();
    void SendLabel(CFBlackBox* bbox, int16_t formulaString);
    void SendNumber(CFBlackBox* bbox, uint16_t type);
    int16_t IsPreviewMerge(CFilterInformation* info) const;
};

}  // namespace QP_WORKSHEET_NS
