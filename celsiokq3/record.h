// Reader and writer of the worksheet's record structure over a CMyFileIO:
// u16 type, u16 payload length (at most 2,044), payload; little-endian.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

#ifndef QP_WORKSHEET_END_OF_FILE
#error "QP_WORKSHEET_END_OF_FILE gives the deliverable's end-of-file record type"
#endif

namespace QP_WORKSHEET_NS {

class CMyFileIO;

// The fixed fields of a record type: a record of that type shorter than
// length bytes is passed over as a whole.
struct CRecordFields {
    uint16_t type;
    uint16_t length;
};

class CCelsioRecord {
public:
    static constexpr uint16_t kMaxRecordLength = 2044;
    static constexpr uint16_t kHeaderLength = 4;

    enum record_type : uint16_t {
        kBOF = 0x00,
        // The deliverable's end-of-file type (KQ3 0x01).
        kEndOfFile = QP_WORKSHEET_END_OF_FILE,
        kPassword = 0x02,
        kActiveWorksheet = 0x04,
        kNamedRange = 0x09,
        kRowFormat = 0x13,
        kOtherCell14 = 0x14,
        kOtherCell15 = 0x15,
        kLabel = 0x16,
        kNumber = 0x17,
        kSmallNumber = 0x18,
        kFormula = 0x19,
        kFormulaString = 0x1A,
        kExtension = 0x1B,
    };
    // Subtypes of kExtension (u16 at 0).
    enum extension_type : uint16_t {
        kExtRowHeights = 2007,
        kExtPresentation = 4070,
        kExtFonts = 4080,
        kExtNamedStyle = 13031,
        kExtWorksheetName = 14000,
    };
    // Why reading stopped.
    enum read_state : uint16_t {
        kReadOk = 0,        // reading, or ended cleanly at a record boundary
        kReadTruncated = 1, // the stream ended inside a record
        kReadTooLong = 2,   // a payload length above kMaxRecordLength
        kReadNoStream = 3,
    };

    // file may be null; a temporary file is owned (deleted with the reader).
    explicit CCelsioRecord(CMyFileIO* file);
    ~CCelsioRecord();

    // The record types whose fields this reader's caller reads (null, or
    // count entries that outlive the reader): GetNextRecord passes over a
    // record shorter than its fields, so that no field reads past a
    // record's end.
    void SetFieldLengths(const CRecordFields* table, uint16_t count) {
        cFieldLengths = table;
        cFieldLengthCount = count;
    }

    // Reads the next record: 1 when a whole record was read, 0 at the end
    // of the stream, on a truncated or oversized record or without a
    // stream. Once it gave 0 the reader reports kEndOfFile (length 0) for
    // the current record and every later read until it is rewound or given
    // another stream.
    int16_t GetNextRecord();
    // Read records until the current type is a, b or kEndOfFile (the
    // current record counts); the type reached.
    uint16_t SkipToRecord(uint16_t a, uint16_t b);
    // The same, reading at least one record.
    uint16_t SkipToNextRecord(uint16_t a, uint16_t b);
    // Type word of the next unread record; kEndOfFile without a stream, at
    // the end or after reading stopped.
    uint16_t NextRecordType();
    // Copies up to count bytes of what follows the current record (header
    // first) without reading them; the count available (0 once reading
    // stopped). count is at most kHeaderLength + kMaxRecordLength.
    uint16_t PeekNextBytes(uint8_t* dest, uint16_t count);

    uint16_t GetRecordType() const;
    uint16_t GetRecordLength() const;
    uint8_t* GetRecordInformation();
    read_state GetReadState() const { return cReadState; }
    // 1 after a truncated or oversized record.
    int16_t HadReadError() const {
        return cReadState == kReadTruncated || cReadState == kReadTooLong;
    }

    // Little-endian payload values; a value not wholly inside the record's
    // length reads as 0.
    uint8_t GetByteFromInformation(uint16_t offset) const;
    uint16_t GetWordFromInformation(uint16_t offset) const;
    int16_t GetSignedWordFromInformation(uint16_t offset) const;
    uint32_t GetLongFromInformation(uint16_t offset) const;
    // The NUL-terminated text at offset, bounded by the record's length and
    // by size - 1 characters; dest is always terminated (size > 0). The
    // count copied.
    uint16_t GetStringFromInformation(uint16_t offset, uint8_t* dest, uint16_t size) const;

    // Makes this reader's current record (for writing): the length is cut
    // to kMaxRecordLength; a null payload gives zero bytes.
    void SetRecord(uint16_t type, const uint8_t* payload, uint16_t length);
    // Appends other's current record to this reader's stream and writes it
    // out; with null appends this reader's own record, buffered. 1, or 0
    // without a stream or when the stream refused it.
    int16_t WriteRecordToFile(CCelsioRecord* other);

    // Back to the start of the stream; reading may go on again.
    int16_t RewindRecordFile();
    int16_t HaveFile() const { return cMyFileIO != nullptr; }
    // The stream has unread bytes (0 once reading stopped).
    int16_t HaveMoreRecords();
    // Work on another stream (owned when temporary); the previous one is
    // not deleted: its owner keeps it.
    void SetRecordFile(CMyFileIO* file);
    CMyFileIO* GetRecordFile() const { return cMyFileIO; }
    // A new temporary stream made from this reader's stream; null without
    // a stream. Give it to a reader (which then owns it) or delete it.
    CMyFileIO* GetNewFile();

    CCelsioRecord(const CCelsioRecord&) = delete;
    CCelsioRecord& operator=(const CCelsioRecord&) = delete;

    uint16_t cRecordType;
    uint16_t cRecordLength;
    uint8_t cRecordInfo[kMaxRecordLength];
    int16_t cbPassword;
    CMyFileIO* cMyFileIO;

protected:
    void StopReading(read_state why);
    // 1 when a record of type and length lacks fields of its type.
    int16_t IsShort(uint16_t type, uint16_t length) const;
    const CRecordFields* cFieldLengths;
    uint16_t cFieldLengthCount;
    read_state cReadState;
    int16_t cbStopped;
};

}  // namespace QP_WORKSHEET_NS
