// The 6.x definitions of the exported styles (one style packet each) and
// the style codes that switch them in the text.
#include "wordperfect/wp6/style_export.h"

#include <cstring>

#include "blackbox/font.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp6/code_bytes.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

// The style subgroups come in pairs, an even opening number and the next odd number to close it,
// such as 4 and 5.
enum : uint8_t {
    kStyleGroup = 0xDD,
    kCharacterOn = 0,
    kCharacterOnEnd = 1,
    kCharacterOff = 2,
    kCharacterOffEnd = 3,
    kParagraphOn = 4,
    kParagraphOnEnd = 5,
    kParagraphOnSecond = 6,
    kParagraphOnSecondEnd = 7,
    kParagraphEnd = 8,
    kParagraphEndEnd = 9,
    // Flags bytes of the style codes: with a packet ID, and without.
    kFlagsStyleOn = 0x82,
    kFlagsParagraphEnd = 0x83,
    kFlagsClosing = 3,
    kColorGroup = 0xD4,
    kColorSubgroup = 24,
    kFormatGroup = 0xD3,
    kJustificationSubgroup = 5,
    // The single-byte codes around the hard return of a styled paragraph's end.
    kStyleParagraphMark = 0x8C,
};

// The name offset of 32 is the sum of the fields WriteStylePacket appends before the name, so a
// field added or removed there must change it too.
enum : uint16_t {
    kStyleMarker = 0x1234,
    // Fixed part of a style packet: from the start to the name.
    kPacketNameAt = 32,
    // The byte after the type byte.
    kPacketTypeFollower = 12,
};

// Counts up to the zero byte or the limit, whichever comes first. Null counts as empty.
uint32_t Length(const unsigned char* s, uint32_t limit) {
    uint32_t n = 0;
    if (s != nullptr)
        while (n < limit && s[n] != 0) ++n;
    return n;
}

// The node's begin (or end) codes between the opening and the closing
// style code, in one piece.
int16_t WriteStyleCodes(uint8_t open, uint8_t close, uint16_t number, const uint8_t* codes, uint16_t length) {
    // The whole sequence is gathered before the one write, so a failed append leaves the body
    // without a half-written style code.
    CWPBuffer out;
    if (!AppendStyleCode(open, number, &out) || (length != 0 && !out.AppendBytes(codes, length)) ||
        !AppendStyleCode(close, number, &out) || out.Failed())
        return 0;
    return WriteBodyBytes(out.GetData(), out.GetLength());
}

// The node's packet from the host style's description.
int16_t DefineStyle(CFStyleTag* style, uint16_t kind, CWPStyleNode* node) {
    // The node must take the style first, because the packet is built from the name and codes the
    // node then holds.
    if (!node->TakeStyle(style, kind)) return 0;
    const uint8_t type = kind == kStyleNodeParagraph ? kStylePacketParagraph : kStylePacketCharacter;
    return WriteStylePacket(type, node->cpName, static_cast<CFCharacterStyle*>(style)->GetStyleDescription(), node);
}

}  // namespace

uint16_t AddPacketUseCount(uint16_t number, uint16_t n) {
    CWPPacket* packet = LookupPacket(WPState(), number);
    if (packet == nullptr) return 0;
    // The sum is made in 32 bits so that it cannot wrap: 0xFFFE plus 2 gives 0x10000, which is
    // held at 0xFFFF.
    const uint32_t count = static_cast<uint32_t>(packet->cUseCount) + n;
    packet->cUseCount = count > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count);
    return packet->cUseCount;
}

// A count of 0 writes just the two closing zero bytes and does not touch text, which may then be
// null.
int16_t WriteWideString(CWPBuffer* out, const unsigned char* text, uint32_t count) {
    if (out == nullptr) return 0;
    for (uint32_t i = 0; i < count; ++i)
        if (!out->AppendByte(text[i]) || !out->AppendByte(0)) return 0;
    return out->AppendWord(0);
}

int16_t WriteStylePacket(uint8_t type, const unsigned char* name, const unsigned char* description,
                         CWPStyleNode* node) {
    CWPState* state = WPState();
    if (state == nullptr || node == nullptr) return 0;
    const uint32_t n = Length(name, kStylePacketNameChars);
    // A description longer than a packet offset reaches is cut there.
    const uint32_t d = Length(description, (0xFFFFu - kPacketNameAt - 4 - 2 * n) / 2);
    // Each string takes two bytes a character and two to end it. With a 12-character name and a
    // 5-character description, the description starts at 32 + 2 + 24 = 58 and the codes at 58 + 2
    // + 10 = 70.
    const uint32_t descriptionAt = kPacketNameAt + 2 + 2 * n;
    const uint32_t codesAt = descriptionAt + 2 + 2 * d;
    // One length stands for both code blocks, so the node's begin and end codes must be equally
    // long.
    const uint16_t length = node->cCodeLength;
    CWPBuffer packet;
    packet.AppendWord(1);
    packet.AppendWord(0);
    packet.AppendWord(4);
    packet.AppendWord(static_cast<uint16_t>(codesAt));
    packet.AppendWord(0);
    // The length is written here for the begin codes and again below for the end codes, which
    // follow them directly.
    packet.AppendDword(length);
    packet.AppendDword(0);
    packet.AppendDword(0);
    packet.AppendDword(length);
    packet.AppendByte(type);
    packet.AppendByte(kPacketTypeFollower);
    packet.AppendWord(kStyleMarker);
    packet.AppendWord(static_cast<uint16_t>(descriptionAt));
    WriteWideString(&packet, name, n);
    WriteWideString(&packet, description, d);
    if (length != 0) {
        packet.AppendBytes(node->cpBeginCodes, length);
        packet.AppendBytes(node->cpEndCodes, length);
    }
    // The appends above are not tested one by one; this check stands for them all, before anything
    // is registered.
    if (packet.Failed()) return 0;
    const uint16_t number = AddPacket(state, kPacketStyle, packet.GetLength(), packet.GetData(), 1, 0);
    if (number == 0) return 0;
    // The node gets its number only after registration succeeds, since 0 is the failure value.
    node->cStyleNumber = number;
    return 1;
}

int16_t AppendStyleCode(uint8_t subgroup, uint16_t number, CWPBuffer* out) {
    // The marker goes out low byte first, as 0x34, 0x12, then 0xFF. Subgroups 6 and 8 send only
    // the first two bytes.
    static const uint8_t kOpenFixed[] = {kStyleMarker & 0xFF, kStyleMarker >> 8, 0xFF};
    // This default is what the closing subgroups use: no packet number and no fixed data, so
    // number is ignored for them.
    CWP6Code code = {kStyleGroup, subgroup, kFlagsClosing, nullptr, 0, nullptr, 0, 0};
    switch (subgroup) {
    case kCharacterOn:
    case kCharacterOff:
    case kParagraphOn:
        code = {kStyleGroup, subgroup, kFlagsStyleOn, &number, 1, kOpenFixed, 3, 0};
        break;
    case kParagraphOnSecond:
        code = {kStyleGroup, subgroup, kFlagsStyleOn, &number, 1, kOpenFixed, 2, 0};
        break;
    case kParagraphEnd:
        code = {kStyleGroup, subgroup, kFlagsParagraphEnd, &number, 1, kOpenFixed, 2, 0};
        break;
    default:
        break;
    }
    return AppendCode6(code, out);
}

// ---- the filter's part of the core's style export ------------------------------------

void AddStyle(CFStyleTag* style, uint16_t kind, CWPWriter* writer) {
    if (style == nullptr || writer == nullptr || writer->cpStyleList == nullptr) return;
    // The node belongs to this function until AddLast puts it in the list, so a failed definition
    // has to delete it here.
    CWPStyleNode* node = QpNew<CWPStyleNode>();
    if (node == nullptr) return;
    if (!DefineStyle(style, kind == kHostParagraphStyle ? kStyleNodeParagraph : kStyleNodeCharacter, node)) {
        delete node;
        return;
    }
    writer->cpStyleList->AddLast(node);
}

int16_t AppendStyleColorCode(CFFont& font, CWPBuffer* out) {
    // A colour that reverts to the style needs no code, and that counts as success.
    if (font.cColor.IsRevertToStyle()) return 1;
    const uint8_t rgb[3] = {font.cColor.cRed, font.cColor.cGreen, font.cColor.cBlue};
    return AppendCode6({kColorGroup, kColorSubgroup, 0, nullptr, 0, rgb, 3, 0}, out);
}

int16_t AppendStyleJustificationCode(uint8_t value, CWPBuffer* out) {
    return AppendCode6({kFormatGroup, kJustificationSubgroup, 0, nullptr, 0, &value, 1, 0}, out);
}

void WriteParaStyle(CFStyleTag* style, CWPWriter* writer) {
    if (style == nullptr || writer == nullptr) return;
    CWPStyleNode* node = FindStyleByName(style->Get(), kStyleNodeParagraph, writer);
    if (node == nullptr) return;
    const uint16_t number = node->cStyleNumber;
    // Changes written again inside the paragraph (after a page layout) find
    // the style on already: its closing codes are due once more, nothing else.
    if (writer->cParaStyleNumber == number) {
        writer->cbParaStyleAttributes = 1;
        return;
    }
    // Two uses are counted, and ExportParaEnd adds a third when the paragraph closes.
    AddPacketUseCount(number, 2);
    CWPBuffer second;
    const int16_t ok = WriteStyleCodes(kParagraphOn, kParagraphOnEnd, number, node->cpBeginCodes, node->cCodeLength) &&
                       AppendStyleCode(kParagraphOnSecond, number, &second) &&
                       AppendStyleCode(kParagraphOnSecondEnd, number, &second) && !second.Failed() &&
                       WriteBodyBytes(second.GetData(), second.GetLength());
    // A failed write is reported to the writer, yet the style is still recorded as on, so that
    // ExportParaEnd writes its closing codes.
    writer->Check(ok);
    writer->cbParaStyleAttributes = 1;
    writer->cParaStyleNumber = number;
}

// Returns 1 once the style is found, even if the write failed; that failure goes to the writer
// through Check.
int16_t WriteCharStyleOn(CFStyleTag* style, uint16_t* number, CWPWriter* writer) {
    if (style == nullptr || writer == nullptr) return 0;
    CWPStyleNode* node = FindStyleByName(style->Get(), kStyleNodeCharacter, writer);
    if (node == nullptr || node->cStyleNumber == 0) return 0;
    writer->Check(
        WriteStyleCodes(kCharacterOn, kCharacterOnEnd, node->cStyleNumber, node->cpBeginCodes, node->cCodeLength));
    // The stack entry the caller pushes is a use of the packet.
    AddPacketUseCount(node->cStyleNumber, 1);
    if (number != nullptr) *number = node->cStyleNumber;
    return 1;
}

int16_t WriteCharStyleOff(CWPWriter* writer) {
    uint16_t number = 0;
    // The number is read before the pop below, because the codes and the use count still need it.
    // An empty stack returns 0.
    if (!TopCharStyle(&number, writer)) return 0;
    if (CWPStyleNode* node = FindStyleByNumber(number, writer))
        writer->Check(WriteStyleCodes(kCharacterOff, kCharacterOffEnd, number, node->cpEndCodes, node->cCodeLength));
    // The entry is popped even when no node has its number, so the stack keeps in step with the
    // text.
    PopCharStyle(writer);
    AddPacketUseCount(number, 1);
    return 1;
}

// Inside a paragraph style the hard return lies between the style's
// paragraph-end code and its end codes, marked on both sides; else it
// stands alone.
void ExportParaEnd(CFText*, int16_t withHardReturn, CWPWriter* writer) {
    if (writer == nullptr) return;
    const uint8_t hardReturn = FilterWriterCodes().cHardReturn;
    const uint16_t number = writer->cParaStyleNumber;
    // The number is cleared on every paragraph end, after the copy above. If it stayed,
    // WriteParaStyle would take the same style in the next paragraph as already on and skip its
    // opening codes.
    writer->cParaStyleNumber = 0;
    if (!writer->cbParaStyleAttributes) {
        if (withHardReturn) writer->Check(WriteSingleByteCode(hardReturn));
        return;
    }
    AddPacketUseCount(number, 1);
    CWPBuffer open;
    writer->Check(AppendStyleCode(kParagraphEnd, number, &open) && WriteBodyBytes(open.GetData(), open.GetLength()));
    if (withHardReturn) {
        writer->Check(WriteSingleByteCode(kStyleParagraphMark));
        writer->Check(WriteSingleByteCode(hardReturn));
        writer->Check(WriteSingleByteCode(kStyleParagraphMark));
    }
    // The end codes must come between the paragraph-end code, subgroup 8, and its closing code,
    // subgroup 9.
    writer->Check(WriteStyleEndCodes(FindStyleByNumber(number, writer)));
    CWPBuffer close;
    writer->Check(AppendStyleCode(kParagraphEndEnd, number, &close) &&
                  WriteBodyBytes(close.GetData(), close.GetLength()));
    // With the flag down, the next paragraph end writes a bare hard return unless WriteParaStyle
    // raises it again.
    writer->cbParaStyleAttributes = 0;
}
