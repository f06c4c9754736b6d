// Codes that carry text of their own (headers and footers, embedded text,
// comments) and table-of-contents marks. The text of a header, an embedded
// text or a comment is read from the input; whatever the nested read
// consumed, the input is left at the end of the code.
#include "blackbox/black_box.h"
#include "blackbox/comment_note.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "wordperfect/comment_text.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

enum : uint16_t {
    kHeaderFields = 18,      // the data before a header's text
    kHeaderFrame = 22,       // those and the four closing bytes
    kEmbeddedFields = 17,    // the data before an embedded text
    kEmbeddedFrame = 21,
    kCommentFields = 3,      // the data before a comment's text
    kCommentFrame = 7,
    kClosingBytes = 4,
    kTocLevels = 16,
};
enum : uint8_t { kSubDocumentHeader = 4, kLastHeaderSlot = 3 };

// The input of a code read from the input with its header, or null (no
// state, no input, or a code taken from a code string).
CWPStream* CodeInput(CWPVarCode* code, CWPState* state) {
    if (code == nullptr || state == nullptr || code->cbCallersData) return nullptr;
    return state->cpStream;
}

// Leaves the input at the end of the code whose data started at start.
void SeekPastCode(CWPStream* in, uint32_t start, uint16_t length) {
    const uint64_t end = static_cast<uint64_t>(start) + length;
    if (end <= 0xFFFFFFFFu) in->Seek(static_cast<uint32_t>(end));
}

}  // namespace

void ImportHeaderFooterCode(CWPVarCode* code) {
    CWPState* state = WPState();
    CWPStream* in = CodeInput(code, state);
    if (in == nullptr || code->cDataLength < kHeaderFrame) {
        if (code) code->ReadData();
        return;
    }
    const uint16_t length = code->cDataLength;
    const uint32_t start = in->Tell();
    uint8_t fields[kHeaderFields];
    code->cbDataRead = 1;
    if (in->Read(fields, kHeaderFields) != kHeaderFields) {
        SeekPastCode(in, start, length);
        return;
    }
    const uint8_t occurrence = static_cast<uint8_t>(fields[7] & 0x07);
    CWPPage* page = state->cPage.Get();
    if (occurrence != 0 && code->cSubfunction <= kLastHeaderSlot && page != nullptr) {
        const int16_t pageBreak = state->cbPendingPageBreak;
        const int16_t subDocument = state->cbSubDocument;
        state->cbPendingPageBreak = 0;
        state->cbSubDocument = kSubDocumentHeader;
        const CWPHeaderFooterSlot* slot = page->Slot(code->cSubfunction);
        ImportHeaderFooterText(page, static_cast<uint32_t>(length - kHeaderFrame),
                               SlotOccurrence(occurrence, slot != nullptr ? slot->cOccurrence : uint8_t{kOccurNone}),
                               code->cSubfunction);
        state->cbSubDocument = subDocument;
        state->cbPendingPageBreak = pageBreak;
    }
    SeekPastCode(in, start, length);
}

void ImportEmbeddedText(CWPVarCode* code) {
    CWPState* state = WPState();
    CWPStream* in = CodeInput(code, state);
    if (in == nullptr || code->cDataLength < kEmbeddedFrame || code->cpText == nullptr) {
        if (code) code->ReadData();
        return;
    }
    const uint16_t length = code->cDataLength;
    const uint32_t start = in->Tell();
    code->cbDataRead = 1;
    if (in->Skip(kEmbeddedFields))
        ReadDocumentArea(code->cpText, static_cast<int32_t>(length - kEmbeddedFrame), nullptr);
    SeekPastCode(in, start, length);
}

void ImportComment(CWPVarCode* code) {
    CWPState* state = WPState();
    CWPStream* in = CodeInput(code, state);
    if (in == nullptr || code->cDataLength < kCommentFrame || state->cpBlackBox == nullptr) {
        if (code) code->ReadData();
        return;
    }
    const uint16_t length = code->cDataLength;
    const uint32_t start = in->Tell();
    code->cbDataRead = 1;
    if (CFText* comment = StartCommentText(state->cpBlackBox)) {
        if (in->Skip(kCommentFields))
            ReadDocumentArea(comment, static_cast<int32_t>(length - kCommentFrame), nullptr);
        EndCommentText(state->cpBlackBox, comment);
    }
    SeekPastCode(in, start, length);
}

void ImportTocMark(CWPVarCode* code) {
    uint8_t level = 0;
    if (!CodeDataView(code).Byte(4, &level) || code->cpText == nullptr) return;
    if (level >= kTocLevels) return;
    CFText* text = code->cpText;
    text->Send();
    CFTag* tag = static_cast<CFTag*>(text->GetObject(changekind::kParagraphStyle, nullptr));
    if (tag == nullptr) return;
    uint8_t name[] = "TOC1";
    name[3] = static_cast<uint8_t>(name[3] + level);
    tag->Set(name);
}
