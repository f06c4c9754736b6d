#include "wordperfect/doc_reader.h"

#include "blackbox/text.h"
#include "wordperfect/code_frame.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_style.h"

namespace {

// Nesting of ReadDocumentArea calls (sub-documents read inside codes): the
// one reader-wide value, counted up on entry and down on return.
int16_t gReaderDepth = 0;

struct DepthGuard {
    DepthGuard() { ++gReaderDepth; }
    ~DepthGuard() { --gReaderDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

const uint16_t kLayoutStartHere = 2;

bool IsCharacter(uint8_t b) { return CodeKind(b) == kCodeText; }

// A text byte taken as it stands (the characters below the filter's plain
// text are mapped one by one).
bool IsPlainCharacter(uint8_t b) { return IsCharacter(b) && b >= FilterCodeLayout().cFirstPlainText; }

// Text is dropped inside an undo group and while a note's number is read.
bool DropsText(const CWPState* state) {
    return state->cbUndo != 0 || state->cNoteKind == kNoteReadsNumber || state->cNoteKind == kNoteTextNumber;
}

// The code that ends a run reading a note's number (mode 2) or its body
// (mode 4).
bool EndsNoteRun(const CWPState* state, const CWPCode& code) {
    if (code.cKind != CWPCode::kVariable) return false;
    const uint8_t sub = code.cSubfunction;
    if (state->cNoteKind == kNoteReadsNumber)
        return (code.cCode == 0xD7 && (sub == 1 || sub == 3)) || (code.cCode == 0xDA && (sub == 15 || sub == 17));
    if (state->cNoteKind == kNoteReadsBody) return code.cCode == 0xDA && sub >= 14 && sub <= 17;
    return false;
}

// Forgets data read ahead, so that the code's import reads it again.
void DropData(CWPCode& code) {
    if (!code.cbCallersData) delete[] code.cpData;
    code.cpData = nullptr;
    code.cbCallersData = 0;
    code.cAvailable = 0;
    code.cbDataRead = 0;
    code.cbDataComplete = 0;
}

// What came of reading one code's frame.
enum Frame { kFrameDispatch, kFrameSkipped, kFrameEnd };

// One run of the reader: the target, the bounds and the position.
class CRun {
public:
    CRun(CWPState* state, CFText* text, int32_t length, const uint8_t* string)
        : cpState(state), cpText(text), cLength(length), cpString(string), cPos(0), cEnd(UINT32_MAX), cbEnded(false) {
        if (cpString == nullptr && length != -1) {
            const uint32_t start = state->cpStream->Tell();
            const uint32_t n = length > 0 ? static_cast<uint32_t>(length) : 0;
            cEnd = n > UINT32_MAX - start ? UINT32_MAX : start + n;
        }
    }

    void Run();

private:
    CWPStream* Input() const { return cpState->cpStream; }
    // The bytes of the code string from the position on.
    uint32_t StringLeft() const { return static_cast<uint32_t>(cLength) - cPos; }
    bool More();
    void Character(uint8_t b);
    void CharactersAfter();
    void Code(uint8_t b);
    Frame FrameFromString(CWPCode& code);
    Frame FrameFromInput(CWPCode& code, uint32_t codeStart);
    void ParagraphContent(CWPCode& code);
    int32_t Dispatch(CWPCode& code);
    // Ends the run with the input at its end (or where it is, unbounded).
    Frame EndAtRunEnd();
    // Goes on after the code byte of a code that is none (its length or
    // closing bytes do not hold).
    Frame PassCodeByte(uint32_t codeStart);

    CWPState* cpState;
    CFText* cpText;
    int32_t cLength;
    const uint8_t* cpString;
    uint32_t cPos;  // code string: the index of the next byte
    uint32_t cEnd;  // input: the position the run ends at
    bool cbEnded;   // a code ended the run (a note's number or body read)
};

bool CRun::More() {
    if (cbEnded) return false;
    if (cpString != nullptr) return cLength > 0 && cPos < static_cast<uint32_t>(cLength);
    return !Input()->IsAtEnd() && Input()->Tell() < cEnd;
}

void CRun::Run() {
    while (More()) {
        uint8_t b;
        if (cpString != nullptr) {
            b = cpString[cPos++];
            if (b == 0) return;
        } else {
            if (!Input()->ReadByte(&b)) break;
        }
        if (IsCharacter(b)) {
            Character(b);
            if (cpString == nullptr) CharactersAfter();
        } else {
            Code(b);
        }
    }
    // Parallel columns still on at the end of the input are closed here, and
    // so are those a sub-document read from the input started and did not
    // end (they cannot reach beyond it).
    if (cpString == nullptr) {
        CWPColumns* columns = ColumnsOn();
        const bool ownRun = columns != nullptr && cEnd != UINT32_MAX && columns->cpTableText == cpText;
        if (columns != nullptr && (columns->cbParallel || columns->cpTable != nullptr) &&
            (Input()->IsAtEnd() || ownRun))
            EndParallelColumns(columns, cpText);
        // So is a table a header, note or box started and did not end.
        if (cpState->cbTableActive && cpState->cTable && cpState->cTable->cpText == cpText)
            FinishTable(nullptr, cpText, cpState->cTable.Get());
    }
}

void CRun::Character(uint8_t b) {
    CWPState* state = cpState;
    if (DropsText(state)) return;
    const CWPCodeLayout& layout = FilterCodeLayout();
    if (b < layout.cFirstPlainText && layout.cpMapLowCharacter != nullptr) b = layout.cpMapLowCharacter(b);
    const uint16_t readerState = state->cReaderState;
    CWPStyle* style = state->cpCurrentStyle;
    const bool table = state->cbTableActive != 0;
    if (readerState == kReaderMainText ||
        (readerState == kReaderStyleBeginCodes && style != nullptr && style->cStyleType != kStyleTypeParagraph) ||
        readerState == kReaderStyleEndCodes || table) {
        if (readerState == kReaderMainText || table) {
            ResetParagraphFlags();
            FlushPendingPage(cpText);
        }
        if (cpText != nullptr) cpText->Add(&b, 1);
        if (readerState == kReaderStyleEndCodes && style != nullptr && style->cRemainingEndCodes > 0) {
            --style->cRemainingEndCodes;
            if (style->cRemainingEndCodes == 0 && state->cReaderState == kReaderStyleEndCodes)
                state->cReaderState = kReaderStyleBeginCodes;
        }
    } else if (readerState == kReaderStyleDefinition && style != nullptr && style->cStyleType == kStyleTypeParagraph) {
        AddBulletText(b, style);
    }
}

// The characters that follow one of the main text (or of a table) in the
// input's read-ahead window, taken in one go. Character did for the first
// what it does for each: the paragraph flags reset, the page layout and a
// page break that waited sent. When nothing waits now, it would only add
// each of the rest to the text, and so they are added.
void CRun::CharactersAfter() {
    CWPState* state = cpState;
    const uint16_t readerState = state->cReaderState;
    if (cpText == nullptr || state != WPState() || DropsText(state) || readerState == kReaderStyleEndCodes ||
        (readerState != kReaderMainText && !state->cbTableActive))
        return;
    const CWPPage* page = state->cPage.Get();
    const bool layoutWaits = page != nullptr && page->cbChanged &&
                             (cpText->cStreamType == CFText::kMainBody || cpText->cStreamType == CFText::kFrame);
    if (layoutWaits || state->cbPendingPageBreak) return;
    const uint8_t* bytes = nullptr;
    uint32_t n = Input()->Buffered(&bytes);
    if (cEnd != UINT32_MAX) {
        const uint32_t at = Input()->Tell();
        const uint32_t left = at < cEnd ? cEnd - at : 0;
        if (n > left) n = left;
    }
    uint32_t count = 0;
    while (count < n && IsPlainCharacter(bytes[count])) ++count;
    if (count == 0) return;
    cpText->Add(bytes, count);
    Input()->Consume(count);
}

Frame CRun::PassCodeByte(uint32_t codeStart) {
    return Input()->Seek(codeStart + 1) ? kFrameSkipped : kFrameEnd;
}

Frame CRun::EndAtRunEnd() {
    if (cpString == nullptr && cEnd != UINT32_MAX) Input()->Seek(cEnd);
    return kFrameEnd;
}

Frame CRun::FrameFromString(CWPCode& code) {
    const CWPFrame frame = FrameCode(cpString + cPos - 1, StringLeft() + 1);
    // A code cut short by the end of the string ends the run; one that is
    // no code (its length or closing bytes do not hold) is passed by its
    // code byte.
    if (!frame.cbWhole) return kFrameEnd;
    if (!frame.cbClosed) return kFrameSkipped;
    code.SetCallersData(cpString + cPos, StringLeft());
    if (code.cKind == CWPCode::kVariable) {
        CWPVarCode& var = static_cast<CWPVarCode&>(code);
        if (!ReadVarHeader(&var)) return kFrameEnd;
        if (ReadsSubDocument(&var)) {
            cPos += frame.cTotal - 1;
            return kFrameSkipped;
        }
    }
    if (!code.ReadData()) return kFrameEnd;
    return kFrameDispatch;
}

Frame CRun::FrameFromInput(CWPCode& code, uint32_t codeStart) {
    CWPStream* input = Input();
    if (code.cKind == CWPCode::kFixed) {
        SetFixedCodeLength(&code);
        if (static_cast<uint64_t>(input->Tell()) + code.cDataLength > cEnd) return EndAtRunEnd();
        if (code.ReadData()) return ClosingMatches(code) ? kFrameDispatch : PassCodeByte(codeStart);
        if (input->IsAtEnd()) return kFrameEnd;
        // The buffer could not be had: the code is passed by its length.
        return input->Seek(codeStart + 1 + code.cDataLength) ? kFrameSkipped : kFrameEnd;
    }
    if (code.cKind != CWPCode::kVariable) {
        code.ReadData();
        return kFrameDispatch;
    }
    CWPVarCode& var = static_cast<CWPVarCode&>(code);
    if (!ReadVarHeader(&var)) {
        if (!var.cbHeaderRead) return kFrameEnd;
        // A length below the head and closing bytes is no code.
        return PassCodeByte(codeStart);
    }
    const uint32_t dataStart = input->Tell();
    if (dataStart > cEnd || static_cast<uint64_t>(dataStart) + var.cDataLength > cEnd) return EndAtRunEnd();
    if (!var.ReadData()) {
        if (input->IsAtEnd()) return kFrameEnd;
        return input->Seek(dataStart + var.cDataLength) ? kFrameSkipped : kFrameEnd;
    }
    if (!ClosingMatches(var)) return PassCodeByte(codeStart);
    if (ReadsSubDocument(&var)) {
        // The data is there; its import reads it from the input itself.
        DropData(var);
        if (!input->Seek(dataStart)) return kFrameEnd;
    }
    return kFrameDispatch;
}

void CRun::ParagraphContent(CWPCode& code) {
    CWPState* state = cpState;
    const bool table = state->cbTableActive != 0;
    if (!IsParagraphCode(&code, state->cbLookAheadArmed ? 0 : 2)) return;
    if (state->cReaderState != kReaderMainText && !table) return;
    ResetParagraphFlags();
    CWPPage* page = state->cPage.Get();
    if (page != nullptr && page->cbChanged && IsParagraphCode(&code, 1))
        SendPageLayout(cpText, kLayoutStartHere, page);
    if (state->cbPendingPageBreak) ImportPendingPageBreak(cpText);
}

int32_t CRun::Dispatch(CWPCode& code) {
    const int32_t remaining = cLength - static_cast<int32_t>(cPos);
    switch (cpState->cReaderState) {
    case kReaderMainText:
        return code.Import(remaining, cPos, 1);
    case kReaderStyleDefinition:
    case kReaderInitialCodes:
        return code.ImportInStyleDefinition(remaining, cPos);
    case kReaderStyleBeginCodes:
    case kReaderStyleEndCodes:
        return code.ImportInStyleCodes(remaining, cPos);
    case kReaderTableCells:
        if (code.cCode == 0xDD) return code.Import(remaining, cPos, 1);
        break;
    default:
        break;
    }
    code.ReadData();
    return 0;
}

void CRun::Code(uint8_t b) {
    CWPReadCode read(b);
    CWPCode& code = read.Code();
    code.cpText = cpText;

    const uint32_t codeStart = cpString ? 0 : Input()->Tell() - 1;
    const uint32_t stringStart = cPos;
    const Frame frame = cpString ? FrameFromString(code) : FrameFromInput(code, codeStart);
    if (frame == kFrameEnd) {
        if (cpString) cPos = static_cast<uint32_t>(cLength);
        return;
    }
    if (frame == kFrameSkipped) return;

    // Inside an undo group a code is only read, but the one that ends it.
    int32_t result = 0;
    if (cpState->cbUndo != 0 && code.cCode != kUndoCode) {
        code.ReadData();
    } else {
        ParagraphContent(code);
        result = Dispatch(code);
        if (result < 0) result = 0;
    }
    if (EndsNoteRun(cpState, code)) cbEnded = true;

    if (cpString != nullptr) {
        uint32_t own = 0;
        if (code.cKind == CWPCode::kVariable)
            own = static_cast<uint32_t>(code.cDataLength) + 3;
        else if (code.cKind == CWPCode::kFixed)
            own = code.cDataLength;
        const uint32_t left = static_cast<uint32_t>(cLength) - stringStart;
        const uint64_t advance = static_cast<uint64_t>(own) + static_cast<uint32_t>(result);
        cPos = advance >= left ? static_cast<uint32_t>(cLength) : stringStart + static_cast<uint32_t>(advance);
        return;
    }
    // Whatever the import read, the input goes on no earlier than the
    // code's end.
    uint64_t codeEnd = static_cast<uint64_t>(codeStart) + 1;
    if (code.cKind == CWPCode::kVariable)
        codeEnd += 3u + code.cDataLength;
    else if (code.cKind == CWPCode::kFixed)
        codeEnd += code.cDataLength;
    if (codeEnd > UINT32_MAX) codeEnd = UINT32_MAX;
    if (Input()->Tell() < codeEnd && !Input()->IsAtEnd()) Input()->Seek(static_cast<uint32_t>(codeEnd));
}

}  // namespace

void ReadDocumentArea(CFText* text, int32_t length, const uint8_t* codeString) {
    CWPState* state = WPState();
    if (state == nullptr) return;
    if (codeString == nullptr && state->cpStream == nullptr) return;
    if (codeString != nullptr && length <= 0) return;
    DepthGuard depth;
    if (gReaderDepth > kMaxReaderDepth) return;
    CRun run(state, text, length, codeString);
    run.Run();
}

void ReadSubDocument(CFText* text, int32_t length, const uint8_t* codeString) {
    CWPState* state = WPState();
    if (state == nullptr) return;
    const uint16_t undo = state->cbUndo;
    state->cbUndo = 0;
    ReadDocumentArea(text, length, codeString);
    state->cbUndo = undo;
}

void ResetParagraphFlags() {
    CWPState* state = WPState();
    if (state == nullptr) return;
    state->cbLookAheadArmed = 1;
    state->cbParagraphStart = 0;
    state->cbPageBreakMet = 0;
}

void FlushPendingPage(CFText* text) {
    CWPState* state = WPState();
    if (state == nullptr) return;
    SendPageLayout(text, kLayoutStartHere, state->cPage.Get());
    if (state->cbPendingPageBreak) ImportPendingPageBreak(text);
}

void ImportPendingPageBreak(CFText* text) {
    CWPState* state = WPState();
    if (state != nullptr) state->cbPendingPageBreak = 0;
    // With text columns on, the break is theirs.
    if (text == nullptr || ColumnsOn() != nullptr) return;
    const uint8_t pageBreak = PAGE_BREAK;
    text->Add(&pageBreak, 1);
    BeginParagraph(text);
}

void BeginParagraph(CFText* text) {
    if (text == nullptr) return;
    text->Send();
    CFChangeNode* indent = text->cChangeChain.GetNode(changekind::kIndent);
    if (indent != nullptr) indent->SetRevertToStyle(1);
    const uint8_t paraBegin = PARA_BEGIN;
    text->Add(&paraBegin, 1);
    CWPState* state = WPState();
    if (state != nullptr && state->cbPendingAlignmentRevert) {
        CFChangeNode* alignment = text->GetObject(changekind::kAlignment, nullptr);
        if (alignment != nullptr) alignment->SetRevertToStyle(1);
        state->cbPendingAlignmentRevert = 0;
    }
}

void ReadInitialCodes(CWPState* state, CFText* text) {
    if (state == nullptr || state->cpStream == nullptr) return;
    const uint32_t length = FindPacket(state->cpStream, 3);
    if (length == 0) return;
    ReadDocumentArea(text, length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length), nullptr);
}
