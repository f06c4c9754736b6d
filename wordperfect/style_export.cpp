// Export of the host's paragraph and character styles: the style list of
// the writer, the codes of each style, and the writers of the style tags
// the export loop meets in the text.
#include "wordperfect/style_export.h"

#include <cstring>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/style_list.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

// The values JustificationValue returns and AppendStyleJustificationCode takes; they are separate
// from the host's own alignment constants.
enum : uint8_t { kJustifyLeft = 0, kJustifyFull = 1, kJustifyCenter = 2, kJustifyRight = 3 };

bool Empty(const unsigned char* s) { return s == nullptr || s[0] == 0; }

// A null name matches nothing, not even another null.
bool SameName(const unsigned char* a, const unsigned char* b) {
    if (a == nullptr || b == nullptr) return false;
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

CFBlackBox* BlackBox() {
    CWPState* state = WPState();
    return state != nullptr ? state->cpBlackBox : nullptr;
}

// The name a tag gives, or null when it reverts to the style or has none.
const unsigned char* TagName(CFTag* tag) {
    // A tag that reverts to the style counts as having no name even if Get would still give one,
    // so callers have a single test for "no style here".
    if (tag == nullptr || tag->IsRevertToStyle() || Empty(tag->Get())) return nullptr;
    return tag->Get();
}

// A copy of the host's style of that name and kind (the caller deletes
// it), or null.
CFCharacterStyle* FetchStyle(const unsigned char* name, CFBlackBox::text_style kind) {
    CFBlackBox* blackBox = BlackBox();
    if (blackBox == nullptr || Empty(name)) return nullptr;
    CFStyleTag* fetched = blackBox->GetStyle(name, kind, 1, 0);
    CFCharacterStyle* style = dynamic_cast<CFCharacterStyle*>(fetched);
    // A fetched object that is not a character style cannot be handed on, so it is deleted here;
    // deleting null does nothing.
    if (style == nullptr) delete fetched;
    return style;
}

// end = begin with every attribute-on code from attributes onwards turned
// off (the attribute numbers never take the code's value).
int16_t MakeEndCodes(const CWPBuffer& begin, uint16_t attributes, CWPBuffer* end) {
    // The result has exactly the length of begin, which lets a node keep one length for both code
    // strings. If a is the on code, b the off code and attributes is 2, then begin x a a 5 becomes
    // x a b 5: the byte before the offset stays even though it equals the on code.
    end->Reset();
    if (begin.GetLength() == 0) return 1;
    if (!end->AppendBytes(begin.GetData(), begin.GetLength())) return 0;
    const CWPChangeCodes& codes = FilterChangeCodes();
    for (uint16_t i = attributes; i < end->cLength; ++i)
        if (end->cpData[i] == codes.cAttributeOn) end->cpData[i] = codes.cAttributeOff;
    return 1;
}

// The order matters: colour first, then justification, then attributes, so that one offset
// separates the bytes copied unchanged from those MakeEndCodes rewrites. On a 0 return the buffers
// may hold part of the codes and must not be used.
int16_t BuildStyleCodes(CFStyleTag* tag, bool paragraph, CWPBuffer* begin, CWPBuffer* end) {
    if (begin == nullptr || end == nullptr) return 0;
    begin->Reset();
    end->Reset();
    CFCharacterStyle* style = dynamic_cast<CFCharacterStyle*>(tag);
    if (style == nullptr) return 0;
    if (!AppendStyleColorCode(style->cFont, begin)) return 0;
    if (paragraph) {
        CFStyle* paragraphStyle = dynamic_cast<CFStyle*>(style);
        // Justification is written only when the style sets an alignment of its own; one that
        // reverts adds no code.
        if (paragraphStyle != nullptr && !paragraphStyle->cAlign.IsRevertToStyle() &&
            !AppendStyleJustificationCode(JustificationValue(paragraphStyle->cAlign), begin))
            return 0;
    }
    // The offset is taken after the colour and justification codes and before the first attribute.
    // Anything appended in between would have its bytes searched for the on code.
    const uint16_t attributes = begin->GetLength();
    if (!begin->AppendAttributeCodes(style->cFont, FilterChangeCodes().cAttributeOn)) return 0;
    return !begin->Failed() && MakeEndCodes(*begin, attributes, end) && !end->Failed() ? 1 : 0;
}

uint8_t* CopyBytes(const uint8_t* from, uint16_t length) {
    uint8_t* copy = QpNewArray<uint8_t>(length);
    if (copy != nullptr) std::memcpy(copy, from, length);
    return copy;
}

}  // namespace

// ---- CWPStyleNode ----------------------------------------------------------------

CWPStyleNode::CWPStyleNode()
    : cpName(nullptr), cStyleNumber(0), cpBeginCodes(nullptr), cpEndCodes(nullptr), cCodeLength(0), cKind(0) {}

// Each member is released the way it was made: the name comes from QpStrDup, the code arrays from
// QpNewArray.
CWPStyleNode::~CWPStyleNode() {
    QpFreeString(cpName);
    delete[] cpBeginCodes;
    delete[] cpEndCodes;
}

// The node holds both code strings or neither, with cCodeLength 0 in the second case. The old
// arrays are freed before the new ones are copied, so begin and end must not point into this node.
// A length of 0 is a success that leaves the node without codes.
int16_t CWPStyleNode::SetCodes(const uint8_t* begin, const uint8_t* end, uint16_t length) {
    delete[] cpBeginCodes;
    delete[] cpEndCodes;
    cpBeginCodes = cpEndCodes = nullptr;
    cCodeLength = 0;
    if (length == 0) return 1;
    if (begin == nullptr || end == nullptr) return 0;
    cpBeginCodes = CopyBytes(begin, length);
    cpEndCodes = CopyBytes(end, length);
    // If one copy succeeded and the other did not, the first is released as well, since the single
    // length has to hold for both.
    if (cpBeginCodes == nullptr || cpEndCodes == nullptr) {
        delete[] cpBeginCodes;
        delete[] cpEndCodes;
        cpBeginCodes = cpEndCodes = nullptr;
        return 0;
    }
    cCodeLength = length;
    return 1;
}

// The kind is stored before the checks, so it is set even when the call returns 0. The name is
// replaced before the codes are built; a failure there leaves the new name with the earlier codes.
int16_t CWPStyleNode::TakeStyle(CFStyleTag* style, uint16_t kind) {
    cKind = kind;
    if (dynamic_cast<CFCharacterStyle*>(style) == nullptr || Empty(style->Get())) return 0;
    QpFreeString(cpName);
    cpName = QpStrDup(style->Get());
    if (cpName == nullptr) return 0;
    CWPBuffer begin, end;
    if (!BuildStyleCodes(style, kind == kStyleNodeParagraph, &begin, &end)) return 0;
    // SetCodes makes its own copies, so the two buffers can go at the end of this function. A
    // style with no colour, justification or attribute codes gives length 0 and still succeeds.
    return SetCodes(begin.GetData(), end.GetData(), begin.GetLength());
}

// ---- the style list -----------------------------------------------------------------

void ExportStyles(CWPWriter* writer) {
    CWPState* state = WPState();
    CFBlackBox* blackBox = BlackBox();
    if (writer == nullptr || blackBox == nullptr) return;
    unsigned char initial[kInitialStyleNameSize];
    InitialStyleName(state, initial);
    const CFBlackBox::text_style kinds[] = {CFBlackBox::PARAGRAPH, CFBlackBox::CHARACTER};
    for (CFBlackBox::text_style kind : kinds) {
        // The loop makes up to count + 1 calls and stops early at the first null. Its index is 32
        // bits wide because a 16-bit one could never exceed a count of 65535.
        const uint16_t count = blackBox->StartStyleSheetRetrieve(kind);
        // Every call takes one name off the list the retrieval made.
        for (uint32_t i = 0; i <= count; ++i) {
            CFStyleTag* style = blackBox->GetNextStyle(kind);
            if (style == nullptr) break;
            if (!static_cast<CFCharacterStyle*>(style)->StyleExists()) continue;
            // The initial style is skipped among the character styles only; a paragraph style of
            // the same name is still added.
            if (kind == CFBlackBox::CHARACTER && SameName(style->Get(), initial)) continue;
            AddStyle(style, kind == CFBlackBox::PARAGRAPH ? kHostParagraphStyle : kHostCharacterStyle, writer);
        }
    }
}

// A kind of 0 matches either kind, and the first node in list order is returned. Names are
// compared byte by byte, so case counts.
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
    // 0 stands for "no number": it is what a new node starts with, so a search for it must not
    // return a node that has not been numbered.
    if (writer == nullptr || writer->cpStyleList == nullptr || number == 0) return nullptr;
    for (CFDoubleNode* e = writer->cpStyleList->First(); e != nullptr; e = e->NextLink()) {
        CWPStyleNode* node = static_cast<CWPStyleNode*>(e);
        if (node->cStyleNumber == number) return node;
    }
    return nullptr;
}

// ---- codes ---------------------------------------------------------------------------

int16_t BuildParaStyleCodes(CFStyleTag* style, CWPBuffer* begin, CWPBuffer* end) {
    // The flag is the only difference between the two builders: with true, a justification code
    // can follow the colour code.
    return BuildStyleCodes(style, true, begin, end);
}

int16_t BuildCharStyleCodes(CFStyleTag* style, CWPBuffer* begin, CWPBuffer* end) {
    return BuildStyleCodes(style, false, begin, end);
}

uint8_t JustificationValue(const CFAlignment& alignment) {
    switch (alignment.cAlignment) {
    case CFAlignment::RIGHT: return kJustifyRight;
    case CFAlignment::CENTER: return kJustifyCenter;
    case CFAlignment::JUSTIFY: return kJustifyFull;
    // Left is the result for every alignment not listed above, so an unknown value still gives a
    // valid code.
    default: return kJustifyLeft;
    }
}

int16_t WriteStyleBeginCodes(CWPStyleNode* node) {
    // Having nothing to write counts as success, so a null node or a style without codes does not
    // mark the export as failed. WriteStyleEndCodes follows the same rule.
    if (node == nullptr || node->cpBeginCodes == nullptr || node->cCodeLength == 0) return 1;
    return WriteBodyBytes(node->cpBeginCodes, node->cCodeLength);
}

int16_t WriteStyleEndCodes(CWPStyleNode* node) {
    if (node == nullptr || node->cpEndCodes == nullptr || node->cCodeLength == 0) return 1;
    return WriteBodyBytes(node->cpEndCodes, node->cCodeLength);
}

// ---- styles in the text --------------------------------------------------------------

void ExportParaStyleTag(CFTag* tag, CWPWriter* writer) {
    // A tag that reverts or has no name writes nothing here. The fetched style is a copy that
    // lives only for this call.
    const unsigned char* name = TagName(tag);
    if (name == nullptr || writer == nullptr) return;
    CFCharacterStyle* style = FetchStyle(name, CFBlackBox::PARAGRAPH);
    if (style == nullptr) return;
    WriteParaStyle(style, writer);
    delete style;
}

void ExportCharStyleTag(CFTag* tag, CFText* stream, CWPWriter* writer) {
    // Moves the output from the open character style to the one the tag names. With A open and B
    // wanted, A is closed, B is written and its number pushed; with no name wanted, the work ends
    // after closing A.
    if (tag == nullptr || writer == nullptr) return;
    const unsigned char* wanted = TagName(tag);
    uint16_t open = 0;
    // The top of the stack tells what the output has open. With nothing open and nothing wanted
    // there is no code to write.
    const bool anyOpen = TopCharStyle(&open, writer) != 0;
    if (!anyOpen && wanted == nullptr) return;
    // The chain marks the tag changed at every fetch: a tag that names the
    // style already open changes nothing.
    if (anyOpen && wanted != nullptr) {
        CWPStyleNode* node = FindStyleByNumber(open, writer);
        if (node != nullptr && SameName(node->cpName, wanted)) return;
    }
    // While cbParaStyleAttributes is set, the paragraph style's attributes are on only outside
    // character styles. They are turned on again after a close here, and off before the next style
    // opens below; swapping either pair would put the attribute codes inside the character style.
    if (WriteCharStyleOff(writer) && writer->cbParaStyleAttributes) WriteParaStyleAttributes(stream, 1, writer);
    if (wanted == nullptr) return;
    CFCharacterStyle* style = FetchStyle(wanted, CFBlackBox::CHARACTER);
    if (style == nullptr) return;
    // A style the writer did not define opens nothing and pushes nothing.
    if (FindStyleByName(wanted, kStyleNodeCharacter, writer) != nullptr) {
        if (writer->cbParaStyleAttributes) WriteParaStyleAttributes(stream, 0, writer);
        uint16_t number = 0;
        // The number comes from WriteCharStyleOn and is pushed only when that succeeds, so the
        // stack lists styles whose on code was written.
        if (WriteCharStyleOn(style, &number, writer)) PushCharStyle(number, writer);
    }
    delete style;
}

void WriteParaStyleAttributes(CFText* stream, int16_t on, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr) return;
    // The paragraph style is the one in the stream's change chain now. A missing or reverting tag
    // gives a null name, for which FetchStyle returns null, and nothing is written.
    CFTag* tag = static_cast<CFTag*>(stream->cChangeChain.GetNode(changekind::kParagraphStyle));
    CFCharacterStyle* style = FetchStyle(TagName(tag), CFBlackBox::PARAGRAPH);
    if (style == nullptr) return;
    const CWPChangeCodes& codes = FilterChangeCodes();
    CWPBuffer attributes;
    // A style without attributes gives an empty buffer, which is passed to Check as success. A
    // failed append is passed as 0, so the loss reaches the writer.
    if (attributes.AppendAttributeCodes(style->cFont, on ? codes.cAttributeOn : codes.cAttributeOff))
        writer->Check(attributes.GetLength() == 0 || WriteBodyBytes(attributes.GetData(), attributes.GetLength()));
    else
        writer->Check(0);
    delete style;
}

// ---- the character-style stack ----------------------------------------------------------

void PushCharStyle(uint16_t number, CWPWriter* writer) {
    // The top of the stack is the head of the list; Push, Top and Pop all work at that end and
    // must stay in step.
    if (writer == nullptr || writer->cpCharStyleStack == nullptr) return;
    CWPStyleStackEntry* entry = QpNew<CWPStyleStackEntry>(number);
    if (entry == nullptr) return;
    writer->cpCharStyleStack->AddBefore(entry, writer->cpCharStyleStack->First());
}

int16_t TopCharStyle(uint16_t* number, CWPWriter* writer) {
    if (writer == nullptr || writer->cpCharStyleStack == nullptr) return 0;
    CFDoubleNode* top = writer->cpCharStyleStack->First();
    // On an empty stack the caller's number is left untouched, so it should be read only after a
    // return of 1. Passing null for number just asks whether a style is open.
    if (top == nullptr) return 0;
    if (number != nullptr) *number = static_cast<CWPStyleStackEntry*>(top)->cStyleNumber;
    return 1;
}

void PopCharStyle(CWPWriter* writer) {
    if (writer == nullptr || writer->cpCharStyleStack == nullptr) return;
    CFDoubleNode* top = writer->cpCharStyleStack->First();
    // Remove unlinks the entry and the delete frees it, as PushCharStyle allocated it; an empty
    // stack is left as it is.
    if (top != nullptr) delete writer->cpCharStyleStack->Remove(top);
}
