// Export of the host's styles to 5.x: how a style is defined (a packet of
// its own for a character style, numbered from 257) and the codes that
// switch it in the text.
#include "wordperfect/wp5/styles_export.h"

#include <cstring>

#include "blackbox/font.h"
#include "blackbox/style.h"
#include "filtlib/alloc.h"
#include "wordperfect/wp5/styles.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

// Each code built here opens with group and subfunction and closes with the same two bytes in
// reverse order.
enum : uint8_t {
    kColorGroup = 0xD1,
    kColorSubfunction = 0,
    kFormatGroup = 0xD0,
    kJustificationSubfunction = 6,
    kStyleGroup = 0xDB,
    kStyleOnSubfunction = 0,
    kStyleOffSubfunction = 1,
    kStyleCodesEndSubfunction = 3,
};

// Offsets in a style packet.
enum : uint16_t {
    // The last word, at 86, ends at byte 88, which is kStylePacketFixedSize and the place where
    // the begin codes start.
    kPacketTypeByte = 21,
    kPacketDescription = 22,
    kPacketNumber = 77,
    kPacketLength = 78,
    kPacketMarker1 = 80,
    kPacketEndCount = 82,
    kPacketMarker2 = 84,
    kPacketLength2 = 86,
};

// Length words of the style codes: name characters plus these.
constexpr uint16_t kStyleOnExtra = 17;
// A length word counts everything after itself, including the closing copy of the length, the
// subfunction and the group. A field added to or taken from a builder must change its constant
// too.
constexpr uint16_t kStyleOffExtra = 23;
constexpr uint16_t kStyleCodesEndLength = 5;

// Characters of name up to its NUL, at most max.
uint16_t NameLength(const unsigned char* name, uint16_t max) {
    uint16_t n = 0;
    if (name != nullptr)
        while (n < max && name[n] != 0) ++n;
    return n;
}

// An empty buffer counts as success and writes nothing, while a buffer that failed earlier is not
// written at all.
int16_t WriteBuffer(const CWPBuffer& buffer) {
    if (buffer.Failed()) return 0;
    if (buffer.GetLength() == 0) return 1;
    return WriteBodyBytes(buffer.GetData(), buffer.GetLength());
}

// The node's code string, appended.
int16_t AppendCodes(const uint8_t* codes, uint16_t length, CWPBuffer* out) {
    // A style without codes is not an error, so the callers' chains of && carry on.
    if (codes == nullptr || length == 0) return 1;
    return out->AppendBytes(codes, length);
}

// A character style's node: its codes and its packet.
int16_t InitCharStyle(CFStyleTag* style, uint16_t number, CWPStyleNode* node) {
    // TakeStyle has to come first: the packet is built from the name and the codes it leaves in
    // the node.
    if (!node->TakeStyle(style, kStyleNodeCharacter)) return 0;
    return WriteStylePacket(number, node->cpName, static_cast<CFCharacterStyle*>(style)->GetStyleDescription(), node);
}

}  // namespace

// Gives a character style the next number and a packet, and a paragraph style only a node. A style
// that fails on the way gets no node, so the later look-ups by name do not find it.
void AddStyle(CFStyleTag* style, uint16_t kind, CWPWriter* writer) {
    if (style == nullptr || writer == nullptr) return;
    uint16_t number = 0;
    if (kind != kHostParagraphStyle) {
        // The number is used up even if the style then fails, so later styles keep their numbers.
        // The counter stops at 0xFFFF instead of wrapping to 0 and giving out low numbers again.
        number = writer->cNextStyleNumber;
        if (writer->cNextStyleNumber < 0xFFFF) ++writer->cNextStyleNumber;
        // Style packets end at type 511.
        if (number > kLastStylePacket) return;
    }
    if (writer->cpStyleList == nullptr) return;
    CWPStyleNode* node = QpNew<CWPStyleNode>();
    if (node == nullptr) return;
    // A paragraph style has no packet.
    const int16_t made = kind == kHostParagraphStyle ? node->TakeStyle(style, kStyleNodeParagraph)
                                                     : InitCharStyle(style, number, node);
    // Until it is added to the list the node belongs to this function, so it is deleted here on
    // failure.
    if (!made) {
        delete node;
        return;
    }
    writer->cpStyleList->AddLast(node);
}

int16_t AppendStyleColorCode(CFFont& font, CWPBuffer* out) {
    // A colour left to the style needs no code; appending nothing is success.
    if (font.cColor.IsRevertToStyle()) return 1;
    // Three zeros, three colour bytes and the four closing bytes make 10; the whole code takes 14.
    const uint16_t length = 10;
    return out->AppendByte(kColorGroup) && out->AppendByte(kColorSubfunction) && out->AppendWord(length) &&
           out->AppendByte(0) && out->AppendByte(0) && out->AppendByte(0) && out->AppendByte(font.cColor.cRed) &&
           out->AppendByte(font.cColor.cGreen) && out->AppendByte(font.cColor.cBlue) && out->AppendWord(length) &&
           out->AppendByte(kColorSubfunction) && out->AppendByte(kColorGroup);
}

int16_t AppendStyleJustificationCode(uint8_t value, CWPBuffer* out) {
    const uint16_t length = 6;
    return out->AppendByte(kFormatGroup) && out->AppendByte(kJustificationSubfunction) && out->AppendWord(length) &&
           out->AppendByte(0) && out->AppendByte(value) && out->AppendWord(length) &&
           out->AppendByte(kJustificationSubfunction) && out->AppendByte(kFormatGroup);
}

// Number 256 is refused because it would be stored in the node as 0, which WriteCharStyleOn takes
// to mean that there is no packet.
int16_t WriteStylePacket(uint16_t number, const unsigned char* name, const unsigned char* description,
                         CWPStyleNode* node) {
    CWPState* state = WPState();
    if (state == nullptr || node == nullptr || number <= kStylePacketBase || number > kLastStylePacket) return 0;
    const uint16_t length = node->cCodeLength;
    // Begin and end codes share one length, so both strings must be cCodeLength bytes long. The 2u
    // keeps the sum in 32 bits: a length of 40000 gives 80088, which a 16-bit size could not hold.
    const uint32_t size = kStylePacketFixedSize + 2u * length;
    uint8_t* packet = QpNewArray<uint8_t>(size);
    if (packet == nullptr) return 0;
    // The zeros also end the texts: a 20-character name leaves byte 20 at zero before the type
    // byte, and a 54-character description from 22 leaves byte 76 at zero before the number.
    std::memset(packet, 0, size);
    std::memcpy(packet, name != nullptr ? name : reinterpret_cast<const unsigned char*>(""),
                NameLength(name, kStylePacketNameChars));
    packet[kPacketTypeByte] = kStylePacketTypeByte;
    if (description != nullptr)
        std::memcpy(packet + kPacketDescription, description,
                    NameLength(description, kStylePacketDescriptionChars));
    // Types 257 to 511 become 1 to 255, which just fit in the byte.
    packet[kPacketNumber] = static_cast<uint8_t>((number - kStylePacketBase) & 0xFF);
    PutWord(packet + kPacketLength, length);
    PutWord(packet + kPacketMarker1, kStylePacketMarker);
    PutWord(packet + kPacketEndCount, 0);
    PutWord(packet + kPacketMarker2, kStylePacketMarker);
    PutWord(packet + kPacketLength2, length);
    if (length > 0) {
        std::memcpy(packet + kStylePacketFixedSize, node->cpBeginCodes, length);
        std::memcpy(packet + kStylePacketFixedSize + length, node->cpEndCodes, length);
    }
    // The buffer is released whether or not the packet was registered. The node gets its number
    // only after success, so a number there stands for a registered packet.
    const uint16_t registered = AddPacket(state, number, size, packet, 1, 0);
    delete[] packet;
    if (registered == 0) return 0;
    node->cStyleNumber = static_cast<uint16_t>(number - kStylePacketBase);
    return 1;
}

// The name, cut as in the packet, is followed by a zero byte that the length includes. With a name
// of 5 characters the length word is 5 + 17 = 22 and the whole code is 26 bytes. On failure out
// may hold part of the code and must not be used.
int16_t BuildStyleOnCode(const unsigned char* name, uint16_t number, CWPBuffer* out) {
    if (out == nullptr) return 0;
    out->Reset();
    const uint16_t n = NameLength(name, kStylePacketNameChars);
    const uint16_t length = static_cast<uint16_t>(n + kStyleOnExtra);
    int16_t ok = out->AppendByte(kStyleGroup) && out->AppendByte(kStyleOnSubfunction) && out->AppendWord(length) &&
                 out->AppendDword(0) && out->AppendWord(0) && out->AppendByte(0) && out->AppendByte(0) &&
                 out->AppendByte(kStylePacketTypeByte) && out->AppendByte(static_cast<uint8_t>(number & 0xFF)) &&
                 out->AppendWord(kStylePacketMarker) && (n == 0 || out->AppendBytes(name, n)) &&
                 out->AppendByte(0) && out->AppendWord(length) && out->AppendByte(kStyleOnSubfunction) &&
                 out->AppendByte(kStyleGroup);
    return ok && !out->Failed() ? 1 : 0;
}

// Carries no style number, and its type byte comes after six zero bytes, not eight as in the
// style-on code. A 5-character name gives a length of 28.
int16_t BuildStyleOffCode(const unsigned char* name, CWPBuffer* out) {
    if (out == nullptr) return 0;
    out->Reset();
    const uint16_t n = NameLength(name, kStylePacketNameChars);
    const uint16_t length = static_cast<uint16_t>(n + kStyleOffExtra);
    int16_t ok = out->AppendByte(kStyleGroup) && out->AppendByte(kStyleOffSubfunction) && out->AppendWord(length) &&
                 out->AppendDword(0) && out->AppendWord(0) && out->AppendByte(kStylePacketTypeByte) &&
                 out->AppendByte(0) && out->AppendDword(0) && out->AppendWord(0) && out->AppendByte(0) &&
                 out->AppendByte(0) && out->AppendWord(kStylePacketMarker) && (n == 0 || out->AppendBytes(name, n)) &&
                 out->AppendByte(0) && out->AppendWord(length) && out->AppendByte(kStyleOffSubfunction) &&
                 out->AppendByte(kStyleGroup);
    return ok && !out->Failed() ? 1 : 0;
}

// Has a fixed size of 9 bytes: four to open, one zero, and four to close.
int16_t BuildEndOfStyleCodes(CWPBuffer* out) {
    if (out == nullptr) return 0;
    out->Reset();
    int16_t ok = out->AppendByte(kStyleGroup) && out->AppendByte(kStyleCodesEndSubfunction) &&
                 out->AppendWord(kStyleCodesEndLength) && out->AppendByte(0) &&
                 out->AppendWord(kStyleCodesEndLength) && out->AppendByte(kStyleCodesEndSubfunction) &&
                 out->AppendByte(kStyleGroup);
    return ok && !out->Failed() ? 1 : 0;
}

// ---- styles in the text --------------------------------------------------------------

void WriteParaStyle(CFStyleTag* style, CWPWriter* writer) {
    if (style == nullptr || writer == nullptr) return;
    // Only nodes of the paragraph kind are searched, so a character style of the same name is not
    // picked up.
    CWPStyleNode* node = FindStyleByName(style->Get(), kStyleNodeParagraph, writer);
    // Without begin codes no attribute-off codes are due.
    if (node == nullptr) return;
    writer->Check(WriteStyleBeginCodes(node));
    writer->cbParaStyleAttributes = 1;
}

// Writes the style-on code, then the style's begin codes, then the end-of-codes mark, gathered in
// one buffer so that a failed step leaves none of them in the text. Returns 0 when the style has
// no usable node, but 1 after a failed write, which is reported through Check.
int16_t WriteCharStyleOn(CFStyleTag* style, uint16_t* number, CWPWriter* writer) {
    if (style == nullptr || writer == nullptr) return 0;
    CWPStyleNode* node = FindStyleByName(style->Get(), kStyleNodeCharacter, writer);
    if (node == nullptr || node->cStyleNumber == 0) return 0;
    CWPBuffer on, end;
    CWPBuffer codes;
    if (BuildStyleOnCode(node->cpName, node->cStyleNumber, &on) && BuildEndOfStyleCodes(&end) &&
        codes.AppendBytes(on.GetData(), on.GetLength()) && AppendCodes(node->cpBeginCodes, node->cCodeLength, &codes) &&
        codes.AppendBytes(end.GetData(), end.GetLength()))
        writer->Check(WriteBuffer(codes));
    else
        writer->Check(0);
    // The number goes to the caller; this function does not itself push it on the stack that
    // WriteCharStyleOff reads.
    if (number != nullptr) *number = node->cStyleNumber;
    return 1;
}

// The counterpart of WriteCharStyleOn for the style on top of the stack, with the end codes in
// place of the begin codes. Returns 0 only when there is no top style.
int16_t WriteCharStyleOff(CWPWriter* writer) {
    uint16_t number = 0;
    if (!TopCharStyle(&number, writer)) return 0;
    if (CWPStyleNode* node = FindStyleByNumber(number, writer)) {
        CWPBuffer off, end;
        CWPBuffer codes;
        if (BuildStyleOffCode(node->cpName, &off) && BuildEndOfStyleCodes(&end) &&
            codes.AppendBytes(off.GetData(), off.GetLength()) &&
            AppendCodes(node->cpEndCodes, node->cCodeLength, &codes) &&
            codes.AppendBytes(end.GetData(), end.GetLength()))
            writer->Check(WriteBuffer(codes));
        else
            writer->Check(0);
    }
    // Popped even if no node was found or the write failed, so that the next call deals with the
    // style beneath.
    PopCharStyle(writer);
    return 1;
}
