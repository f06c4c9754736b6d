/*
 * Moves records between a CMyFileIO stream and one fixed payload buffer. GetNextRecord is what
 * advances the reading; the skip methods loop over it, and the payload getters pick values out of
 * the buffer it filled. Stopping is a state, not an event: cbStopped makes the type read as
 * kEndOfFile and the length as 0, so loops on the type end and the payload values read as 0.
 * RewindRecordFile or SetRecordFile clears it, after which a record must be read before its fields
 * mean anything. Writing uses the same type, length and buffer.
 */
#include "celsiokq3/record.h"

#include <cstring>

#include "celsiokq3/file_io.h"

namespace QP_WORKSHEET_NS {

// Before the first read the type is 0, the value of kBOF, with length 0; SkipToRecord(kBOF, ...)
// would therefore match at once, without reading.
CCelsioRecord::CCelsioRecord(CMyFileIO* file)
    : cRecordType(0),
      cRecordLength(0),
      cbPassword(0),
      cMyFileIO(file),
      cFieldLengths(nullptr),
      cFieldLengthCount(0),
      cReadState(file != nullptr ? kReadOk : kReadNoStream),
      cbStopped(0) {
    std::memset(cRecordInfo, 0, sizeof cRecordInfo);
}

CCelsioRecord::~CCelsioRecord() {
    // The stream is asked here, at the end, whether it is temporary; an ordinary file stays with
    // its owner.
    if (cMyFileIO != nullptr && cMyFileIO->IsTempFile()) delete cMyFileIO;
}

void CCelsioRecord::StopReading(read_state why) {
    cbStopped = 1;
    cReadState = why;
    cRecordType = kEndOfFile;
    cRecordLength = 0;
}

int16_t CCelsioRecord::IsShort(uint16_t type, uint16_t length) const {
    // The first entry of the type decides, and a type not in the table is never short. With an
    // entry of 6 bytes, a payload of 5 is passed over and one of 6 is kept.
    for (uint16_t i = 0; i < cFieldLengthCount; ++i) {
        if (cFieldLengths[i].type == type) return length < cFieldLengths[i].length;
    }
    return 0;
}

int16_t CCelsioRecord::GetNextRecord() {
    if (cMyFileIO == nullptr) {
        StopReading(kReadNoStream);
        return 0;
    }
    if (cbStopped) {
        cRecordType = kEndOfFile;
        cRecordLength = 0;
        return 0;
    }
    // Each turn consumes a whole record or stops the reader.
    for (;;) {
        uint8_t header[kHeaderLength];
        const uint16_t got = cMyFileIO->GetNumberOfBytes(header, kHeaderLength);
        if (got == 0) {
            StopReading(kReadOk);
            return 0;
        }
        // One to three bytes are the start of a header that never ended, unlike the clean end
        // above.
        if (got < kHeaderLength) {
            StopReading(kReadTruncated);
            return 0;
        }
        // Bytes 17 00 0C 00 give type 0x17 and length 12, whatever the byte order of the machine.
        const uint16_t type = static_cast<uint16_t>(header[0] | (header[1] << 8));
        const uint16_t length = static_cast<uint16_t>(header[2] | (header[3] << 8));
        // Must come before the payload is read, since the buffer holds kMaxRecordLength bytes.
        if (length > kMaxRecordLength) {
            StopReading(kReadTooLong);
            return 0;
        }
        if (cMyFileIO->GetNumberOfBytes(cRecordInfo, length) != length) {
            StopReading(kReadTruncated);
            return 0;
        }
        // The payload is already consumed, so the next turn starts at the following header.
        if (IsShort(type, length)) continue;
        cRecordType = type;
        cRecordLength = length;
        return 1;
    }
}

uint16_t CCelsioRecord::SkipToRecord(uint16_t a, uint16_t b) {
    // Ends on a stored end-of-file record as well as on a stopped reader, since both show
    // kEndOfFile.
    while (GetRecordType() != a && GetRecordType() != b && GetRecordType() != kEndOfFile) {
        GetNextRecord();
    }
    return GetRecordType();
}

uint16_t CCelsioRecord::SkipToNextRecord(uint16_t a, uint16_t b) {
    GetNextRecord();
    return SkipToRecord(a, b);
}

uint16_t CCelsioRecord::PeekNextBytes(uint8_t* dest, uint16_t count) {
    if (cMyFileIO == nullptr || cbStopped || dest == nullptr) return 0;
    if (count > kHeaderLength + kMaxRecordLength) count = kHeaderLength + kMaxRecordLength;
    const uint16_t have = cMyFileIO->Available(count);
    // Copies from the stream's buffer and leaves position alone, so the next GetNextRecord still
    // sees these bytes.
    std::memcpy(dest, cMyFileIO->cBuffer + cMyFileIO->position, have);
    return have;
}

uint16_t CCelsioRecord::NextRecordType() {
    uint8_t type[2];
    if (PeekNextBytes(type, 2) < 2) return kEndOfFile;
    return static_cast<uint16_t>(type[0] | (type[1] << 8));
}

uint16_t CCelsioRecord::GetRecordType() const {
    return cMyFileIO == nullptr || cbStopped ? static_cast<uint16_t>(kEndOfFile) : cRecordType;
}

uint16_t CCelsioRecord::GetRecordLength() const {
    return cMyFileIO == nullptr || cbStopped ? 0 : cRecordLength;
}

uint8_t* CCelsioRecord::GetRecordInformation() {
    return cMyFileIO == nullptr ? nullptr : cRecordInfo;
}

uint8_t CCelsioRecord::GetByteFromInformation(uint16_t offset) const {
    // The sum is made in 32 bits so that an offset near 65535 cannot wrap to a small one and pass.
    if (static_cast<uint32_t>(offset) + 1 > GetRecordLength()) return 0;
    return cRecordInfo[offset];
}

uint16_t CCelsioRecord::GetWordFromInformation(uint16_t offset) const {
    // With a length of 4, offset 2 is the last that gives a word; offset 3 gives 0.
    if (static_cast<uint32_t>(offset) + 2 > GetRecordLength()) return 0;
    return static_cast<uint16_t>(cRecordInfo[offset] | (cRecordInfo[offset + 1] << 8));
}

int16_t CCelsioRecord::GetSignedWordFromInformation(uint16_t offset) const {
    return static_cast<int16_t>(GetWordFromInformation(offset));
}

uint32_t CCelsioRecord::GetLongFromInformation(uint16_t offset) const {
    if (static_cast<uint32_t>(offset) + 4 > GetRecordLength()) return 0;
    return static_cast<uint32_t>(cRecordInfo[offset]) |
           (static_cast<uint32_t>(cRecordInfo[offset + 1]) << 8) |
           (static_cast<uint32_t>(cRecordInfo[offset + 2]) << 16) |
           (static_cast<uint32_t>(cRecordInfo[offset + 3]) << 24);
}

uint16_t CCelsioRecord::GetStringFromInformation(uint16_t offset, uint8_t* dest,
                                                 uint16_t size) const {
    if (dest == nullptr || size == 0) return 0;
    const uint16_t length = GetRecordLength();
    uint16_t n = 0;
    while (static_cast<uint32_t>(offset) + n < length && n + 1u < size &&
           cRecordInfo[offset + n] != 0) {
        dest[n] = cRecordInfo[offset + n];
        ++n;
    }
    dest[n] = 0;
    return n;
}

void CCelsioRecord::SetRecord(uint16_t type, const uint8_t* payload, uint16_t length) {
    if (length > kMaxRecordLength) length = kMaxRecordLength;
    if (payload == nullptr) length = 0;
    // The payload may lie inside this same buffer, hence memmove.
    if (length > 0 && payload != cRecordInfo) std::memmove(cRecordInfo, payload, length);
    cRecordType = type;
    cRecordLength = length;
}

int16_t CCelsioRecord::WriteRecordToFile(CCelsioRecord* other) {
    if (cMyFileIO == nullptr) return 0;
    // The fields are read directly, not through the getters, so a record made with SetRecord is
    // written even when its reader has stopped.
    const CCelsioRecord* from = other != nullptr ? other : this;
    const uint16_t length =
        from->cRecordLength > kMaxRecordLength ? kMaxRecordLength : from->cRecordLength;
    uint8_t header[kHeaderLength] = {
        static_cast<uint8_t>(from->cRecordType & 0xFF), static_cast<uint8_t>(from->cRecordType >> 8),
        static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    int16_t ok = cMyFileIO->PutNumberOfBytes(header, kHeaderLength);
    if (!cMyFileIO->PutNumberOfBytes(from->cRecordInfo, length)) ok = 0;
    if (other != nullptr && !cMyFileIO->Flush()) ok = 0;
    return ok;
}

int16_t CCelsioRecord::RewindRecordFile() {
    if (cMyFileIO == nullptr) return 0;
    cbStopped = 0;
    cReadState = kReadOk;
    cRecordType = 0;
    cRecordLength = 0;
    return cMyFileIO->SeekToBegin();
}

int16_t CCelsioRecord::HaveMoreRecords() {
    if (cMyFileIO == nullptr || cbStopped) return 0;
    return cMyFileIO->IsAtEndOfFile() ? 0 : 1;
}

// The table given to SetFieldLengths stays in force for the new stream.
void CCelsioRecord::SetRecordFile(CMyFileIO* file) {
    cMyFileIO = file;
    cbStopped = 0;
    cReadState = file != nullptr ? kReadOk : kReadNoStream;
    cRecordType = 0;
    cRecordLength = 0;
}

CMyFileIO* CCelsioRecord::GetNewFile() {
    return cMyFileIO == nullptr ? nullptr : cMyFileIO->GetATempFile();
}

}  // namespace QP_WORKSHEET_NS
