// The export's fields outside the running text of the main body: the
// document start and each format unit, and the walk of a secondary host
// stream (footnote, header, footer, cell) up to its end token.
#include <new>

#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/page_layout.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/export.h"
#include "dca/field_writers.h"
#include "dca/line_buffer.h"
#include "dca/master.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"

namespace {

constexpr uint16_t kFootnoteFlag = 0x02;
constexpr uint16_t kNoLimit = 49;
// Notes hold notes to this depth (the main text's notes are level 1).
constexpr uint16_t kMaxNoteLevel = 8;

bool IsRFT() { return gpVersion != nullptr && gpVersion->IsRFT(); }

}  // namespace

bool StartsParagraphAttributes(uint8_t token) {
    return token == TEXT || token == TAB || token == PARA_END || token == LINE_BREAK || token == PAGE_BREAK ||
           token == PAGE_NUMBER;
}

int16_t ExportTextToken(CFText* stream, uint8_t token, bool inTable) {
    switch (token) {
    case PARA_END:
        return ExportParaEnd();
    case TAB:
        if (inTable) return 0;
        return gpLineBuffer->ComposeChar(0x05, CDCALineBuffer::kModeChar) == 0 ? 0 : 6;
    case NO_BREAK_SPACE:
        return gpLineBuffer->ComposeChar(0x41, CDCALineBuffer::kModeChar) == 0 ? 0 : 6;
    case LINE_BREAK:
        return ExportLineBreak();
    case TEXT:
        ExportPendingFontChange(stream);
        return ExportTextRun(stream) == 0 ? 0 : 16;
    case UNICODE_CHAR:
        return ExportSpecialChar(stream);
    case PAGE_NUMBER:
        WritePageNumber();
        return 0;
    case POWER_FIELD:
        return ExportPowerField(stream);
    default:
        return 0;
    }
}

bool SameLayout(const CFPageLayout& a, const CFPageLayout& b) {
    const CFPage& p = a.cRightFacingPage;
    const CFPage& q = b.cRightFacingPage;
    return a.cPaperSize == b.cPaperSize && a.cOrientation == b.cOrientation && a.cAllPages == b.cAllPages &&
           a.cMirrorImage == b.cMirrorImage && a.cHeaderStartSecond == b.cHeaderStartSecond &&
           a.cFooterStartSecond == b.cFooterStartSecond && p.cMargins.cTop == q.cMargins.cTop &&
           p.cMargins.cBottom == q.cMargins.cBottom && p.cTabSet == q.cTabSet;
}

int16_t CreateFormatUnit(CDCAMasterFormat** out, uint16_t kind) {
    *out = new (std::nothrow) CDCAMasterFormat(kind);
    if (*out == nullptr) return 1;
    const int16_t named = (*out)->NamedInit(kind);
    if (named != 0) return named;
    (*out)->cPara.cFont.cCGCSGID.Set(337, 256);
    return 0;
}

int16_t ExportDocumentStart(CDCAMasterFormat* master) {
    CFPageLayout* layout = gpBlackBox->GetCurrentLayout(0);
    if (layout == nullptr) return 16;
    gpExportLayout = layout;
    master->FillFromHost(*layout);
    if (master->cKind == CDCAMasterFormat::kPMF) {
        CDCAState* s = gpDCAState;
        if (gpBlackBox->StartFootnoteRetrieve() != 0) s->cE205.cFlags |= kFootnoteFlag;
        const int16_t result = WriteE205(gpInStream, IsRFT(), s->cE205);
        if (result != 0) return result;
        if (IsRFT()) {
            const int16_t comment = WriteDocumentComment(nullptr);
            if (comment != 0) return comment;
        }
        if (WriteMonthNames() != 0) return 6;
    }
    if (layout->cHeaderStartSecond != 0) master->cHeading.cStartSecond = 1;
    const int16_t written = master->Write();
    if (written != 0) return written;
    if (IsRFT() && master->cKind == CDCAMasterFormat::kPMF) {
        const int16_t texts = ExportHeadersFooters(master);
        if (texts == 1 || texts == 6) return texts;
    }
    if (!IsRFT() && master->cKind == CDCAMasterFormat::kPMF) {
        // The alternate master format keeps its defaults.
        if (CreateFormatUnit(&gpAMF, CDCAMasterFormat::kAlternate) != 0) return 1;
        const int16_t alternate = gpAMF->Write();
        if (alternate != 0) return alternate;
        delete gpAMF;
        gpAMF = nullptr;
    }
    return 0;
}

namespace {

struct MarginRow {
    uint16_t kind;
    uint16_t twoTexts;
    uint16_t placement;
    uint16_t margin;
};

// One heading or footing: its parameters, its text introducer and its text.
int16_t ExportMarginText(CDCAMasterFormat* master, const MarginRow& row) {
    ResetParaToMaster();
    CDCAMarginText& record = row.kind <= 3 ? master->cHeading : master->cFooting;
    int16_t result = record.Write();
    if (result != 0) return result;
    record.cMargin = row.margin;
    record.cTwoTexts = row.twoTexts;
    record.cPlacement = (row.placement == 1 || row.placement == 2) ? row.placement : 0;
    result = record.WriteTextIntroducer();
    if (result != 0) return result;
    if (!IsRFT()) gpInStream->SetFieldLimit(record.TextFieldCode());
    // A margin text is no part of the body's pages.
    CDCAState* s = gpDCAState;
    const int16_t mode = s->cNumberingMode;
    s->cNumberingMode = 0;
    result = ExportSubStream(s->GetText(), END_HEADFOOT);
    s->cNumberingMode = mode;
    return result;
}

}  // namespace

int16_t ExportHeadersFooters(CDCAMasterFormat* master) {
    CFPageLayout* layout = gpBlackBox ? gpBlackBox->GetCurrentLayout(0) : nullptr;
    if (layout == nullptr) return 16;
    gpExportLayout = layout;
    static const MarginRow kAllPages[] = {{1, 0, 0, 1}, {4, 0, 0, 4}};
    static const MarginRow kTwoTexts[] = {{2, 1, 1, 1}, {3, 1, 2, 1}, {5, 1, 1, 4}, {6, 1, 2, 4}};
    const MarginRow* rows = layout->cAllPages ? kAllPages : kTwoTexts;
    const size_t count = layout->cAllPages ? 2 : 4;
    CDCAState* s = gpDCAState;
    for (size_t i = 0; i < count; ++i) {
        CDCAHeaderFooterExportContainer* container =
            new (std::nothrow) CDCAHeaderFooterExportContainer(layout, rows[i].kind);
        if (container == nullptr) return 1;
        // A layout without this heading or footing goes on with the next.
        if (container->OpenStream() != 0) {
            delete container;
            continue;
        }
        if (s->SetCurrentContainer(container, 0) != 0) return 1;
        const int16_t result = ExportMarginText(master, rows[i]);
        // The container goes whether or not its text was written.
        s->PopContainer();
        if (result != 0) return result;
    }
    return 0;
}

int16_t ExportSubStream(CFText* stream, uint8_t endToken) {
    if (stream == nullptr) return 15;
    CDCAState* s = gpDCAState;
    CFBlackBox* blackBox = gpBlackBox;
    bool written = false;
    // A last line without its paragraph end still needs its line end.
    bool lineOpen = false;
    // In a table cell the end of column ends the last paragraph: a
    // paragraph end is written only when more of the cell follows.
    bool paraEndHeld = false;
    bool inTable = false;
    for (CFText* at = stream; at->cFribType != endToken;) {
        const token_type token = at->cFribType;
        const int16_t text = token == TEXT ? 1 : 0;
        CDCAContainer* container = s->CurrentContainer();
        if (container != nullptr) container->SetStream(blackBox->GetText(text, text, 1));
        inTable = container != nullptr && container->GetKind() == containerkind::kTable;
        if (!inTable && !s->ParagraphStarted() && StartsParagraphAttributes(token)) {
            s->SetParagraphFlags(1);
            ExportAttributes(s->GetText(), token);
            s->SetParagraphFlags(0);
        }
        if (token != INVALID_TYPE) {
            written = true;
            lineOpen = token != PARA_END;
        }
        int16_t result = 0;
        if (inTable && token == PARA_END) {
            paraEndHeld = true;
        } else {
            if (paraEndHeld && token != INVALID_TYPE && token != TAB) {
                paraEndHeld = false;
                result = ExportParaEnd();
            }
            if (result == 0 && token == START_FOOTNOTE) {
                // A note's text refers to the notes inside it; deeper ones
                // than a reader takes are left out.
                if (endToken == END_FOOTNOTE && s->cNoteLevel < kMaxNoteLevel) result = ExportFootnoteReference();
            } else if (result == 0) {
                result = ExportTextToken(s->GetText(), token, inTable);
            }
        }
        if (result != 0) return result;
        at = blackBox->FetchNextObject();
        // The stream ends before its end token.
        if (at == nullptr || at->cFribType == END_OF_STREAM) return 16;
    }
    if (!IsRFT()) {
        gpInStream->SetFieldLimit(kNoLimit);
        gpLineBuffer->EndCut();
    }
    if (written) CloseAppearanceControls();
    if (lineOpen && !inTable && gpLineBuffer->ComposeChar(0x15, CDCALineBuffer::kModeControl) != 0) return 6;
    return 0;
}
