/*
 * Reads box, graphics line, box option, border width and embedded text codes and turns them into
 * frames, text and settings in the shared reader state. Box and embedded text codes are read
 * straight from the input and end with a seek to the end of their data, while the other codes work
 * on data already held by the code object. Option codes fill the entries that later boxes take
 * their font, style name and look from, so they act only on boxes that follow them. A separate
 * part creates numbered cell styles for tables, and a small dialog procedure closes the file.
 */
#include "wordperfect/wp5/boxes.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/frame.h"
#include "blackbox/table.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/frame_streams.h"
#include "wordperfect/sub_document.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_dialogs.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

// Byte offsets into a code's data, counted from just after its header. The two box layouts share
// everything up to the content type; the page number and the block length lie five bytes further
// on in the longer one (104 against 99, 120 against 115).
enum : uint16_t {
    kAnchorOffset = 2,
    kFlowOffset = 3,
    kWidthOffset = 4,
    kHeightOffset = 6,
    kXOffset = 8,
    kYOffset = 10,
    kOutsideOffset = 12,  // left, right, top, bottom
    kInsideOffset = 20,
    kContentTypeOffset = 48,
    kPageOffset51 = 99,
    kPageOffset50 = 104,
    kBlockLengthOffset51 = 115,
    kBlockLengthOffset50 = 120,
    kLineShadingOffset = 32,
    kLinePageOffset = 99,
    kBoxShadingOffset = 63,
    kBoxBorderOffset = 64,
    kBorderWidthsOffset = 27,
    kBorderWidthRecord = 3,
    kBorderWidthStyles = 6,  // styles 1-6
    kMaxShading = 100,
    kBoxStyleNameChars = CWPBoxOption::kStyleNameSize - 1,
    kCellStyleNameSize = 32,
};
enum : uint8_t { kFlowThroughBit = 0x80, kAnchorMask = 0x03 };
enum : int16_t { kSubDocumentBox = 1 };
enum : uint16_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

// Puts a 16-bit value together low byte first, whatever the host's byte order: the bytes 34 12
// (hex) give 0x1234. The caller must know that offset + 1 lies inside the data.
uint16_t Word(const uint8_t* d, uint16_t offset) { return static_cast<uint16_t>(d[offset] | (d[offset + 1] << 8)); }

// Twips (possibly a sum above 16 bits) to host units, within 32 bits.
int32_t HostLength(uint32_t twips) {
    // Host lengths are 1/65536 of a point, with 20 twips to the point: 1440 twips give 72 * 65536
    // = 4718592. The product needs 64 bits, and from 655360 twips on the result is held at
    // 0x7FFFFFFF.
    const uint64_t host = static_cast<uint64_t>(twips) * 65536u / 20u;
    return host > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(host);
}

// The input of a code read with its header from the input, or null.
CWPStream* CodeInput(CWPVarCode* code, CWPState* state) {
    // Data supplied by a caller have no matching position in the input, so reading or seeking
    // there would disturb unrelated text.
    if (code == nullptr || state == nullptr || code->cbCallersData) return nullptr;
    if (state->cMode != CWPState::kModeImport) return nullptr;
    return state->cpStream;
}

// Leaves the input at the end of the code whose data started at start.
void SeekPastCode(CWPStream* in, uint32_t start, uint16_t length) {
    // The sum is formed in 64 bits so that it cannot wrap to a small offset; an end beyond 32 bits
    // leaves the position as it is.
    const uint64_t end = static_cast<uint64_t>(start) + length;
    if (end <= 0xFFFFFFFFu) in->Seek(static_cast<uint32_t>(end));
}

// Sets the position, size and margins of a box's frame from its decoded fields, which are in
// twips, and its look from the options of its kind.
void SetFrameGeometry(CFFrame* frame, const CWPBoxFields& box, CWPInitialStyle* options, uint16_t kind) {
    frame->cX = HostLength(box.cX);
    frame->cY = HostLength(box.cY);
    frame->cTextWrap = box.cbFlowThrough ? CFFrame::FLOWTHRU : CFFrame::WRAPAROUND;
    frame->cPageNumber = box.cPageNumber;
    frame->SetChangeOn();

    ApplyBoxOptions(options, frame, kind);

    // The frame's size takes in the outside margins, which the box's own size leaves out: a height
    // of 1000 twips with 100 above and 50 below makes a frame 1150 twips long.
    frame->SetLength(HostLength(static_cast<uint32_t>(box.cHeight) + box.cOutside[kTop] + box.cOutside[kBottom]));
    frame->SetWidth(HostLength(static_cast<uint32_t>(box.cWidth) + box.cOutside[kLeft] + box.cOutside[kRight]));

    frame->cMargins.SetLeft(HostLength(box.cInside[kLeft]));
    frame->cMargins.SetRight(HostLength(box.cInside[kRight]));
    frame->cMargins.SetTop(HostLength(box.cInside[kTop]));
    frame->cMargins.SetBottom(HostLength(box.cInside[kBottom]));
    // The external margins are fetched anew for each side, and a frame that yields none keeps just
    // the enlarged size.
    if (CFLayoutMargins* m = ExternalMargins(frame)) m->SetLeft(HostLength(box.cOutside[kLeft]));
    if (CFLayoutMargins* m = ExternalMargins(frame)) m->SetRight(HostLength(box.cOutside[kRight]));
    if (CFLayoutMargins* m = ExternalMargins(frame)) m->SetTop(HostLength(box.cOutside[kTop]));
    if (CFLayoutMargins* m = ExternalMargins(frame)) m->SetBottom(HostLength(box.cOutside[kBottom]));
}

// The box's text read into its frame stream as a sub-document in reader
// state 1; a page break pending in the enclosing text stays there.
void ReadBoxText(CWPState* state, CFText* frameText, CWPBoxOption* entry, uint16_t contents) {
    // The option entry's font goes in ahead of the paragraph, so it is the starting font that
    // codes inside the contents can still change.
    if (entry != nullptr && entry->cFont) ApplyFontState(frameText, entry->cFont.Get());
    const uint8_t paraBegin = PARA_BEGIN;
    frameText->Add(&paraBegin, 1);
    if (entry != nullptr && entry->cStyleName[0] != 0) {
        CFTag* tag = dynamic_cast<CFTag*>(frameText->GetObject(changekind::kCharacterStyle, nullptr));
        if (tag != nullptr) tag->Set(entry->cStyleName);
    }
    {
        // The inner block ends the run before the closing paragraph byte is added, so the outer
        // reader state is back by then.
        CSubDocumentRun run(state, kSubDocumentBox);
        ReadDocumentArea(frameText, contents, nullptr);
    }
    const uint8_t paraEnd = PARA_END;
    frameText->Add(&paraEnd, 1);
    frameText->Send();
}

}  // namespace

// ---- decoding -------------------------------------------------------------------------------------

uint16_t BoxFixedBlockSize() {
    // The size returned here also tells DecodeBoxFields which layout to use. With no state or no
    // input the answer is kBoxFixedBlock51.
    CWPState* state = WPState();
    // The layout is the document's: the minor version of its prefix.
    const bool wp50 = state != nullptr && state->cpStream != nullptr && state->cpStream->GetMinorVersion() == 0;
    return wp50 ? kBoxFixedBlock50 : kBoxFixedBlock51;
}

// Decodes the fixed block into twips and flags. The size selects the layout, so any value other
// than the two known ones is refused with 0 and the box is left untouched; block must really hold
// that many bytes.
int16_t DecodeBoxFields(const uint8_t* block, uint16_t size, CWPBoxFields* box) {
    if (block == nullptr || box == nullptr || (size != kBoxFixedBlock51 && size != kBoxFixedBlock50)) return 0;
    const bool wp50 = size == kBoxFixedBlock50;
    box->cAnchor = static_cast<uint8_t>(block[kAnchorOffset] & kAnchorMask);
    box->cbFlowThrough = (block[kFlowOffset] & kFlowThroughBit) ? 1 : 0;
    box->cWidth = WPToTwips(Word(block, kWidthOffset));
    box->cHeight = WPToTwips(Word(block, kHeightOffset));
    box->cX = WPToTwips(Word(block, kXOffset));
    box->cY = WPToTwips(Word(block, kYOffset));
    // Both margin sets are four consecutive words in the order left, right, top, bottom, matching
    // the kLeft to kBottom indexes: the outside top margin is at 12 + 2 * 2 = 16, the inside one
    // at 24.
    for (uint16_t i = 0; i < 4; ++i) {
        box->cOutside[i] = WPToTwips(Word(block, static_cast<uint16_t>(kOutsideOffset + 2 * i)));
        box->cInside[i] = WPToTwips(Word(block, static_cast<uint16_t>(kInsideOffset + 2 * i)));
    }
    box->cContentType = block[kContentTypeOffset];
    box->cPageNumber = Word(block, wp50 ? kPageOffset50 : kPageOffset51);
    box->cBlockLength = Word(block, wp50 ? kBlockLengthOffset50 : kBlockLengthOffset51);
    return 1;
}

// Chooses the frame type from the anchor bits. Anchor 0 gives an anchored frame unless text flows
// through the box, in which case it becomes a same-page frame; 2 is tied to a character, and 1 and
// 3 share the default.
uint16_t BoxFrameType(const CWPBoxFields& box) {
    switch (box.cAnchor & kAnchorMask) {
    case 0: return box.cbFlowThrough ? CFFrame::SAME_PAGE : CFFrame::ANCHORED;
    case 2: return CFFrame::CHARACTER;
    default: return CFFrame::SAME_PAGE;
    }
}

int16_t DecodeGraphicsLine(const uint8_t* data, uint32_t size, CWPGraphicsLine* line) {
    if (data == nullptr || line == nullptr || size < kGraphicsLineData) return 0;
    line->cWidth = WPToTwips(Word(data, kWidthOffset));
    line->cHeight = WPToTwips(Word(data, kHeightOffset));
    line->cX = WPToTwips(Word(data, kXOffset));
    line->cY = WPToTwips(Word(data, kYOffset));
    // The cap at 100 matters to ImportGraphicsLine, which subtracts the shading from 100 in
    // arithmetic that ends up unsigned.
    const uint8_t shading = data[kLineShadingOffset];
    line->cShading = shading > kMaxShading ? static_cast<uint8_t>(kMaxShading) : shading;
    line->cPageNumber = Word(data, kLinePageOffset);
    return 1;
}

// ---- boxes and lines ------------------------------------------------------------------------------

int16_t ImportBoxCode(CWPVarCode* code) {
    // Returns 1 when a box was handed on for import and 0 when the code was passed over. Even a
    // box for which no frame could be opened counts as imported.
    CWPState* state = WPState();
    CWPStream* in = CodeInput(code, state);
    if (in == nullptr || !ReadVarHeader(code)) {
        if (code != nullptr) code->ReadData();
        return 0;
    }
    // Graphics lines share this code with the boxes and must be sorted out before the check on box
    // kinds. They work on the code's buffered data, so nothing may be read from the input here
    // first.
    const uint8_t sub = code->cSubfunction;
    if (sub == kGraphicsLineHorizontal || sub == kGraphicsLineVertical) {
        ImportGraphicsLine(code);
        return code->HasData(kGraphicsLineData);
    }
    if (sub >= kBoxKindCount) {
        code->ReadData();
        return 0;
    }

    // The header has been read by now, so start is the first data byte and start + length the
    // first byte after the data.
    const uint16_t length = code->cDataLength;
    const uint32_t start = in->Tell();
    const uint16_t fixedSize = BoxFixedBlockSize();
    // Marks the data as taken, since they are consumed directly from the input below.
    code->cbDataRead = 1;
    int16_t imported = 0;
    // The fixed block, the block B and the closing bytes must fit in L;
    // what is left are the contents. Otherwise the code is passed over.
    if (length >= static_cast<uint32_t>(fixedSize) + kBoxClosingBytes) {
        // One buffer serves both layouts, so it has the size of the longer one.
        uint8_t block[kBoxFixedBlock50];
        CWPBoxFields box;
        if (in->Read(block, fixedSize) == fixedSize && DecodeBoxFields(block, fixedSize, &box)) {
            // Summed in 32 bits, because the block length comes from the document and could wrap a
            // 16-bit sum past the check. With 200 bytes of data and a framing of 150, the contents
            // are 50 bytes.
            const uint32_t framing = static_cast<uint32_t>(fixedSize) + box.cBlockLength + kBoxClosingBytes;
            if (framing <= length) {
                ImportBox5(code, box, static_cast<uint16_t>(length - framing));
                imported = 1;
            }
        }
    }
    // Runs on success and failure alike, so a short read or a nested reader that stops early
    // cannot leave the input in the middle of the code.
    SeekPastCode(in, start, length);
    return imported;
}

// Expects the input to stand directly after the fixed block; contents is the byte count left once
// block B and the closing bytes are taken off. The closing bytes stay unread here and are passed
// by the caller's final seek.
void ImportBox5(CWPVarCode* code, const CWPBoxFields& box, uint16_t contents) {
    CWPState* state = WPState();
    CWPStream* in = CodeInput(code, state);
    if (in == nullptr) return;
    // The block B carries nothing imported.
    in->Skip(box.cBlockLength);

    // For a box the subfunction is its kind, and it selects the option entry used for both text
    // and geometry.
    const uint16_t kind = code->cSubfunction;
    const bool text = box.cContentType == kBoxTextContent || box.cContentType == kBoxTextContentAlt;
    CFBlackBox* bb = state->cpBlackBox;
    CFText* frameText = MayOpenFrameStream(bb)
                            ? bb->StartTextStream(CFText::kFrame, 0, BoxFrameType(box), nullptr, 0)
                            : nullptr;
    if (frameText == nullptr) {
        // No frame to fill: the contents are passed over.
        in->Skip(contents);
        return;
    }
    frameText->Send();
    CWPInitialStyle* options = state->cpBoxOptions;
    if (text)
        ReadBoxText(state, frameText, options ? options->Entry(kind) : nullptr, contents);
    else
        in->Skip(contents);

    // The geometry is set while the stream is still open, since the frame is reached through it.
    // Boxes without text content get it too and come out as empty frames.
    if (CFFrame* frame = FrameOf(frameText)) SetFrameGeometry(frame, box, options, kind);
    bb->EndTextStream();
    // The enclosing text goes on in the reader's font.
    if (text && state->cFontList && code->cpText != nullptr)
        ApplyFontState(code->cpText, &state->cFontList->cCurrentFont);
}

// Draws a line as a filled frame without text or borders: its width and height are the frame's
// size, and its shading is the fill colour.
void ImportGraphicsLine(CWPVarCode* code) {
    CWPState* state = WPState();
    const uint8_t* data = VarCodeData(code, kGraphicsLineData);
    CWPGraphicsLine line;
    if (state == nullptr || !DecodeGraphicsLine(data, code->cDataLength, &line)) return;
    CFBlackBox* bb = state->cpBlackBox;
    CFText* stream = MayOpenFrameStream(bb)
                         ? bb->StartTextStream(CFText::kFrame, 0, CFFrame::FIXED, nullptr, 0)
                         : nullptr;
    if (stream == nullptr) return;
    if (CFFrame* frame = FrameOf(stream)) {
        frame->cMargins.Set(0, 0, 0, 0);
        frame->cPageNumber = line.cPageNumber;
        frame->SetLength(HostLength(line.cHeight));
        frame->SetWidth(HostLength(line.cWidth));
        frame->cX = HostLength(line.cX);
        frame->cY = HostLength(line.cY);
        frame->cTextWrap = CFFrame::FLOWTHRU;
        frame->SetChangeOn();
        CFLine* sides[4] = {&frame->cBorder.cLeft, &frame->cBorder.cRight, &frame->cBorder.cTop,
                            &frame->cBorder.cBottom};
        for (CFLine* side : sides) side->Set(CFLine::NO_LINE, 1);
        // Shading is a percentage of black, while the colour wants brightness: 100 gives 0
        // (black), 0 gives 255 (white), and 50 gives 50 * 255 / 100 = 127, or 0x7F7F7F once copied
        // into all three channels.
        const uint32_t grey = (kMaxShading - line.cShading) * 255u / kMaxShading;
        frame->cColor.SetRGBL(grey | (grey << 8) | (grey << 16), 1);
        frame->cColor.cbTransparent = 0;
    }
    stream->Send();
    bb->EndTextStream();
}

// ---- box options ------------------------------------------------------------------------------------

void SetBoxOptions(CWPVarCode* code) {
    CWPState* state = WPState();
    const uint8_t* data = VarCodeData(code, kBoxOptionData);
    if (state == nullptr || data == nullptr) return;
    // The range check has to come before the subtraction, which would otherwise wrap to a large
    // kind for subfunctions below the first.
    if (code->cSubfunction < kBoxOptionFirst || code->cSubfunction > kBoxOptionLast) return;
    const uint16_t kind = static_cast<uint16_t>(code->cSubfunction - kBoxOptionFirst);
    CWPInitialStyle* options = state->cpBoxOptions;
    SetBoxShading(kind, data[kBoxShadingOffset], options);
    SetBoxBorder(kind, Word(data, kBoxBorderOffset), options);
    CopyBoxFont(kind, options);

    CWPBoxOption* entry = options ? options->Entry(kind) : nullptr;
    if (entry == nullptr || code->cpText == nullptr) return;
    // The paragraph style in force where the code stands; none in the
    // stream's chain leaves the entry's name.
    CFTag* tag = dynamic_cast<CFTag*>(code->cpText->ObjectExists(changekind::kParagraphStyle));
    const uint8_t* name = tag ? tag->Get() : nullptr;
    if (name == nullptr) return;
    // Longer names are cut to leave room for the terminator. An empty name is copied as well and
    // clears the entry, after which ReadBoxText sets no style.
    uint16_t n = 0;
    while (n < kBoxStyleNameChars && name[n] != 0) {
        entry->cStyleName[n] = name[n];
        ++n;
    }
    entry->cStyleName[n] = 0;
}

// Replaces the widths of line styles 1 to 6. Each record is a width word and one further byte, so
// style 1 is read at 27 to 29 and style 6 at 42 to 44; element 0 of the array is not touched.
void SetBorderWidths(CWPVarCode* code) {
    CWPState* state = WPState();
    const uint8_t* data = VarCodeData(code, kBorderWidthsData);
    if (state == nullptr || data == nullptr || state->cpBoxOptions == nullptr) return;
    CWPInitialStyle* options = state->cpBoxOptions;
    for (uint16_t i = 0; i < kBorderWidthStyles; ++i) {
        const uint16_t at = static_cast<uint16_t>(kBorderWidthsOffset + kBorderWidthRecord * i);
        options->cLineWidths[i + 1].cWidth = WPToTwips(Word(data, at));
        options->cLineWidths[i + 1].cByte = data[at + 2];
    }
}

// ---- embedded text ------------------------------------------------------------------------------------

int16_t ImportEmbeddedText(CWPVarCode* code, CFText* text) {
    CWPState* state = WPState();
    CWPStream* in = CodeInput(code, state);
    // The length check also keeps the subtraction further down from going negative.
    if (in == nullptr || !ReadVarHeader(code) || code->cDataLength < kEmbeddedTextFrame) {
        if (code != nullptr) code->ReadData();
        return 0;
    }
    CFText* target = text ? text : code->cpText;
    const uint16_t length = code->cDataLength;
    const uint32_t start = in->Tell();
    code->cbDataRead = 1;
    int16_t imported = 0;
    // These two bytes precede the text and are read only to get past them; the rest of the framing
    // is passed by the final seek.
    uint8_t fields[2];
    if (target != nullptr && in->Read(fields, sizeof fields) == sizeof fields) {
        ReadDocumentArea(target, static_cast<int32_t>(length - kEmbeddedTextFrame), nullptr);
        target->Send();
        imported = 1;
    }
    SeekPastCode(in, start, length);
    return imported;
}

// ---- cell styles ----------------------------------------------------------------------------------------

void CreateTableCellStyle(CFTable* table, int32_t top, int32_t bottom, int32_t left, int32_t right) {
    CWPState* state = WPState();
    CFBlackBox* bb = state ? state->cpBlackBox : nullptr;
    if (table == nullptr || bb == nullptr) return;
    // Numbered per document, from 0.
    const uint16_t number = state->cCellStyleCount++;

    // Must hold the resource text of up to kTableCellStyleNameChars characters, five digits and
    // the terminator.
    unsigned char name[kCellStyleNameSize];
    // Keeps the length count valid if no message is written; the name is then just the number.
    name[0] = 0;
    if (state->cpStrings != nullptr) {
        state->cpStrings->GetMessage(kTableCellStyleNameId, name, kTableCellStyleNameChars + 1);
    } else {
        CResStringMgr strings;
        strings.GetMessage(kTableCellStyleNameId, name, kTableCellStyleNameChars + 1);
    }
    size_t n = std::strlen(reinterpret_cast<const char*>(name));
    char digits[6];
    size_t count = 0;
    uint16_t v = number;
    // Digits come out lowest first and are then copied backwards: 12 is stored as '2', '1' and
    // appended as "12". The loop runs at least once, so number 0 still yields a digit.
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v = static_cast<uint16_t>(v / 10);
    } while (v != 0);
    while (count > 0) name[n++] = static_cast<unsigned char>(digits[--count]);
    name[n] = 0;

    CFLayoutTag* layout = bb->StartLayoutStyle(CFBlackBox::CELL, name, nullptr);
    if (layout == nullptr) return;
    // The cast relies on the CELL kind requested above. The margins go in as top, bottom, left,
    // right, the order of this function's parameters.
    static_cast<CFCell*>(layout)->cMargins.Set(top, bottom, left, right);
    bb->EndLayoutStyle(0);
    table->SetDefaultCellStyle(name);
}

// ---- the box dialog -------------------------------------------------------------------------------------

extern "C" BOOL BoxDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    // Returning 1 lets Windows give the focus to the dialog's first control.
    if (message == WM_INITDIALOG) return 1;
    if (message != WM_COMMAND) return 0;
    return EndOnOkOrCancel(hDlg, wParam);
}

// Exports the same procedure under an upper-case name as well. The alias attribute needs its
// target defined in this source file under its unmangled name, hence the extern "C" on both.
extern "C" __attribute__((visibility("default"), alias("BoxDlgProc"))) BOOL BOXDLGPROC(HWND hDlg, UINT message,
                                                                                     WPARAM wParam,
                                                                                     LPARAM lParam);
