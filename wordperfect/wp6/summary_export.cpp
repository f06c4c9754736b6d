/*
 * Collects the host's document information into one buffer of tagged records and registers it as
 * the summary packet. Description and keywords go first, then the fields whose names match the tag
 * names in the string table, then the host's remaining fields under tags of their own.
 * SummaryRecords does the size accounting for all three steps, so they add records without
 * checking for room. The second step and NamesWrittenTag must pass over the same tags, or a field
 * would be written twice or lost.
 */
#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "filtlib/alloc.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/summary_fields.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp6/summary.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"

namespace {

enum : uint16_t {
    kPacketLimit = 0x8000,
    kShortLimit = 254,
    kLongLimit = 1022,
    kNameSize = 32,
    kFirstOwnTag = 101,
};
constexpr uint16_t kDescriptionTag = 17;
constexpr uint16_t kKeywordsTag = 26;

bool IsLongField(uint16_t tag) {
    return tag == 1 || tag == 3 || tag == 7 || tag == 13 || tag == 34 || tag == 40 || tag == 50;
}
// Tags that step 2 passes over: the dates, the description and keywords.
bool IsPassedTag(uint16_t tag) {
    return tag == 14 || tag == 15 || tag == 37 || tag == 39 || tag == 49 || tag == kDescriptionTag ||
           tag == kKeywordsTag;
}

// A null string counts as empty, and a string without a zero within limit is cut there, so no byte
// past the limit is read.
size_t Length(const unsigned char* s, size_t limit) {
    size_t n = 0;
    if (s != nullptr)
        while (n < limit && s[n] != 0) ++n;
    return n;
}

// The records as they are put together; once one does not fit no other is
// added.
class SummaryRecords {
public:
    explicit SummaryRecords(uint8_t* buffer) : cp(buffer) {}

    // Checks the whole record before writing, so the buffer never holds a partial one. After the
    // first that does not fit, cbFull also keeps out later, smaller ones.
    void Add(uint16_t tag, uint16_t flags, const unsigned char* name, const unsigned char* contents,
             uint16_t limit) {
        const size_t m = Length(contents, limit);
        if (cbFull || m == 0) return;
        const size_t n = Length(name, kNameSize);
        // Six bytes of head, then name and contents as 16-bit characters, each with its zero.
        // Contents of four characters without a name take 6 + 2 + 10 = 18 bytes. It must match
        // what the calls below write, as it is also the limit check.
        const size_t size = 6 + 2 * (n + 1) + 2 * (m + 1);
        if (cLength + size > kPacketLimit) {
            cbFull = true;
            return;
        }
        Word(static_cast<uint16_t>(size));
        Word(tag);
        Word(flags);
        Characters(name, n);
        Characters(contents, m);
    }
    uint32_t Size() const { return static_cast<uint32_t>(cLength); }

private:
    void Word(uint16_t v) {
        // Low byte first whatever the machine: tag 17 is written as 11 00 in hex.
        cp[cLength++] = static_cast<uint8_t>(v & 0xFF);
        cp[cLength++] = static_cast<uint8_t>(v >> 8);
    }
    void Characters(const unsigned char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) Word(s[i]);
        Word(0);
    }

    uint8_t* cp;
    size_t cLength = 0;
    bool cbFull = false;
};

void TagName(CWPState* state, uint16_t tag, unsigned char* name) {
    // Emptied first, so that without a string table the name is "" and the callers pass the tag
    // over.
    name[0] = 0;
    if (state->cpStrings != nullptr)
        state->cpStrings->GetMessage(static_cast<uint16_t>(kSummaryFieldNameBase + tag), name, kNameSize);
}

// Whether the host field's name is that of a tag written under it.
bool NamesWrittenTag(CWPState* state, const unsigned char* fieldName) {
    for (uint16_t tag = 1; tag <= kSummaryLastTag; ++tag) {
        if (IsPassedTag(tag)) continue;
        unsigned char name[kNameSize];
        TagName(state, tag, name);
        if (name[0] == 0) continue;
        size_t i = 0;
        while (name[i] != 0 && name[i] == fieldName[i]) ++i;
        // Both strings must end together; a name that is only the beginning of the other does not
        // match. Case counts.
        if (name[i] == 0 && fieldName[i] == 0) return true;
    }
    return false;
}

}  // namespace

int16_t ExportSummary(CWPState* state) {
    if (state == nullptr || state->cpBlackBox == nullptr) return 0;
    CFDocumentSettings* settings = state->cpBlackBox->GetDocumentSettings();
    CFDocInfo* info = settings != nullptr ? settings->GetDocInfo() : nullptr;
    // No document information means nothing was due, which is a success; a missing state or buffer
    // gives 0.
    if (info == nullptr) return 1;
    uint8_t* buffer = QpNewArray<uint8_t>(kPacketLimit);
    if (buffer == nullptr) return 0;
    SummaryRecords records(buffer);
    const unsigned char kNone[] = "";
    records.Add(kDescriptionTag, 1, kNone, info->GetDescription(), kShortLimit);
    records.Add(kKeywordsTag, 1, kNone, info->GetKeywords(), kShortLimit);
    for (uint16_t tag = 1; tag <= kSummaryLastTag; ++tag) {
        if (IsPassedTag(tag)) continue;
        unsigned char name[kNameSize];
        TagName(state, tag, name);
        if (name[0] == 0) continue;
        const bool isLong = IsLongField(tag);
        // Long fields carry flags 2 and the larger limit together. A field the host lacks or holds
        // empty yields no record, because Add drops empty contents.
        records.Add(tag, isLong ? 2 : 1, kNone, info->GetFieldContents(name, 0), isLong ? kLongLimit : kShortLimit);
    }
    uint16_t tag = kFirstOwnTag;
    while (info->GetNextField()) {
        const unsigned char* name = info->GetCurrentFieldName();
        if (name != nullptr && name[0] != 0 && !NamesWrittenTag(state, name))
            records.Add(tag, 1, name, info->GetCurrentFieldContents(), kLongLimit);
        // Counted for passed fields too, as the tag follows the place in the list: if the second
        // of three fields is already written under its tag, the others get 101 and 103.
        ++tag;
    }
    int16_t result = 1;
    // An empty summary registers no packet and still returns 1.
    if (records.Size() > 0) result = AddPacket(state, kPacketSummary, records.Size(), buffer, 1, 0) != 0 ? 1 : 0;
    delete[] buffer;
    return result;
}
