// The document summary: the descriptive name, the descriptive type and the
// text fields of packet 1 to and from the host's document information, in
// the layout of 5.1 or of 5.0.
#include "wordperfect/wp5/summary.h"

#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "blackbox/filter_info.h"
#include "filtlib/alloc.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

enum : uint16_t { kFieldNameSize = 64 };

// The fields after the descriptive name, in the packet's order: the 5.1
// fields, and the 5.0 ones (which begin right after the name).
const uint16_t kFieldNames[] = {
    kSummaryFieldType,     kSummaryFieldSubject,  kSummaryFieldAuthor,
    kSummaryFieldTypist,   kSummaryFieldAbstract, kSummaryFieldAccount,
};
const uint16_t kFieldNames50[] = {
    kSummaryFieldSubject, kSummaryFieldAuthor, kSummaryFieldTypist, kSummaryFieldAbstract,
};

// The widest text each exported field holds (its NUL comes after).
struct FieldLimit {
    uint16_t name;
    uint16_t limit;
};
const FieldLimit kExport51[] = {
    {kSummaryFieldSubject, 161}, {kSummaryFieldAuthor, 61},   {kSummaryFieldTypist, 61},
    {kSummaryFieldAbstract, 781}, {kSummaryFieldAccount, 161},
};
const FieldLimit kExport50[] = {
    {kSummaryFieldSubject, 40}, {kSummaryFieldAuthor, 40}, {kSummaryFieldTypist, 40}, {kSummaryFieldAbstract, 780},
};
constexpr uint16_t kDateBytes = 26;  // 25 spaces and a NUL
constexpr uint16_t kKeywordsLimit = 161;
constexpr uint16_t kEndBytes = 12;   // 0xFF, ten zeros, 0xFF

// The summary packet as it is assembled; every put is bounded by the
// buffer (2,048 bytes hold the widest 5.1 summary).
class SummaryBuilder {
public:
    explicit SummaryBuilder(uint8_t* buffer) : cpData(buffer), cLength(0) {}

    void Byte(uint8_t b) {
        if (cLength < kSummaryBufferSize) cpData[cLength++] = b;
    }
    // At most limit characters of text; then fill up to width bytes.
    void Text(const unsigned char* text, uint16_t limit, uint16_t width, uint8_t fill) {
        uint16_t n = 0;
        if (text != nullptr)
            for (; n < limit && text[n] != 0; ++n) Byte(text[n]);
        for (; n < width; ++n) Byte(fill);
    }
    // At most limit characters and a NUL.
    void String(const unsigned char* text, uint16_t limit) {
        Text(text, limit, 0, 0);
        Byte(0);
    }
    uint16_t Length() const { return cLength; }

private:
    uint8_t* cpData;
    uint16_t cLength;
};

// The contents of the host's field named by the string resource, or null.
const unsigned char* FieldContents(CWPState* state, CFDocInfo* info, uint16_t id) {
    unsigned char name[kFieldNameSize] = {0};
    if (state->cpStrings) state->cpStrings->GetMessage(id, name, kFieldNameSize);
    if (name[0] == 0 || info == nullptr) return nullptr;
    return info->GetFieldContents(name, 0);
}

// A string of the buffer from start, at most max bytes, cut at a NUL and
// at the end of what was read; trailing spaces dropped when padded. A new
// copy, or null when memory is short. *next is the offset after its NUL
// (the end of the data when it has none).
unsigned char* TakeString(const uint8_t* data, uint32_t size, uint32_t start, uint32_t max, bool padded,
                          uint32_t* next) {
    uint32_t n = 0;
    while (start + n < size && n < max && data[start + n] != 0) ++n;
    *next = start + n < size ? start + n + 1 : size;
    uint32_t kept = n;
    if (padded)
        while (kept > 0 && data[start + kept - 1] == ' ') --kept;
    return QpStrDupN(data + start, static_cast<uint16_t>(kept));
}

}  // namespace

void ImportSummary() {
    CWPState* state = WPState();
    if (state == nullptr || state->cpStream == nullptr || state->cpBlackBox == nullptr) return;
    const uint32_t length = FindPacket(state->cpStream, kSummaryPacketType);
    if (length == 0) return;

    const uint32_t limit = kSummaryBufferSize;
    const uint32_t wanted = length < limit ? length : limit;
    uint8_t* data = QpNewArray<uint8_t>(kSummaryBufferSize);
    if (data == nullptr) return;
    const uint32_t size = state->cpStream->Read(data, wanted);
    CFDocumentSettings* settings = state->cpBlackBox->GetDocumentSettings();
    if (settings == nullptr || size <= kSummaryNameOffset) {
        delete[] data;
        return;
    }
    CFDocInfo* info = settings->GetDocInfo();

    // A 5.0 summary has a shorter name and neither type, account nor keywords.
    const bool wp50 = state->cpStream->GetMinorVersion() == 0;
    const uint16_t* fields = wp50 ? kFieldNames50 : kFieldNames;
    const uint16_t fieldCount = wp50 ? sizeof kFieldNames50 / sizeof kFieldNames50[0]
                                     : sizeof kFieldNames / sizeof kFieldNames[0];

    uint32_t next = 0;
    unsigned char* text = TakeString(data, size, kSummaryNameOffset, wp50 ? kSummary50NameBytes : kSummaryNameBytes,
                                     true, &next);
    if (text) info->SetDescription(text);
    QpFreeString(text);

    // The 5.1 descriptive type has a fixed width; every later field starts
    // after the NUL of the one before.
    uint32_t at = wp50 ? uint32_t{kSummaryNameOffset + kSummary50NameBytes} : uint32_t{kSummaryTypeOffset};
    for (uint16_t i = 0; i < fieldCount && at < size; ++i) {
        const bool type = !wp50 && i == 0;
        const uint32_t max = type ? uint32_t{kSummaryTypeBytes - 1} : size;
        text = TakeString(data, size, at, max, type, &next);
        at = type ? at + kSummaryTypeBytes : next;
        unsigned char name[kFieldNameSize] = {0};
        if (state->cpStrings) state->cpStrings->GetMessage(fields[i], name, kFieldNameSize);
        // A field the string table does not name could not be found again.
        if (text && name[0]) info->SetField(name, text);
        QpFreeString(text);
    }
    if (!wp50 && at < size) {
        text = TakeString(data, size, at, size, false, &next);
        if (text) info->SetKeywords(text);
        QpFreeString(text);
    }
    delete[] data;
    settings->Send();
}

int16_t ExportSummary(CWPState* state) {
    if (state == nullptr || state->cpBlackBox == nullptr) return 0;
    const bool wp50 =
        state->cpFilterInfo != nullptr && state->cpFilterInfo->GetFilterNumber() == kWP50FilterNumber;
    uint8_t* data = QpNewArray<uint8_t>(kSummaryBufferSize);
    if (data == nullptr) return 0;
    CFDocumentSettings* settings = state->cpBlackBox->GetDocumentSettings();
    CFDocInfo* info = settings != nullptr ? settings->GetDocInfo() : nullptr;

    SummaryBuilder packet(data);
    packet.Text(nullptr, 0, kDateBytes - 1, ' ');
    packet.Byte(0);
    const uint16_t nameBytes = wp50 ? kSummary50NameBytes : kSummaryNameBytes;
    packet.Text(info != nullptr ? info->GetDescription() : nullptr, nameBytes, nameBytes, ' ');
    if (!wp50) {
        // The descriptive type: 20 characters padded with spaces, then 0.
        packet.Text(FieldContents(state, info, kSummaryFieldType), kSummaryTypeBytes - 1, kSummaryTypeBytes - 1,
                    ' ');
        packet.Byte(0);
    }
    const FieldLimit* limits = wp50 ? kExport50 : kExport51;
    const uint16_t count = wp50 ? sizeof kExport50 / sizeof kExport50[0] : sizeof kExport51 / sizeof kExport51[0];
    for (uint16_t i = 0; i < count; ++i) packet.String(FieldContents(state, info, limits[i].name), limits[i].limit);
    if (!wp50) {
        packet.String(info != nullptr ? info->GetKeywords() : nullptr, kKeywordsLimit);
        packet.Byte(0xFF);
        for (uint16_t i = 0; i < kEndBytes - 2; ++i) packet.Byte(0);
        packet.Byte(0xFF);
    }
    const uint16_t registered = AddPacket(state, kSummaryPacketType, packet.Length(), data, 1, 0);
    delete[] data;
    return registered != 0 ? 1 : 0;
}
