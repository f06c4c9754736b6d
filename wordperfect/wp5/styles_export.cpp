// Export of the host's paragraph and character styles: the style list of
// the writer, the codes and packets of each style, and the writers of the
// style tags the export loop meets in the text.
#include "wordperfect/wp5/styles_export.h"

#include <cstring>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/wp5/styles.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

// A group byte from 0xD0 up frames a variable-length code here: group, subfunction, length word,
// data, then length, subfunction and group again in reverse. The two attribute bytes differ only
// in their value, which lets MakeEndCodes turn one into the other without moving any bytes.
enum : uint8_t {
    kAttributeOn = 0xC3,
    kAttributeOff = 0xC4,
    kColorGroup = 0xD1,
    kColorSubfunction = 0,
    kFormatGroup = 0xD0,
    kJustificationSubfunction = 6,
    kStyleGroup = 0xDB,
    kStyleOnSubfunction = 0,
    kStyleOffSubfunction = 1,
    kStyleCodesEndSubfunction = 3,
};

// These are the values the justification code carries, not the host's alignment values;
// AppendJustificationCode maps one to the other.
enum : uint8_t { kJustifyLeft = 0, kJustifyFull = 1, kJustifyCenter = 2, kJustifyRight = 3 };

// Offsets in a style packet.
enum : uint16_t {
    // The name field takes bytes 0 to 19, so byte 20 stays zero and ends even a full 20-character
    // name. The description likewise takes 22 to 75 and leaves byte 76 zero. The second length
    // word ends at byte 87, just before the codes at offset 88.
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
// A length word counts the bytes that follow it, including the repeated length, subfunction and
// group at the end. Any field added to or removed from BuildStyleOnCode or BuildStyleOffCode must
// change the matching constant by the same number of bytes.
constexpr uint16_t kStyleOffExtra = 23;
// One data byte, the repeated length word, the subfunction and the group: 1 + 2 + 1 + 1.
constexpr uint16_t kStyleCodesEndLength = 5;

bool Empty(const unsigned char* s) { return s == nullptr || s[0] == 0; }

// The comparison is exact, including case. A null name equals nothing, not even another null.
bool SameName(const unsigned char* a, const unsigned char* b) {
    if (a == nullptr || b == nullptr) return false;
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

// Characters of name up to its NUL, at most max.
uint16_t NameLength(const unsigned char* name, uint16_t max) {
    // The limit is tested before the character is read, so a field of max bytes without a NUL is
    // not read past its end. A null name has length 0.
    uint16_t n = 0;
    if (name != nullptr)
        while (n < max && name[n] != 0) ++n;
    return n;
}

// Low byte first, whatever the byte order of the machine: 0x1234 is stored as 34 12.
void PutWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

CFBlackBox* BlackBox() {
    CWPState* state = WPState();
    return state != nullptr ? state->cpBlackBox : nullptr;
}

// The name a tag gives, or null when it reverts to the style or has none.
const unsigned char* TagName(CFTag* tag) {
    // The result points into the tag and is good only as long as the tag is. Callers take null to
    // mean that no named style applies.
    if (tag == nullptr || tag->IsRevertToStyle() || Empty(tag->Get())) return nullptr;
    return tag->Get();
}

// A copy of the host's style of that name and kind (the caller deletes
// it), or null.
CFCharacterStyle* FetchStyle(const unsigned char* name, CFBlackBox::text_style kind) {
    CFBlackBox* blackBox = BlackBox();
    if (blackBox == nullptr || Empty(name)) return nullptr;
    // GetStyle hands over an object that must be deleted. One that is not a character style is
    // freed here, because the caller sees only null and could not free it.
    CFStyleTag* fetched = blackBox->GetStyle(name, kind, 1, 0);
    CFCharacterStyle* style = dynamic_cast<CFCharacterStyle*>(fetched);
    if (style == nullptr) delete fetched;
    return style;
}

// The colour code of the font's colour, when it carries one.
int16_t AppendColorCode(CFFont& font, CWPBuffer* out) {
    // Nothing to append counts as success, so a style without its own colour does not make the
    // whole build fail.
    if (font.cColor.IsRevertToStyle()) return 1;
    // Ten bytes follow the length word: three zeros, red, green, blue, the repeated length, the
    // subfunction and the group. The whole code takes 14 bytes.
    const uint16_t length = 10;
    return out->AppendByte(kColorGroup) && out->AppendByte(kColorSubfunction) && out->AppendWord(length) &&
           out->AppendByte(0) && out->AppendByte(0) && out->AppendByte(0) && out->AppendByte(font.cColor.cRed) &&
           out->AppendByte(font.cColor.cGreen) && out->AppendByte(font.cColor.cBlue) && out->AppendWord(length) &&
           out->AppendByte(kColorSubfunction) && out->AppendByte(kColorGroup);
}

// The justification code of the alignment, when the style carries one.
int16_t AppendJustificationCode(CFAlignment& alignment, CWPBuffer* out) {
    if (alignment.IsRevertToStyle()) return 1;
    // Left is the value for every alignment other than the three named in the switch.
    uint8_t value = kJustifyLeft;
    switch (alignment.cAlignment) {
    case CFAlignment::RIGHT: value = kJustifyRight; break;
    case CFAlignment::CENTER: value = kJustifyCenter; break;
    case CFAlignment::JUSTIFY: value = kJustifyFull; break;
    default: break;
    }
    // Six bytes follow the length word: a zero, the justification value, the repeated length, the
    // subfunction and the group. The whole code takes 10 bytes.
    const uint16_t length = 6;
    return out->AppendByte(kFormatGroup) && out->AppendByte(kJustificationSubfunction) && out->AppendWord(length) &&
           out->AppendByte(0) && out->AppendByte(value) && out->AppendWord(length) &&
           out->AppendByte(kJustificationSubfunction) && out->AppendByte(kFormatGroup);
}

// end = begin with every attribute-on code from attributes onwards turned
// off (the attribute numbers never take the code's value).
int16_t MakeEndCodes(const CWPBuffer& begin, uint16_t attributes, CWPBuffer* end) {
    // The end string always has the length of the begin string, since bytes are only replaced.
    // CWPStyleNode relies on this, as it keeps one length for both strings.
    end->Reset();
    if (begin.GetLength() == 0) return 1;
    if (!end->AppendBytes(begin.GetData(), begin.GetLength())) return 0;
    // The scan must not start at 0: a colour component of 195 is the byte 0xC3 and would be
    // changed to 0xC4 as if it were an attribute code.
    for (uint16_t i = attributes; i < end->cLength; ++i)
        if (end->cpData[i] == kAttributeOn) end->cpData[i] = kAttributeOff;
    return 1;
}

// Colour and justification go in first and the attributes last, so that a single offset separates
// the bytes MakeEndCodes must leave alone from those it may change. A tag that is not a character
// style fails with both buffers empty. A style that sets nothing succeeds with two empty strings.
int16_t BuildStyleCodes(CFStyleTag* tag, bool paragraph, CWPBuffer* begin, CWPBuffer* end) {
    if (begin == nullptr || end == nullptr) return 0;
    begin->Reset();
    end->Reset();
    CFCharacterStyle* style = dynamic_cast<CFCharacterStyle*>(tag);
    if (style == nullptr) return 0;
    if (!AppendColorCode(style->cFont, begin)) return 0;
    if (paragraph) {
        // CFStyle carries the alignment. A tag that is only a character style has none, and its
        // codes are built without a justification.
        CFStyle* paragraphStyle = dynamic_cast<CFStyle*>(style);
        if (paragraphStyle != nullptr && !AppendJustificationCode(paragraphStyle->cAlign, begin)) return 0;
    }
    // With a colour (14 bytes) and an alignment (10 bytes) the attribute codes start at 24; with
    // neither they start at 0.
    const uint16_t attributes = begin->GetLength();
    if (!begin->AppendAttributeCodes(style->cFont, kAttributeOn)) return 0;
    return !begin->Failed() && MakeEndCodes(*begin, attributes, end) && !end->Failed() ? 1 : 0;
}

// The caller owns the copy and releases it with delete[], as CWPStyleNode does.
uint8_t* CopyBytes(const uint8_t* from, uint16_t length) {
    uint8_t* copy = QpNewArray<uint8_t>(length);
    if (copy != nullptr) std::memcpy(copy, from, length);
    return copy;
}

// An empty buffer is a success and writes nothing, while a buffer that failed while being filled
// is refused, so a truncated code does not reach the body.
int16_t WriteBuffer(const CWPBuffer& buffer) {
    if (buffer.Failed()) return 0;
    if (buffer.GetLength() == 0) return 1;
    return WriteBodyBytes(buffer.GetData(), buffer.GetLength());
}

// The node's code string, appended.
int16_t AppendCodes(const uint8_t* codes, uint16_t length, CWPBuffer* out) {
    if (codes == nullptr || length == 0) return 1;
    return out->AppendBytes(codes, length);
}

}  // namespace

// ---- CWPStyleNode ----------------------------------------------------------------

CWPStyleNode::CWPStyleNode()
    : cpName(nullptr), cStyleNumber(0), cpBeginCodes(nullptr), cpEndCodes(nullptr), cCodeLength(0), cKind(0) {}

// The name comes from QpStrDup and goes back through QpFreeString; the code strings are arrays and
// need delete[]. The two must not be mixed.
CWPStyleNode::~CWPStyleNode() {
    QpFreeString(cpName);
    delete[] cpBeginCodes;
    delete[] cpEndCodes;
}

// The old strings are freed before the new ones are copied, so begin and end must not point at the
// node's own strings. The length is set only once both copies exist; after a failure the node has
// no codes and length 0, never one string without the other.
int16_t CWPStyleNode::SetCodes(const uint8_t* begin, const uint8_t* end, uint16_t length) {
    delete[] cpBeginCodes;
    delete[] cpEndCodes;
    cpBeginCodes = cpEndCodes = nullptr;
    cCodeLength = 0;
    if (length == 0) return 1;
    if (begin == nullptr || end == nullptr) return 0;
    cpBeginCodes = CopyBytes(begin, length);
    cpEndCodes = CopyBytes(end, length);
    if (cpBeginCodes == nullptr || cpEndCodes == nullptr) {
        delete[] cpBeginCodes;
        delete[] cpEndCodes;
        cpBeginCodes = cpEndCodes = nullptr;
        return 0;
    }
    cCodeLength = length;
    return 1;
}

// The name is kept whole, since FindStyleByName compares it with the host's full name. The style
// number stays 0 because a paragraph style has no packet. After a return of 0 the node may be half
// filled; AddStyle then deletes it.
int16_t CWPStyleNode::InitParaStyle(CFStyleTag* style) {
    cKind = kStyleNodeParagraph;
    if (style == nullptr || Empty(style->Get())) return 0;
    QpFreeString(cpName);
    cpName = QpStrDup(style->Get());
    if (cpName == nullptr) return 0;
    CWPBuffer begin, end;
    if (!BuildParaStyleCodes(style, &begin, &end)) return 0;
    return SetCodes(begin.GetData(), end.GetData(), begin.GetLength());
}

// The order matters: WriteStylePacket reads the codes from the node, so SetCodes must come first.
// Registering the packet is the last step, so a failure in an earlier one leaves no packet without
// a node.
int16_t CWPStyleNode::InitCharStyle(CFStyleTag* style, uint16_t number) {
    cKind = kStyleNodeCharacter;
    CFCharacterStyle* character = dynamic_cast<CFCharacterStyle*>(style);
    if (character == nullptr || Empty(style->Get())) return 0;
    QpFreeString(cpName);
    cpName = QpStrDup(style->Get());
    if (cpName == nullptr) return 0;
    CWPBuffer begin, end;
    if (!BuildCharStyleCodes(style, &begin, &end)) return 0;
    if (!SetCodes(begin.GetData(), end.GetData(), begin.GetLength())) return 0;
    return WriteStylePacket(number, cpName, character->GetStyleDescription(), this);
}

// ---- the style list -----------------------------------------------------------------

void ExportStyles(CWPWriter* writer) {
    CWPState* state = WPState();
    CFBlackBox* blackBox = BlackBox();
    if (writer == nullptr || blackBox == nullptr) return;
    // The buffer has the 32 bytes InitialStyleName expects. The name is fetched once, before the
    // loops, because it may come from the string table and need not be the literal "InitialStyle".
    unsigned char initial[kInitialStyleNameSize];
    InitialStyleName(state, initial);
    const CFBlackBox::text_style kinds[] = {CFBlackBox::PARAGRAPH, CFBlackBox::CHARACTER};
    for (CFBlackBox::text_style kind : kinds) {
        // The loop counter is wider than count on purpose: a 16-bit counter could never exceed a
        // count of 65535, and the loop would then end only on a null style.
        const uint16_t count = blackBox->StartStyleSheetRetrieve(kind);
        // Every call takes one name off the list the retrieval made.
        for (uint32_t i = 0; i <= count; ++i) {
            CFStyleTag* style = blackBox->GetNextStyle(kind);
            if (style == nullptr) break;
            if (!static_cast<CFCharacterStyle*>(style)->StyleExists()) continue;
            // Only the character style is left out; a paragraph style that happens to have the
            // same name is still exported.
            if (kind == CFBlackBox::CHARACTER && SameName(style->Get(), initial)) continue;
            AddStyle(style, kind == CFBlackBox::PARAGRAPH ? kHostParagraphStyle : kHostCharacterStyle, writer);
        }
    }
}

void AddStyle(CFStyleTag* style, uint16_t kind, CWPWriter* writer) {
    if (style == nullptr || writer == nullptr) return;
    uint16_t number = 0;
    if (kind != kHostParagraphStyle) {
        // The number is used up before the node is built, so a style that fails leaves a gap and
        // the later ones keep their places. The counter stops at 0xFFFF; if it wrapped to 0, later
        // styles could run through the valid packet types a second time.
        number = writer->cNextStyleNumber;
        if (writer->cNextStyleNumber < 0xFFFF) ++writer->cNextStyleNumber;
        // Style packets end at type 511.
        if (number > kLastStylePacket) return;
    }
    if (writer->cpStyleList == nullptr) return;
    CWPStyleNode* node = QpNew<CWPStyleNode>();
    if (node == nullptr) return;
    // A node that was only partly made is deleted rather than listed, so every character node that
    // FindStyleByName returns has a registered packet and a number other than 0.
    const int16_t made = kind == kHostParagraphStyle ? node->InitParaStyle(style) : node->InitCharStyle(style, number);
    if (!made) {
        delete node;
        return;
    }
    writer->cpStyleList->AddLast(node);
}

// Kind 0 accepts a node of either kind; any other value must equal the node's kind. When names
// repeat, the node added first wins.
CWPStyleNode* FindStyleByName(const unsigned char* name, uint16_t kind, CWPWriter* writer) {
    if (writer == nullptr || writer->cpStyleList == nullptr || Empty(name)) return nullptr;
    for (CFDoubleNode* e = writer->cpStyleList->First(); e != nullptr; e = e->NextLink()) {
        CWPStyleNode* node = static_cast<CWPStyleNode*>(e);
        // A paragraph and a character style of one name are two styles.
        if (kind != 0 && node->cKind != kind) continue;
        if (SameName(node->cpName, name)) return node;
    }
    return nullptr;
}

CWPStyleNode* FindStyleByNumber(uint16_t number, CWPWriter* writer) {
    // Number 0 is refused because every paragraph node holds it; a search for 0 would otherwise
    // return the first paragraph style.
    if (writer == nullptr || writer->cpStyleList == nullptr || number == 0) return nullptr;
    for (CFDoubleNode* e = writer->cpStyleList->First(); e != nullptr; e = e->NextLink()) {
        CWPStyleNode* node = static_cast<CWPStyleNode*>(e);
        if (node->cStyleNumber == number) return node;
    }
    return nullptr;
}

// ---- codes and packets ------------------------------------------------------------

int16_t BuildParaStyleCodes(CFStyleTag* style, CWPBuffer* begin, CWPBuffer* end) {
    return BuildStyleCodes(style, true, begin, end);
}

int16_t BuildCharStyleCodes(CFStyleTag* style, CWPBuffer* begin, CWPBuffer* end) {
    return BuildStyleCodes(style, false, begin, end);
}

int16_t WriteStylePacket(uint16_t number, const unsigned char* name, const unsigned char* description,
                         CWPStyleNode* node) {
    CWPState* state = WPState();
    // Type 256 itself is refused: it would give style number 0, which stands for "no packet". The
    // accepted types 257 to 511 give numbers 1 to 255, which fit the single number byte.
    if (state == nullptr || node == nullptr || number <= kStylePacketBase || number > kLastStylePacket) return 0;
    const uint16_t length = node->cCodeLength;
    // The size is computed in 32 bits because twice a 16-bit length can exceed 65535. With 24
    // bytes of codes the packet has 88 + 48 = 136 bytes, the begin codes at 88 and the end codes
    // at 112.
    const uint32_t size = kStylePacketFixedSize + 2u * length;
    uint8_t* packet = QpNewArray<uint8_t>(size);
    if (packet == nullptr) return 0;
    // The zero fill supplies the NULs after a short name or description and the value of every
    // byte not set below.
    std::memset(packet, 0, size);
    // memcpy must not be given a null pointer even for zero bytes, hence the empty string in place
    // of a missing name.
    std::memcpy(packet, name != nullptr ? name : reinterpret_cast<const unsigned char*>(""),
                NameLength(name, kStylePacketNameChars));
    packet[kPacketTypeByte] = kStylePacketTypeByte;
    if (description != nullptr)
        std::memcpy(packet + kPacketDescription, description,
                    NameLength(description, kStylePacketDescriptionChars));
    packet[kPacketNumber] = static_cast<uint8_t>((number - kStylePacketBase) & 0xFF);
    PutWord(packet + kPacketLength, length);
    PutWord(packet + kPacketMarker1, kStylePacketMarker);
    PutWord(packet + kPacketEndCount, 0);
    PutWord(packet + kPacketMarker2, kStylePacketMarker);
    PutWord(packet + kPacketLength2, length);
    // Without codes the node's string pointers are null, so the copies are skipped.
    if (length > 0) {
        std::memcpy(packet + kStylePacketFixedSize, node->cpBeginCodes, length);
        std::memcpy(packet + kStylePacketFixedSize + length, node->cpEndCodes, length);
    }
    // The packet is freed straight after this call whether or not it was registered, so AddPacket
    // must be done with the bytes when it returns.
    const uint16_t registered = AddPacket(state, number, size, packet, 1, 0);
    delete[] packet;
    if (registered == 0) return 0;
    // Stored only after registration, since WriteCharStyleOn takes a nonzero number as the sign
    // that the style can be referred to in the text.
    node->cStyleNumber = static_cast<uint16_t>(number - kStylePacketBase);
    return 1;
}

// A name of four characters gives the length word 4 + 17 = 21 and a code of 25 bytes. The name is
// cut to the same 20 characters as in the packet, so that the two still match for a long name.
// Only the low byte of number is written, which is enough for 1 to 255.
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

// Unlike the style-on code this one carries no style number, only the name. Four characters give
// the length word 4 + 23 = 27 and a code of 31 bytes.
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

// The result is always the same nine bytes: DB 03 05 00 00 05 00 03 DB. It closes the expanded
// codes after a style-on as well as after a style-off code.
int16_t BuildEndOfStyleCodes(CWPBuffer* out) {
    if (out == nullptr) return 0;
    out->Reset();
    int16_t ok = out->AppendByte(kStyleGroup) && out->AppendByte(kStyleCodesEndSubfunction) &&
                 out->AppendWord(kStyleCodesEndLength) && out->AppendByte(0) &&
                 out->AppendWord(kStyleCodesEndLength) && out->AppendByte(kStyleCodesEndSubfunction) &&
                 out->AppendByte(kStyleGroup);
    return ok && !out->Failed() ? 1 : 0;
}

// A missing node or an empty string returns 1, so that passing the result to the writer's Check
// does not report a style without codes as a write error.
int16_t WriteStyleBeginCodes(CWPStyleNode* node) {
    if (node == nullptr || node->cpBeginCodes == nullptr || node->cCodeLength == 0) return 1;
    return WriteBodyBytes(node->cpBeginCodes, node->cCodeLength);
}

int16_t WriteStyleEndCodes(CWPStyleNode* node) {
    if (node == nullptr || node->cpEndCodes == nullptr || node->cCodeLength == 0) return 1;
    return WriteBodyBytes(node->cpEndCodes, node->cCodeLength);
}

// ---- styles in the text --------------------------------------------------------------

void ExportParaStyleTag(CFTag* tag, CWPWriter* writer) {
    const unsigned char* name = TagName(tag);
    if (name == nullptr || writer == nullptr) return;
    // The fetch makes sure the host still has a paragraph style of that name; the codes themselves
    // come from the writer's node, which WriteParaStyle looks up.
    CFCharacterStyle* style = FetchStyle(name, CFBlackBox::PARAGRAPH);
    if (style == nullptr) return;
    WriteParaStyle(style, writer);
    delete style;
}

void WriteParaStyle(CFStyleTag* style, CWPWriter* writer) {
    if (style == nullptr || writer == nullptr) return;
    CWPStyleNode* node = FindStyleByName(style->Get(), kStyleNodeParagraph, writer);
    // Without begin codes no attribute-off codes are due.
    if (node == nullptr) return;
    writer->Check(WriteStyleBeginCodes(node));
    // ExportCharStyleTag reads this flag to decide whether the paragraph style's attributes must
    // be switched off and on again around a character style.
    writer->cbParaStyleAttributes = 1;
}

// The old style is closed before the new one is opened, so a change of tag does not nest styles.
// Going from style A to style B in a paragraph whose style has attributes writes: A off, paragraph
// attributes on, paragraph attributes off, B on. The middle pair is redundant there but needed
// when the second style turns out to be unknown.
void ExportCharStyleTag(CFTag* tag, CFText* stream, CWPWriter* writer) {
    if (tag == nullptr || writer == nullptr) return;
    const unsigned char* wanted = TagName(tag);
    uint16_t open = 0;
    const bool anyOpen = TopCharStyle(&open, writer) != 0;
    if (!anyOpen && wanted == nullptr) return;
    // The chain marks the tag changed at every fetch: a tag that names the
    // style already open changes nothing.
    if (anyOpen && wanted != nullptr) {
        CWPStyleNode* node = FindStyleByNumber(open, writer);
        if (node != nullptr && SameName(node->cpName, wanted)) return;
    }
    // The paragraph attributes come back only if a character style was really closed, because
    // opening that style is what had switched them off.
    if (WriteCharStyleOff(writer) && writer->cbParaStyleAttributes) WriteParaStyleAttributes(stream, 1, writer);
    if (wanted == nullptr) return;
    CFCharacterStyle* style = FetchStyle(wanted, CFBlackBox::CHARACTER);
    if (style == nullptr) return;
    // A style the writer did not define opens nothing and pushes nothing.
    if (FindStyleByName(wanted, kStyleNodeCharacter, writer) != nullptr) {
        // This must stay inside the test for a known node. Otherwise a style that opens nothing
        // would switch the paragraph attributes off, and no later close would restore them.
        if (writer->cbParaStyleAttributes) WriteParaStyleAttributes(stream, 0, writer);
        uint16_t number = 0;
        if (WriteCharStyleOn(style, &number, writer)) PushCharStyle(number, writer);
    }
    delete style;
}

// The style-on code, the begin codes and the closing code are gathered in one buffer and written
// together, so a piece that cannot be built keeps the others out of the text too. Such a failure
// goes to the writer's Check; the return value is still 1, and the caller pushes the style as
// open.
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
    if (number != nullptr) *number = node->cStyleNumber;
    return 1;
}

int16_t WriteCharStyleOff(CWPWriter* writer) {
    uint16_t number = 0;
    if (!TopCharStyle(&number, writer)) return 0;
    // A number without a node writes nothing, but the entry is still popped below, so it cannot
    // remain as the open style.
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
    PopCharStyle(writer);
    return 1;
}

// The style is the one the stream's change chain holds at this moment, not one remembered from
// WriteParaStyle. Only its attribute codes are written, on or off; colour and justification are
// not repeated.
void WriteParaStyleAttributes(CFText* stream, int16_t on, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr) return;
    CFTag* tag = static_cast<CFTag*>(stream->cChangeChain.GetNode(changekind::kParagraphStyle));
    // TagName gives null for a missing or reverting tag and FetchStyle passes that null on, so one
    // test covers all these cases.
    CFCharacterStyle* style = FetchStyle(TagName(tag), CFBlackBox::PARAGRAPH);
    if (style == nullptr) return;
    CWPBuffer codes;
    if (codes.AppendAttributeCodes(style->cFont, on ? kAttributeOn : kAttributeOff))
        writer->Check(WriteBuffer(codes));
    else
        writer->Check(0);
    delete style;
}

// ---- the character-style stack ----------------------------------------------------------

void PushCharStyle(uint16_t number, CWPWriter* writer) {
    // The head of the list is the top of the stack; TopCharStyle and PopCharStyle both work on
    // First and depend on this.
    if (writer == nullptr || writer->cpCharStyleStack == nullptr) return;
    CWPStyleStackEntry* entry = QpNew<CWPStyleStackEntry>(number);
    if (entry == nullptr) return;
    writer->cpCharStyleStack->AddBefore(entry, writer->cpCharStyleStack->First());
}

// On an empty stack *number is left as it was, which is why callers set it to 0 beforehand. A null
// number merely asks whether a style is open.
int16_t TopCharStyle(uint16_t* number, CWPWriter* writer) {
    if (writer == nullptr || writer->cpCharStyleStack == nullptr) return 0;
    CFDoubleNode* top = writer->cpCharStyleStack->First();
    if (top == nullptr) return 0;
    if (number != nullptr) *number = static_cast<CWPStyleStackEntry*>(top)->cStyleNumber;
    return 1;
}

void PopCharStyle(CWPWriter* writer) {
    if (writer == nullptr || writer->cpCharStyleStack == nullptr) return;
    CFDoubleNode* top = writer->cpCharStyleStack->First();
    // Remove only unlinks the entry; the delete frees it. An empty stack is left alone.
    if (top != nullptr) delete writer->cpCharStyleStack->Remove(top);
}
