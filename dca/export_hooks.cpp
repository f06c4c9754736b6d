// The export hooks' work and the walk of the host's main text stream: the
// document start, every object of the main text, the footnotes and the
// document end, in that order.
#include <new>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/filter_info.h"
#include "blackbox/footnote.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "blackbox/wire/callbacks.h"
#include "dca/containers.h"
#include "dca/export.h"
#include "dca/field_writers.h"
#include "dca/font_map.h"
#include "dca/line_buffer.h"
#include "dca/master.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/units.h"

// Set as the last step of StartDocument, so a start that failed halfway is not taken for a running
// export. DCAParseExport reads it to choose between starting the document and going on with the
// main text.
int16_t gbExportStarted = 0;
// Set after a page break or a new format unit, which end the paragraph themselves. The next
// PARA_END then writes nothing and clears it.
int16_t gbSkipParaEnd = 0;
// The export's own copy of a host layout; gpExportLayout points here while the document start is
// written, before the main text stream is opened.
CFPageLayout gLayoutCopy;

namespace {

constexpr uint16_t kRFTFilter = 130;
constexpr uint16_t kDWFilter = 131;

bool IsRFT() { return gpVersion != nullptr && gpVersion->IsRFT(); }

int16_t OpenExport(CFBlackBox* blackBox) {
    CFilterInformation* info = blackBox ? blackBox->GetFiltInfo() : nullptr;
    if (info == nullptr) return 10;
    if (StartConversion(info, 1) != 0) return 1;
    gpVersion = new (std::nothrow) CDCAVersion();
    if (gpVersion == nullptr) return 10;
    // The filter number picks the dialect: 130 gives version 11 and 131 gives version 7. Any other
    // number ends the check with 10, and DCACheckExport releases what was made so far.
    switch (info->GetFilterNumber()) {
    case kRFTFilter: gpVersion->cVersion = 11; break;
    case kDWFilter: gpVersion->cVersion = 7; break;
    default: return 10;
    }
    if (gpStreamMngr == nullptr) {
        gpStreamMngr = new (std::nothrow) CStreamMngr(gpStreamCallbacks);
        if (gpStreamMngr == nullptr) return 1;
    }
    if (gpStreamMngr->HasError()) return 10;
    gpStreamMngr->SetOpenMode(0x9001);
    return gpStreamMngr->GetStream()->Open(0x9001) == 0 ? 0 : 3;
}

// The numbering mode of the object about to be written.
void SetNumberingMode(token_type token) {
    switch (token) {
    case START_TABLE: gpDCAState->cNumberingMode = 26; break;
    case START_TEXT_FRAME: gpDCAState->cNumberingMode = 22; break;
    // A footnote reference stands within the running text, so it keeps the mode of the object
    // before it.
    case START_FOOTNOTE: break;
    default: gpDCAState->cNumberingMode = 1; break;
    }
}

int16_t Compose(uint8_t ch, uint8_t mode) { return gpLineBuffer->ComposeChar(ch, mode); }

int16_t ExportPageBreak() {
    // The 0x3A in front marks a page end the document asks for; EndExport writes 0x0C without it
    // before each note.
    if (Compose(0x3A, CDCALineBuffer::kModeControl) != 0 || Compose(0x0C, CDCALineBuffer::kModeControl) != 0)
        return 6;
    // The break also ends the paragraph, so the state is reset as at a paragraph end and the
    // host's own PARA_END is skipped.
    gpDCAState->ResetForParagraph();
    gbSkipParaEnd = 1;
    return 0;
}

// A same-page layout: its margins and tabs hold from the next paragraph.
int16_t ExportInPageLayout() {
    CFPageLayout* layout = gpBlackBox->GetCurrentLayout(0);
    if (layout == nullptr) return 16;
    CDCAState* s = gpDCAState;
    // Makes the next ExportAttributes write a format change even if indent, spacing and tabs are
    // all unchanged.
    s->cbInPageMargins = 1;
    s->SetParaSource(PARA);
    const CFPage& page = layout->cRightFacingPage;
    s->cCurParaFmt.cLeftMargin = static_cast<uint16_t>(HostToTwips(page.cMargins.cLeft));
    // The right margin is a position counted from the left edge of the page: a width of 12240
    // twips with a margin of 1440 gives 10800.
    s->cCurParaFmt.cRightMargin =
        static_cast<uint16_t>(HostToTwips(page.cWidth) - HostToTwips(page.cMargins.cRight));
    CDCATabSet& tabs = (s->cParaSource == MASTER && cpCurFmt) ? cpCurFmt->cTabs : s->cTabSet;
    tabs.FromHost(page.cTabSet);
    return 0;
}

int16_t ExportPageLayout() {
    CFPageLayout* layout = gpBlackBox->GetCurrentLayout(0);
    // A layout that starts on this page must not end the page; any other one ends it and opens a
    // new format unit.
    if (layout != nullptr && layout->cStart == CFPageLayout::LAYSTART_THISPAGE) {
        const int16_t result = ExportInPageLayout();
        gpDCAState->cbLayoutChangePending = 1;
        return result;
    }
    if (Compose(0x3A, CDCALineBuffer::kModeControl) != 0) return 6;
    if (Compose(0x0C, CDCALineBuffer::kModeControl) != 0) return 6;
    return StartFormatUnitPage();
}

int16_t ExportToken(CFText* stream, token_type token) {
    switch (token) {
    case PARA_END: {
        int16_t result = 0;
        // The flag is good for one paragraph end only: it is cleared below whether or not the end
        // was written.
        if (!gbSkipParaEnd) result = ExportParaEnd();
        gbSkipParaEnd = 0;
        return result;
    }
    case PAGE_BREAK:
        return ExportPageBreak();
    case PAGE_LAYOUT:
        return ExportPageLayout();
    case START_TABLE:
        return ExportTabbedTable();
    case START_TEXT_FRAME:
        return ExportFrames();
    case START_PARALLEL_COLUMNS:
        return ExportTable();
    case START_FOOTNOTE:
        return ExportFootnoteReference();
    default:
        return ExportTextToken(stream, token, false);
    }
}

// Every object of the main text stream, then the document end.
int16_t ExportMainText(CFText* main) {
    CFBlackBox* blackBox = gpBlackBox;
    CDCAState* s = gpDCAState;
    for (CFText* stream = main; stream != nullptr && stream->cFribType != END_OF_STREAM;) {
        const token_type token = stream->cFribType;
        const int16_t text = token == TEXT ? 1 : 0;
        // Text is fetched with other arguments than the remaining objects, and the container is
        // given the result before anything is written, because the functions below read the stream
        // through the state.
        if (CDCAContainer* container = s->CurrentContainer()) container->SetStream(blackBox->GetText(text, text, 1));
        SetNumberingMode(token);
        // The attributes go out once, ahead of the paragraph's first object that calls for them.
        // They wait while a paragraph end is still to be skipped, since that end belongs to the
        // text before the break.
        if (!s->ParagraphStarted() && !gbSkipParaEnd && StartsParagraphAttributes(token)) {
            s->SetParagraphFlags(1);
            ExportAttributes(s->GetText(), token);
            s->SetParagraphFlags(0);
        }
        // Whatever code the object failed with, the caller sees 10.
        if (ExportToken(s->GetText(), token) != 0) return 10;
        stream = blackBox->FetchNextObject();
        // The stream has to finish with END_OF_STREAM; running out of objects before that is an
        // error, and the document end is not written.
        if (stream == nullptr) return 16;
    }
    const int16_t result = EndExport();
    // A finished export is reported as 3, so 0 is not a result of this function.
    return result != 0 ? result : 3;
}

int16_t StartDocument(CFBlackBox* blackBox) {
    CDCAState* s = gpDCAState;
    gpBlackBox = blackBox;
    CheckPrinterSections();
    if (CreateFormatUnit(&gpPMF, CDCAMasterFormat::kPMF) != 0) return 1;
    // The format pointers are set before the master is made the source, because code working with
    // the MASTER source reads cpCurFmt.
    gpCurMaster = cpCurFmt = gpPMF;
    s->SetParaSource(MASTER);
    if (gpStreamMngr->Init(gpVersion->cVersion) != 0) return 10;
    SelectInputStream();
    if (gpLineBuffer == nullptr) {
        gpLineBuffer = new (std::nothrow) CDCALineBuffer(1024);
        if (gpLineBuffer == nullptr || !gpLineBuffer->IsUsable()) return 10;
    }
    // The buffer may be left from earlier use, so it is emptied and pointed at the current stream
    // before anything is composed.
    gpLineBuffer->Clear();
    gpLineBuffer->SetOutput(gpInStream);
    if (CFPageLayout* layout = blackBox->GetCurrentLayout(0)) gLayoutCopy = *layout;
    gpExportLayout = &gLayoutCopy;
    if (ExportDocumentStart(gpPMF) != 0) return 10;
    CFText* main = blackBox->StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
    if (main == nullptr) return 1;
    // With the main text open, the host's current layout replaces the copy, and the body container
    // is made over it.
    gpExportLayout = blackBox->GetCurrentLayout(0);
    if (gpExportLayout == nullptr) return 16;
    CDCABodyContainer* body = new (std::nothrow) CDCABodyContainer(gpExportLayout, main, containerkind::kBody);
    if (body == nullptr || s->SetCurrentContainer(body, 1) != 0) return 1;
    const int16_t number = WriteNumberField(gpInStream, IsRFT(), s->cRecordNumber, true);
    if (number != 0) return number;
    // Only the dialect other than RFT has this reference, and it stands between the number field
    // and the text unit's introducer.
    if (!IsRFT() && WriteFormatUnitReference(gpInStream) != 0) return 10;
    const int16_t introducer = WriteTextUnitIntroducer(gpInStream);
    if (introducer != 0) return introducer;
    gbExportStarted = 1;
    // The first paragraph has nothing before it to differ from, so all its properties count as
    // due.
    s->cbFormatChangePending = 1;
    return 0;
}

}  // namespace

int16_t DCACheckExport(CFBlackBox* blackBox) {
    // Every conversion starts from nothing.
    if (gpDCAState != nullptr) ReleaseConversion();
    gbExportStarted = 0;
    gbSkipParaEnd = 0;
    {
        CFPageLayout fresh;
        gLayoutCopy = fresh;
    }
    const int16_t result = OpenExport(blackBox);
    // A failed check leaves no half-made conversion behind for DCAParseExport to find.
    if (result != 0) ReleaseConversion();
    return result;
}

int16_t DCAParseExport(CFBlackBox* blackBox) {
    // DCACheckExport must have succeeded first, since it sets up the state and the stream manager.
    if (gpDCAState == nullptr || gpStreamMngr == nullptr || blackBox == nullptr) return 16;
    if (!gbExportStarted) {
        const int16_t result = StartDocument(blackBox);
        if (result != 0) return result;
        // StartDocument has already opened the main text, so its current stream is taken; a later
        // call has to open it again below.
        return ExportMainText(blackBox->GetTextStream());
    }
    CFText* main = blackBox->StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
    if (main == nullptr) return 1;
    return ExportMainText(main);
}

void DCACloseExport() {
    if (gpDCAState != nullptr) ReleaseConversion();
}

int16_t ExportFootnoteReference() {
    // The note's text follows the main text: its stream is only opened for
    // the host's number of the note and the name its text is found by.
    uint32_t number = 1;
    std::string name;
    if (CFText* note = gpBlackBox->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0)) {
        if (const CFFOOTNOTE* layout = dynamic_cast<const CFFOOTNOTE*>(note->cpLocalLayout))
            number = layout->GetNoteNumber();
        // Copied into a string while the note's stream is still open. A note without a name gives
        // an empty one, and the number stays 1 if the layout is not a footnote's.
        if (note->cpContentName != nullptr) name = reinterpret_cast<const char*>(note->cpContentName);
        gpBlackBox->EndTextStreamExport(1);
    }
    const int16_t result = WriteFootnoteReference(number, gpDCAState->cNoteCount + 1);
    if (result != 0) return result;
    // Counted only once the reference is written: the first note is written with 0 + 1 = 1, and a
    // failure leaves the count alone.
    ++gpDCAState->cNoteCount;
    // An empty name is added too, so that the list keeps one entry per reference in the order
    // EndExport relies on.
    gpDCAState->cNoteNames.push_back(name);
    return 0;
}

int16_t ExportParaEnd() {
    // Pending font changes go in front of the 0x06, so that they still belong to the paragraph
    // being ended.
    ExportFontChange(gpDCAState->GetText());
    if (Compose(0x06, CDCALineBuffer::kModeControl) != 0) return 6;
    gpDCAState->ResetForParagraph();
    return 0;
}

int16_t ExportLineBreak() {
    ExportFontChange(gpDCAState->GetText());
    // Unlike a paragraph end this does not reset the state, so the attributes are not written
    // again for the next line.
    return Compose(0x15, CDCALineBuffer::kModeControl) == 0 ? 0 : 6;
}

int16_t StartFormatUnitPage() {
    CDCAState* s = gpDCAState;
    if (CFPageLayout* layout = gpBlackBox->GetCurrentLayout(0)) gLayoutCopy = *layout;
    // Made at the first layout change and reused for later ones; ExportDocumentStart is run on it
    // each time.
    if (gpFormatUnit == nullptr && CreateFormatUnit(&gpFormatUnit, CDCAMasterFormat::kFormatUnit) != 0) return 1;
    cpCurFmt = gpFormatUnit;
    const int16_t start = ExportDocumentStart(gpFormatUnit);
    if (start != 0) return start;
    // The text after the format unit needs its own text unit in both
    // dialects (DW text would otherwise run on inside the format unit).
    if (!IsRFT() && WriteFormatUnitReference(gpInStream) != 0) return 1;
    const int16_t introducer = WriteTextUnitIntroducer(gpInStream);
    if (introducer != 0) return introducer;
    s->SetParaSource(PARA);
    // The state's own format is filled from the new unit and the master then put back in force, so
    // no margins or tabs of the previous unit remain in the state's copy.
    s->cCurParaFmt = gpFormatUnit->cPara;
    gpFormatUnit->cTabs.Copy(&s->cTabSet);
    s->SetParaSource(MASTER);
    s->cNumberingMode = 1;
    // A new unit brings new defaults, so the next paragraph must compare all its properties again.
    s->cbFormatChangePending = 1;
    s->cLineFlags = static_cast<uint16_t>(s->cLineFlags & ~lineflag::kLineStart);
    s->ResetForParagraph();
    gbSkipParaEnd = 1;
    return 0;
}

int16_t ResetParaToMaster() {
    CDCAState* s = gpDCAState;
    // Run before each note's text, so that the note starts from the master's margins and tabs and
    // not from those of the text written before it.
    s->ResetForParagraph();
    s->SetParaSource(PARA);
    if (cpCurFmt != nullptr) {
        s->cCurParaFmt = cpCurFmt->cPara;
        cpCurFmt->cTabs.Copy(&s->cTabSet);
    }
    s->SetParaSource(MASTER);
    return 0;
}

int16_t EndExport() {
    CDCAState* s = gpDCAState;
    CFBlackBox* blackBox = gpBlackBox;
    if (gpInStream == nullptr) return 16;
    // Ends the main text stream, which must happen before the notes' own streams are opened below.
    blackBox->EndTextStreamExport(1);
    s->cLineFlags |= lineflag::kDirect2;
    CloseAppearanceControls();
    // The texts of the notes the main text refers to, then of the notes
    // those refer to, level by level: each level in the order of its
    // references, which is the host's order of the notes.
    for (s->cNoteLevel = 1; !s->cNoteNames.empty() && blackBox->StartFootnoteRetrieve() != 0; ++s->cNoteLevel) {
        s->cNumberingMode = 17;
        std::vector<std::string> level;
        // Leaves cNoteNames empty, so that references met while writing this level collect there
        // for the next. If the text refers to A and B, and A to C, the first pass writes A and B
        // and the second writes C.
        level.swap(s->cNoteNames);
        size_t next = 0;
        for (CFText* note = blackBox->GetNextFootnote(); note != nullptr; note = blackBox->GetNextFootnote()) {
            if (note->cFribType != START_FOOTNOTE) continue;
            CFText* text = blackBox->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0);
            if (text == nullptr) return 16;
            const char* name = reinterpret_cast<const char*>(text->cpContentName);
            int16_t result = 0;
            // The names are matched strictly in order: a note that is not the next one expected is
            // passed over and `next` stays. A missing name compares as empty, just as
            // ExportFootnoteReference stored it.
            if (next < level.size() && level[next] == (name ? name : "")) {
                ++next;
                result = Compose(0x0C, CDCALineBuffer::kModeControl) == 0 ? 0 : 6;
                if (result == 0) {
                    ResetParaToMaster();
                    result = ExportSubStream(text, END_FOOTNOTE);
                }
            }
            // Ended before the result is looked at, so a failing note does not leave its stream
            // open.
            blackBox->EndTextStreamExport(1);
            if (result != 0) return result;
        }
    }
    // The buffer is synced here because the end prefix goes straight to gpInStream and would
    // otherwise overtake text still held in the buffer.
    if (Compose(0x0C, CDCALineBuffer::kModeLastPage) != 0 || gpLineBuffer->Sync() != 0) return 6;
    s->cNumberingMode = 1;
    s->cRecordNumber = 0;
    const bool rft = IsRFT();
    if (WriteEndPrefix(gpInStream, rft) != 0) return 16;
    if (!rft && WriteFormatUnitReference(gpInStream) != 0) return 16;
    const int16_t introducer = WriteTextUnitIntroducer(gpInStream);
    if (introducer != 0) return introducer;
    // Set again before the closing 0x0C, which is composed after the introducer of the final text
    // unit.
    s->cLineFlags |= lineflag::kDirect2;
    if (Compose(0x0C, CDCALineBuffer::kModeLastPage) != 0) return 6;
    if (gpInStream->Sync() != 0) return 16;
    if (!rft && gpInStream->Finish() != 0) return 6;
    STREAMCALLBACKS* table = gpStreamCallbacks ? gpStreamCallbacks->cpTable : nullptr;
    // The host's stream is flushed after gpInStream has been synced and, outside RFT, finished;
    // closing it comes last.
    if (table == nullptr || table->FlushStream(table->StreamObj) != 0) return 6;
    return gpStreamMngr->CloseHost() == 0 ? 0 : 16;
}
