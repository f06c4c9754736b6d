// The page-number control, and the two fields of the document start: the
// month-name table and the document comment.
#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "dca/cgcsgid.h"
#include "dca/export.h"
#include "dca/line_buffer.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "filtlib/char_set.h"
#include "filtlib/res_string_mgr.h"

namespace {

constexpr uint16_t kMaxComment = 60;
constexpr uint16_t kDWComment = 44;
constexpr uint16_t kMaxMonth = 22;

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

uint8_t Hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
uint8_t Lo(uint16_t v) { return static_cast<uint8_t>(v); }

// The document's description in code page 256, at most `limit` bytes.
uint16_t CommentText(uint8_t* out, uint16_t limit) {
    CFDocumentSettings* settings = gpBlackBox ? gpBlackBox->GetDocumentSettings() : nullptr;
    const uint8_t* text = settings ? settings->GetDocInfo()->GetDescription() : nullptr;
    if (text == nullptr) return 0;
    uint16_t n = 0;
    for (; n < limit && text[n] != 0; ++n) out[n] = ToPage(HostCodeSet(), 256, text[n], 0x2A);
    return n;
}

}  // namespace

int16_t HostCodeSet() { return gpCodeSet ? static_cast<int16_t>(gpCodeSet->GetPlatSet()) : 0; }

uint8_t ToPage(int16_t from, int16_t cpgid, uint8_t ch, uint8_t missing) {
    const uint16_t b = gpCodeSet ? ConvertSet(gpCodeSet, from, cpgid, ch) : 0;
    return b != 0 && b <= 0xFF ? static_cast<uint8_t>(b) : missing;
}

int16_t WritePageNumber() {
    static const uint8_t kControl[4] = {0x2B, 0xD4, 0x02, 0x63};
    return gpLineBuffer->Write(kControl, 4) == 4 ? 0 : 6;
}

int16_t WriteMonthNames() {
    const CDCACGCSGID* active = gpDCAState->GetActiveCGCSGID();
    const CDCACGCSGID id = active ? *active : CDCACGCSGID();
    uint8_t names[12][kMaxMonth + 2];
    uint16_t total = 0;
    CResStringMgr strings;
    for (uint16_t i = 0; i < 12; ++i) {
        uint8_t name[kMaxMonth] = {};
        strings.GetMessage(static_cast<uint16_t>(402 + i), name, sizeof name);
        if (name[0] == 0) strncpy(reinterpret_cast<char*>(name), kMonths[i], sizeof name - 1);
        const uint16_t length = static_cast<uint16_t>(strnlen(reinterpret_cast<const char*>(name), sizeof name - 1));
        names[i][0] = static_cast<uint8_t>(length + 2);
        names[i][1] = static_cast<uint8_t>(i + 2);
        for (uint16_t c = 0; c < length; ++c) names[i][2 + c] = ToPage(437, id.cCPGID, name[c], 0x5C);
        total = static_cast<uint16_t>(total + length);
    }
    const uint16_t size = static_cast<uint16_t>(35 + total);
    const uint8_t introducer[5] = {Hi(size), Lo(size), 0xE9, 0x06, 0x00};
    if (gpInStream->BeginField(introducer) != 0) return 6;
    const uint16_t page = static_cast<uint16_t>(id.cCPGID);
    const uint8_t triplet[6] = {0x06, 0x01, Hi(id.cCGCS), Lo(id.cCGCS), Hi(page), Lo(page)};
    gpInStream->Write(triplet, 6);
    for (const auto& entry : names) gpInStream->Write(entry, entry[0]);
    return 0;
}

int16_t WriteDocumentComment(uint8_t* buffer) {
    if (gpBlackBox == nullptr || gpBlackBox->GetDocumentSettings() == nullptr) return 16;
    if (gpVersion != nullptr && gpVersion->IsDW()) {
        if (buffer != nullptr) CommentText(buffer, kDWComment);
        return 0;
    }
    uint8_t text[kMaxComment];
    const uint16_t n = CommentText(text, kMaxComment);
    if (n == 0) return 0;
    const uint8_t introducer[5] = {0x00, static_cast<uint8_t>(n + 13), 0xE9, 0x07, 0x00};
    static const uint8_t kCGCSGID[6] = {0x06, 0x01, 0x01, 0x51, 0x01, 0x00};
    const uint8_t head[2] = {static_cast<uint8_t>(n + 2), 0x02};
    if (gpInStream->BeginField(introducer) != 0 || gpInStream->Write(kCGCSGID, 6) != 6 ||
        gpInStream->Write(head, 2) != 2 || gpInStream->Write(text, n) != n)
        return 6;
    return 0;
}
