// The imported styles: the initial style, the style packets, the look-ups
// and the bullet text of a paragraph style's codes; and the operations that
// work out, as a style goes on or off in the text, which font properties
// the style supplies and which the text keeps.
#include "wordperfect/wp5/styles.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

using Attr = CFFontAttributes::attributes;

// Byte offsets within a packet's header. The two counts are words, so the header has to reach at
// least through byte 83.
enum : uint16_t {
    kPacketTypeByte = 21,
    kPacketDescription = 22,
    kPacketCodeLength = 78,
    kPacketEndCodeCount = 82,
};

// Low byte first: the bytes 0x34 0x12 give 0x1234. Reading byte by byte also needs no alignment.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// At most max characters of field, up to its first NUL, terminated.
void CopyField(unsigned char* out, const uint8_t* field, uint16_t max) {
    // The buffer needs max + 1 bytes, since a field that fills its whole width has no NUL of its
    // own and still gets one here.
    uint16_t n = 0;
    while (n < max && field[n] != 0) {
        out[n] = field[n];
        ++n;
    }
    out[n] = 0;
}

// The count stops at 0xFFFF instead of wrapping round to a small number.
uint16_t ImportedCount(const CWPState* state) {
    uint16_t n = 0;
    if (state->cpImportedStyles)
        for (CFDoubleNode* e = state->cpImportedStyles->First(); e && n < 0xFFFF; e = e->NextLink()) ++n;
    return n;
}

// One style packet (the stream at its data, length bytes): a host style
// and its record. A packet too short for its header is skipped.
void ImportStylePacket(CFText* text, uint16_t type, uint32_t length, CWPState* state) {
    uint8_t header[kStylePacketHeaderSize];
    if (length < kStylePacketHeaderSize) return;
    if (state->cpStream->Read(header, kStylePacketHeaderSize) != kStylePacketHeaderSize) return;

    unsigned char name[kStyleNameBytes + 1];
    CopyField(name, header, kStyleNameBytes);
    if (name[0] == 0) return;
    unsigned char description[kStyleDescriptionBytes + 1];
    CopyField(description, header + kPacketDescription, kStyleDescriptionBytes);
    // The begin codes follow the header; they never reach past the packet.
    uint32_t codes = Word(header + kPacketCodeLength);
    if (codes > length - kStylePacketHeaderSize) codes = length - kStylePacketHeaderSize;

    CFBlackBox* blackBox = state->cpBlackBox;
    unsigned char basedOn[kInitialStyleNameSize];
    InitialStyleName(state, basedOn);
    CFStyleTag* host = blackBox->StartStyle(CFBlackBox::CHARACTER, name, basedOn);
    if (host == nullptr) return;
    CFCharacterStyle* hostStyle = static_cast<CFCharacterStyle*>(host);
    if (description[0]) hostStyle->SetStyleDescription(description);

    CWPStyle* style = QpNew<CWPStyle>(name);
    if (style == nullptr || style->cpName == nullptr) {
        delete style;
        blackBox->EndStyle(1, 0);
        return;
    }
    style->cpHostStyle = hostStyle;
    style->cStyleType = (header[kPacketTypeByte] & 1) ? kStyleTypeOpen : kStyleTypeCharacter;
    style->cStyleNumber = type;
    style->cEndCodeCount = Word(header + kPacketEndCodeCount);
    style->cRemainingEndCodes = style->cEndCodeCount;
    state->cReaderState = kReaderStyleDefinition;
    state->cpCurrentStyle = style;
    if (codes) ReadDocumentArea(text, static_cast<int32_t>(codes), nullptr);
    EndBulletText(style);
    blackBox->EndStyle(1, 0);
    AddImportedStyle(state, style);
    state->cReaderState = kReaderMainText;
    state->cpCurrentStyle = nullptr;
}

}  // namespace

void ImportInitialStyle(CFText* text, uint16_t number, CWPState* state) {
    if (state == nullptr || state->cpStream == nullptr || state->cpBlackBox == nullptr) return;
    CWPStream* input = state->cpStream;
    const uint32_t position = input->Tell();
    CWPStyle* style = StartInitialStyle(state);
    if (style != nullptr) state->cReaderState = kReaderInitialCodes;
    ReadInitialCodes(state, text);
    // A style code among the initial codes may have moved the reader on:
    // the style is finished all the same, so that it is neither lost nor
    // left open in the black box.
    FinishInitialStyle(style, number, text, state);
    if (input->Tell() != position) input->Seek(position);
}

void ImportStyles(CFText* text, CWPState* state) {
    if (state == nullptr || state->cpStream == nullptr || state->cpBlackBox == nullptr) return;
    for (uint32_t type = kFirstStylePacket; type <= kLastStylePacket; ++type) {
        // The initial style shares the list with the packets, so the limit rises by one once it
        // has been imported and the packets keep their full number.
        if (ImportedCount(state) >= kMaxImportedStyles + (state->cbInitialStyleDone ? 1 : 0)) break;
        // Types are not dense: the export never writes 256, and a file may
        // leave any type out.
        const uint32_t length = FindPacket(state->cpStream, static_cast<uint16_t>(type));
        // A length of 0 means there is no packet of this type. For the others ImportStylePacket
        // starts reading at the place where FindPacket left the stream.
        if (length == 0) continue;
        ImportStylePacket(text, static_cast<uint16_t>(type), length, state);
    }
    state->cReaderState = kReaderMainText;
    state->cpCurrentStyle = nullptr;
}

