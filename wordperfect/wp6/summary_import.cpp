/*
 * Copies the document's summary packet into the host's document settings. ImportSummary loads the
 * packet, walks its length-prefixed records and turns each one's name and contents into byte
 * strings through TakeCharacters. The tag then picks the description, the keywords or a named
 * field, while date records are left out. The settings are sent once, after the walk ends.
 */
#include "wordperfect/wp6/summary.h"

#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "filtlib/alloc.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/data_view.h"
#include "wordperfect/summary_fields.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

enum : uint16_t {
    kRecordHead = 6,  // length, tag, flags
    kNameSize = 32,
    kContentsSize = 2048,
    kStringNameSize = 21,  // a field-name string: at most 20 characters
    kDescriptionTag = 17,
    kKeywordsTag = 26,
};

bool IsDateTag(uint16_t tag) { return tag == 14 || tag == 15 || tag == 37 || tag == 39 || tag == 49; }

// The 16-bit characters of the record from at, up to a zero character or
// the record's end, their low bytes into buffer (size bytes with the 0);
// line feeds become spaces. The offset after the zero character.
uint32_t TakeCharacters(const CWPDataView& record, uint32_t at, uint8_t* buffer, uint32_t size) {
    uint32_t n = 0;
    uint16_t c = 0;
    while (record.Word(at, &c)) {
        at += 2;
        if (c == 0) break;
        uint8_t b = static_cast<uint8_t>(c & 0xFF);
        if (b == 0x0A) b = ' ';
        // Characters past the buffer are dropped but still read, so the returned offset holds: a
        // 40-character name at 6 keeps 31 bytes and returns 88.
        if (n + 1 < size) buffer[n++] = b;
    }
    buffer[n] = 0;
    return at;
}

}  // namespace

void ImportSummary(CWPState* state) {
    if (state == nullptr || state->cSummaryPacket == 0 || state->cpBlackBox == nullptr || state->cpStream == nullptr)
        return;
    CWPPacket* packet = LookupPacket(state, state->cSummaryPacket);
    if (packet == nullptr || packet->cSize == 0) return;
    CFDocumentSettings* settings = state->cpBlackBox->GetDocumentSettings();
    if (settings == nullptr) return;
    CWPStream* in = state->cpStream;
    const uint32_t position = in->Tell();
    const bool loaded = packet->cbDataInMemory || LoadPacket(packet, 1);
    // The stream goes back to its earlier position whether or not the load worked.
    in->Seek(position);
    if (!loaded || packet->cpData == nullptr) return;

    uint8_t* contents = QpNewArray<uint8_t>(kContentsSize);
    if (contents == nullptr) return;
    CFDocInfo* info = settings->GetDocInfo();
    const CWPDataView data(packet->cpData, packet->cSize);
    uint32_t at = 0;
    uint16_t length = 0;
    // The length includes the 6-byte head, so a smaller one ends the walk (0 would never advance),
    // as does one larger than what is left of the packet.
    while (data.Word(at, &length) && length >= kRecordHead && length <= packet->cSize - at) {
        const CWPDataView record(data.Bytes(at, length), length);
        // Moved on before the tag test, so that skipping a date record still reaches the next one.
        at += length;
        uint16_t tag = 0;
        record.Word(2, &tag);
        if (IsDateTag(tag)) continue;
        uint8_t name[kNameSize];
        const uint32_t after = TakeCharacters(record, kRecordHead, name, kNameSize);
        // A record with an empty name takes the string table's name for its tag, if the tag is in
        // range.
        if (name[0] == 0 && tag <= kSummaryLastTag && state->cpStrings != nullptr)
            state->cpStrings->GetMessage(static_cast<uint16_t>(kSummaryFieldNameBase + tag), name, kStringNameSize);
        TakeCharacters(record, after, contents, kContentsSize);
        if (tag == kDescriptionTag)
            info->SetDescription(contents);
        else if (tag == kKeywordsTag)
            info->SetKeywords(contents);
        else
            info->SetField(name, contents);
    }
    delete[] contents;
    settings->Send();
}
