// The styles of a 6.x document: the style packets (type 48) as host
// styles, the initial style the document area names, and the style codes
// (0xDD) that switch them in the text.
#include "wordperfect/wp6/style_import.h"

#include "blackbox/black_box.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/data_view.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/style_list.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

// Byte positions inside a style packet; the ones ending in At are relative to e, which moves with
// the first word. With a first word of 3, e is 10, so the type byte lies at 30 and the name starts
// at 36. The buffer sizes include the ending zero, which leaves room for 31 name characters and 63
// description characters.
enum : uint32_t {
    kNameBytes = 32,
    kDescriptionBytes = 64,
    // Offsets from e = 2 * (word 0) + 4.
    kCodeOffsetAt = 0,
    kBeginLengthAt = 4,
    kEndLengthAt = 8,
    kEndCountAt = 12,
    kTypeAt = 20,
    kFlagsAt = 21,
    kDescriptionOffsetAt = 24,
    kNameAt = 26,
};

constexpr uint8_t kSystemStyleMark = 0xA1;
constexpr uint8_t kHiddenStyleFlag = 0x02;
constexpr uint8_t kInitialStyleSubgroup = 10;
// The style's packet number in a style code's data.
constexpr uint32_t kCodeStyleNumberAt = 2;

// What a style packet holds, its fields checked against the packet.
struct StylePacket {
    uint8_t type = 0;
    uint8_t flags = 0;
    uint16_t endCount = 0;
    uint32_t codeOffset = 0;
    uint32_t codeLength = 0;
    unsigned char name[kNameBytes] = {};
    unsigned char description[kDescriptionBytes] = {};
};

// The low bytes of 16-bit characters from at, up to a zero character, the
// end of the view or a full buffer (which is cut and ended).
void ReadWideName(const CWPDataView& data, uint32_t at, unsigned char* out, uint32_t size) {
    // The test n + 1 < size keeps the last slot for the ending zero. The step of two passes over
    // each high byte, and a failed Byte call at the end of the view ends the name just as a zero
    // does.
    uint32_t n = 0;
    uint8_t c = 0;
    while (n + 1 < size && data.Byte(at + 2 * n, &c) && c != 0) out[n++] = c;
    out[n] = 0;
}

// The packet's fields; false when the fixed ones or the codes do not lie in
// the packet.
bool ReadStylePacket(const CWPDataView& data, StylePacket* out) {
    uint16_t count = 0;
    if (!data.Word(0, &count)) return false;
    // The sum is made in 32 bits, so even a first word of 65,535 gives 131,074 without wrapping.
    // An offset past the packet then simply makes the reads below fail.
    const uint32_t e = 2u * count + 4u;
    uint32_t begin = 0, end = 0;
    uint16_t description = 0;
    if (!data.Dword(e + kCodeOffsetAt, &out->codeOffset) || !data.Dword(e + kBeginLengthAt, &begin) ||
        !data.Dword(e + kEndLengthAt, &end) || !data.Word(e + kEndCountAt, &out->endCount) ||
        !data.Byte(e + kTypeAt, &out->type) || !data.Byte(e + kFlagsAt, &out->flags) ||
        !data.Word(e + kDescriptionOffsetAt, &description))
        return false;
    // Testing end against what begin leaves over keeps the sum below from wrapping, which two
    // large 32-bit lengths could otherwise do.
    if (begin > data.Size() || end > data.Size() - begin) return false;
    // Begin and end codes are taken as one run: lengths of 100 and 50 give 150 bytes from
    // codeOffset. The end count is handed on separately in endCount.
    out->codeLength = begin + end;
    if (data.Bytes(out->codeOffset, out->codeLength) == nullptr) return false;
    ReadWideName(data, e + kNameAt, out->name, kNameBytes);
    // Unlike the name, the description is found by an offset from the packet's start, not from e.
    // It is not required: an offset outside the packet leaves an empty description and the packet
    // still counts as read.
    ReadWideName(data, description, out->description, kDescriptionBytes);
    return true;
}

// The packet's data, read whole into memory; false when it cannot be.
bool LoadStylePacket(CWPPacket* packet, CWPDataView* data) {
    if (!packet->cbDataInMemory && !LoadPacket(packet, 1)) return false;
    *data = CWPDataView(packet->cpData, packet->cSize);
    return true;
}

// The codes of the packet from the input, into the current style.
void ReadStyleCodes(CFText* text, const CWPPacket* packet, const StylePacket& fields, CWPState* state) {
    // The codes are read from the input at the packet's file offset, not from the loaded data, so
    // the input is moved. A caller that needs its old position must put it back itself, as
    // ImportInitialStyle does.
    if (fields.codeLength == 0) return;
    if (!state->cpStream->Seek(packet->cOffset + fields.codeOffset)) return;
    ReadDocumentArea(text, static_cast<int32_t>(fields.codeLength), nullptr);
}

// Character and open styles keep their type byte; every other value becomes the paragraph type, so
// the style list never receives an unknown type from here.
uint16_t StyleType(uint8_t typeByte) {
    if (typeByte == kStyleTypeCharacter || typeByte == kStyleTypeOpen) return typeByte;
    return kStyleTypeParagraph;
}

// Turns one packet into a host style and its entry in the style list. The host style is opened
// first, the packet's codes then fill it through the style-definition slots, and only the finished
// style is closed and listed.
void ImportStylePacket(CFText* text, uint16_t number, const StylePacket& fields, const CWPPacket* packet,
                       CWPState* state) {
    // Leaving before StartStyle means a passed style opens nothing that would have to be closed.
    if (fields.name[0] == kSystemStyleMark || (fields.flags & kHiddenStyleFlag)) return;
    CFBlackBox* blackBox = state->cpBlackBox;
    unsigned char basedOn[kInitialStyleNameSize];
    InitialStyleName(state, basedOn);
    const bool paragraph = fields.type == kStyleTypeParagraph;
    CFStyleTag* host = paragraph ? blackBox->StartStyle(CFBlackBox::PARAGRAPH, fields.name, nullptr)
                                 : blackBox->StartStyle(CFBlackBox::CHARACTER, fields.name, basedOn);
    // Without a host style nothing has been opened, so there is no EndStyle on this way out.
    if (host == nullptr) return;
    CFCharacterStyle* hostStyle = static_cast<CFCharacterStyle*>(host);
    hostStyle->SetStyleDescription(fields.description);
    CWPStyle* style = QpNew<CWPStyle>(fields.name);
    // The entry is also given up when its name is missing. Deleting a null pointer does nothing,
    // so one branch serves both cases, and EndStyle still closes the host style opened above.
    if (style == nullptr || style->cpName == nullptr) {
        delete style;
        blackBox->EndStyle(1, 0);
        return;
    }
    style->cpHostStyle = hostStyle;
    style->cStyleType = StyleType(fields.type);
    style->cStyleNumber = number;
    style->cEndCodeCount = fields.endCount;
    style->cRemainingEndCodes = fields.endCount;
    // State and current style must both be set before the codes are read: the definition slots
    // apply paragraph values only in this reader state and send attributes to cpCurrentStyle.
    state->cReaderState = kReaderStyleDefinition;
    state->cpCurrentStyle = style;
    ReadStyleCodes(text, packet, fields, state);
    EndBulletText(style);
    blackBox->EndStyle(1, 0);
    AddImportedStyle(state, style);
}

// The initial style's packet number from a leading 0xDD 10 code; 0 when
// the document area begins otherwise.
uint16_t InitialStyleNumber(CWPStream* input) {
    uint8_t head[8];
    if (!input->SeekToDocumentArea() || input->Read(head, sizeof head) != sizeof head) return 0;
    if (head[0] != 0xDD || head[1] != kInitialStyleSubgroup) return 0;
    // The number is stored low byte first: bytes 34 12 (hex) give 0x1234.
    return static_cast<uint16_t>(head[6] | (head[7] << 8));
}

}  // namespace

// Fills a style that already exists, with its host style open, where ImportStylePacket creates
// both. The caller chooses the reader state, which decides how the codes act; the input is not put
// back here.
int16_t ImportStylePacketCodes(CWPState* state, CWPStyle* style, CFText* text, uint16_t number) {
    if (number == 0 || state == nullptr || style == nullptr || style->cpHostStyle == nullptr || text == nullptr ||
        state->cpPackets == nullptr)
        return 0;
    CWPPacket* packet = LookupPacket(state, number);
    CWPDataView data;
    if (packet == nullptr || !LoadStylePacket(packet, &data)) return 0;
    StylePacket fields;
    if (ReadStylePacket(data, &fields)) {
        // Another type keeps the data.
        if (fields.type < kStyleTypeCharacter || fields.type > kStyleTypeParagraph) return fields.type;
        style->cStyleType = fields.type;
        // Both counts start equal; the remaining one is the working copy that the style-code slots
        // count down.
        style->cEndCodeCount = fields.endCount;
        style->cRemainingEndCodes = fields.endCount;
        ReadStyleCodes(text, packet, fields, state);
    }
    packet->FreeData();
    return 0;
}

void ImportInitialStyle(CFText* text, uint16_t number, CWPState* state) {
    if (state == nullptr || state->cpStream == nullptr || state->cpBlackBox == nullptr) return;
    CWPStream* input = state->cpStream;
    const uint32_t position = input->Tell();
    // A number given by the caller wins; the document area is searched only for 0. If that finds
    // nothing either, ImportStylePacketCodes returns at once and the initial style is finished
    // without packet codes.
    if (number == 0) number = InitialStyleNumber(input);
    CWPStyle* style = StartInitialStyle(state);
    if (style != nullptr) {
        state->cReaderState = kReaderInitialCodes;
        ImportStylePacketCodes(state, style, text, number);
    }
    FinishInitialStyle(style, number, nullptr, state);
    if (input->Tell() != position) input->Seek(position);
}

void ImportStyles(CFText* text, CWPState* state) {
    if (state == nullptr || state->cpPackets == nullptr || state->cpStream == nullptr || state->cpBlackBox == nullptr)
        return;
    // The counter is wider than a packet number, so it can pass 65,535 and end the loop where a
    // 16-bit one would wrap to 0.
    for (uint32_t number = 1; number <= state->cPacketCount; ++number) {
        // Numbers need not be dense: a missing one is passed.
        CWPPacket* packet = LookupPacket(state, static_cast<uint16_t>(number));
        if (packet == nullptr || packet->cType != kPacketStyle) continue;
        CWPDataView data;
        StylePacket fields;
        if (LoadStylePacket(packet, &data) && ReadStylePacket(data, &fields))
            ImportStylePacket(text, static_cast<uint16_t>(number), fields, packet, state);
        // Freed for unreadable packets too, so that at most one style packet's data is held by
        // this loop at a time. The fields hold their own copies of the name and description.
        packet->FreeData();
        // Reset after each packet, because the import leaves the definition state and its style
        // set and the next packet may be passed over without setting them.
        state->cReaderState = kReaderMainText;
        state->cpCurrentStyle = nullptr;
    }
    state->cReaderState = kReaderMainText;
    state->cpCurrentStyle = nullptr;
}

void ImportStyleCode(CWPVarCode* code) {
    CWPState* state = WPState();
    if (state == nullptr || state->cbSubDocument || state->cNoteKind == 2) return;
    uint16_t number = 0;
    // When the code's data is too short the number stays 0, and the cases that begin a style then
    // do nothing.
    CodeDataView(code).Word(kCodeStyleNumberAt, &number);
    switch (code->cSubfunction) {
    case 0: case 4: case 10:
        if (number != 0) BeginStyleOnCodes(nullptr, number);
        break;
    case 1: case 5: case 11:
        // The style goes on only if its begin codes were really being read. A stray closing code
        // just returns the reader to the main text; the style-off cases below work the same way.
        if (state->cReaderState == kReaderStyleBeginCodes) ApplyStyleOn(code->cpText);
        state->cReaderState = kReaderMainText;
        break;
    case 2: case 8:
        if (number != 0) BeginStyleOffCodes(code->cpText, nullptr, number);
        break;
    case 3: case 9:
        if (state->cReaderState == kReaderStyleEndCodes) ApplyStyleOff(code->cpText);
        state->cReaderState = kReaderMainText;
        break;
    case 6:
        // Returns to the begin codes that case 7 left for the main text, but only while a style is
        // still waiting to be applied.
        if (state->cStylePending) state->cReaderState = kReaderStyleBeginCodes;
        break;
    case 7: state->cReaderState = kReaderMainText; break;
    default: break;
    }
}
