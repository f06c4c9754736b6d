// The export walk over a host text stream and its small writers.
#include "wordperfect/wp_writer.h"

#include <cstdlib>

#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/font.h"
#include "blackbox/tab.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "filtlib/char_set.h"
#include "filtlib/double_list.h"
#include "wordperfect/box_names.h"
#include "wordperfect/code_frame.h"
#include "wordperfect/wp_charsets.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_units.h"

namespace {

enum : uint8_t {
    kCommentGroup = 0xD9,
    kCommentSubfunction = 0x02,
    kCharacterSet1 = 1,
    kNoEquivalent = '_',
};

// The comment code's fixed part after the length word: the word 5, the byte 5.
constexpr uint16_t kCommentWord = 5;
constexpr uint8_t kCommentByte = 5;
// Offset of the first length word from the start of a variable code.
constexpr uint32_t kLengthWordOffset = 2;

// Plain characters are gathered into runs of at most this many bytes.
constexpr uint16_t kRunSize = 256;

bool ExportMode() {
    CWPState* state = WPState();
    return state != nullptr && state->cMode == CWPState::kModeExport;
}

// The bytes WriteCode puts out for a code.
uint32_t CodeBytes(const CWPCode* code) {
    switch (code->cKind) {
    case CWPCode::kFixed:
        return code->cDataLength > 0 ? static_cast<uint32_t>(code->cDataLength) + 1u : 2u;
    case CWPCode::kVariable: {
        const uint32_t frame = kVarHeadBytes + VarClosingBytes();
        const uint32_t total = VarCodeTotal(code->cDataLength);
        return total >= frame ? total : frame;
    }
    default:
        return 1u;
    }
}

void WriteLittleEndian(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Plain bytes gathered before they go to the body stream.
class CharacterRun {
public:
    explicit CharacterRun(CWPWriter* writer) : cpWriter(writer), cCount(0) {}
    ~CharacterRun() { Flush(); }
    CharacterRun(const CharacterRun&) = delete;
    CharacterRun& operator=(const CharacterRun&) = delete;

    void Add(uint8_t c) {
        if (cCount == kRunSize) Flush();
        cBytes[cCount++] = c;
    }
    void Flush() {
        if (cCount == 0) return;
        cpWriter->Check(WriteBodyBytes(cBytes, cCount));
        cCount = 0;
    }

private:
    CWPWriter* cpWriter;
    uint16_t cCount;
    uint8_t cBytes[kRunSize];
};

// The converter of one run of characters, made when the first character
// that needs it comes: the parameter block's code page (WIN_ANSI when that
// has no table) over its stream callbacks.
class RunConverter {
public:
    RunConverter() : cpCharSet(nullptr), cbTried(false) {}
    ~RunConverter() { delete cpCharSet; }
    RunConverter(const RunConverter&) = delete;
    RunConverter& operator=(const RunConverter&) = delete;

    CFCharSet* Get() {
        if (cbTried) return cpCharSet;
        cbTried = true;
        CWPState* state = WPState();
        CFilterInformation* info = state != nullptr ? state->cpFilterInfo : nullptr;
        if (info == nullptr) return nullptr;
        cpCharSet = QpNew<CFCharSet>(info->FileCallBackHandle(), static_cast<Sets>(info->GetCodePageNumber()));
        return cpCharSet;
    }

private:
    CFCharSet* cpCharSet;
    bool cbTried;
};

// The sets the import draws in a symbol typeface (bit N for set N): a
// character of a plain typeface is taken from them only when no other set
// holds it, or it would come back as a symbol glyph.
uint16_t SymbolTypefaceSets() {
    const CWPBoxNames names;
    uint16_t sets = 0;
    for (uint8_t set = 0; set < CWPBoxNames::kSets; ++set)
        if (names.cEntries[set].cbUse) sets = static_cast<uint16_t>(sets | (1u << set));
    return sets;
}

// A platform character outside 0x20-0x7F: set 1 when it has the character;
// else the lowest set that holds it (set 0 as the plain byte), those drawn
// in a symbol typeface last; else '_'.
void WriteConvertedCharacter(uint8_t c, RunConverter& converter, CharacterRun& run, CWPWriter* writer) {
    uint8_t set = 0;
    uint8_t number = 0;
    bool found = false;
    CFCharSet* charSet = converter.Get();
    if (charSet != nullptr && charSet->IsValid()) {
        const Sets platform = charSet->GetPlatSet();
        uint16_t converted = 0;
        if (charSet->AddCP(WP_1))
            converted = CFCharSet::DoConvChar(charSet->GetPtr(platform), charSet->GetPtr(WP_1), c);
        if (converted != 0 && converted <= 0xFF) {
            set = kCharacterSet1;
            number = static_cast<uint8_t>(converted);
            found = true;
        } else {
            found = UnicodeToWPChar(*charSet, charSet->ConvChar(platform, Unicode, c), &set, &number,
                                    SymbolTypefaceSets());
        }
    }
    if (found && set == 0) {
        // Set 0 is plain ASCII: the byte itself, when it is a printable one.
        run.Add(number > 0x20 && number < 0x7F ? number : static_cast<uint8_t>(kNoEquivalent));
        return;
    }
    if (!found) {
        run.Add(kNoEquivalent);
        return;
    }
    run.Flush();
    writer->Check(WriteExtendedCharacter(number, set));
}

// A character of a run that is not in a symbol typeface.
void WritePlainCharacter(uint8_t c, RunConverter& converter, CharacterRun& run, CWPWriter* writer) {
    if (c == ' ')
        run.Add(FilterWriterCodes().cSpace);
    else if (c > 0x20 && c <= 0x7F)
        run.Add(c);
    else
        WriteConvertedCharacter(c, converter, run, writer);
}

// The typeface names match without regard to case, as typefaces do.
bool SameTypeface(const unsigned char* a, const unsigned char* b) {
    if (a == nullptr || b == nullptr || a[0] == 0) return false;
    for (; *a != 0 && *b != 0; ++a, ++b) {
        const unsigned char la = *a >= 'A' && *a <= 'Z' ? static_cast<unsigned char>(*a + 32) : *a;
        const unsigned char lb = *b >= 'A' && *b <= 'Z' ? static_cast<unsigned char>(*b + 32) : *b;
        if (la != lb) return false;
    }
    return *a == *b;
}

// The WordPerfect character set whose symbol typeface is in force for the
// current TEXT token of text (the set the import draws in that typeface),
// or kNoSymbolSet. The chain's font node holds the font in force only when
// the run has a font of its own; otherwise it follows the style and the
// node's typeface is stale.
constexpr uint8_t kNoSymbolSet = 0xFF;

uint8_t SymbolSetInForce(CFText* text) {
    if (text == nullptr || !text->CheckFont()) return kNoSymbolSet;
    const CFFont* font = static_cast<const CFFont*>(text->cChangeChain.GetNode(changekind::kFont));
    if (font == nullptr || font->cpTypeface == nullptr) return kNoSymbolSet;
    const CWPBoxNames names;
    for (uint8_t set = 0; set < CWPBoxNames::kSets; ++set) {
        const CWPBoxNames::Entry& entry = names.cEntries[set];
        if (entry.cbUse && SameTypeface(names.TypefaceName(entry.cTypeface), font->cpTypeface)) return set;
    }
    return kNoSymbolSet;
}

// Where a symbol typeface's characters lie: character number n of its set
// is drawn as n + 33.
constexpr uint8_t kSymbolOffset = 33;

// The characters up to the NUL in the symbol typeface of set: each one
// from 0x21 on as the extended character (code - 33) of that set; spaces
// and control bytes as in any other typeface.
void WriteSymbolCharacters(const unsigned char* characters, uint8_t set, CWPWriter* writer) {
    if (characters == nullptr || writer == nullptr || writer->cbSuppressText) return;
    RunConverter converter;
    CharacterRun run(writer);
    for (const unsigned char* c = characters; *c != 0; ++c) {
        if (*c <= 0x20) {
            WritePlainCharacter(*c, converter, run, writer);
            continue;
        }
        run.Flush();
        writer->Check(WriteExtendedCharacter(static_cast<uint8_t>(*c - kSymbolOffset), set));
    }
}

// COMMENT_NOTE: the comment's own stream walked with a writer of its own
// inside a comment code. A comment whose writer or stream cannot be had
// is left out.
void ExportComment(CFBlackBox* blackBox, CWPWriter* writer) {
    CWPWriter* commentWriter = QpNew<CWPWriter>();
    if (commentWriter == nullptr) return;
    CFText* comment = blackBox->StartTextStreamExport(CFText::kCommentNote, nullptr, 1, 0);
    if (comment == nullptr) {
        delete commentWriter;
        return;
    }
    BeginCommentCode(writer);
    writer->Check(ExportTextStream(comment, commentWriter, 0));
    blackBox->EndTextStreamExport(1);
    delete commentWriter;
    EndCommentCode(writer);
}

// The codes of one token (the changes in force were written before).
void ExportToken(CFBlackBox* blackBox, CFText* stream, token_type token, CWPWriter* writer) {
    const CWPWriterCodes& codes = FilterWriterCodes();
    switch (token) {
    case PARA_END:
    case PARA_STREAM_END:
        ExportParaEnd(stream, 1, writer);
        writer->SetParagraphPending();
        break;
    case TAB:
        ExportTab(stream, writer);
        break;
    case PAGE_BREAK:
        writer->Check(WriteSingleByteCode(codes.cHardPage));
        break;
    case COL_BREAK:
        writer->Check(WriteSingleByteCode(codes.cColumnBreak));
        break;
    case NO_BREAK_SPACE:
        writer->Check(WriteSingleByteCode(codes.cHardSpace));
        break;
    case SOFT_HYPHEN:
        writer->Check(WriteSingleByteCode(codes.cSoftHyphen));
        break;
    case LINE_BREAK:
        // A hard return: a soft return only marks where a line wrapped and
        // reads back as a space.
        writer->Check(WriteSingleByteCode(codes.cHardReturn));
        break;
    case TEXT:
        ExportText(blackBox->GetText(1, 0, 0), writer);
        break;
    case PAGE_LAYOUT:
        writer->SetParagraphPending();
        ExportPageLayout(blackBox->GetCurrentLayout(0), stream, 0, writer);
        break;
    case START_TABLE:
    case START_PARALLEL_COLUMNS:
    case END_CELL:
        // The walk itself takes these (ExportTableToken): they change the stream it walks.
        break;
    case START_FOOTNOTE:
        ExportNote(stream, writer);
        break;
    case START_HEADFOOT:
    case START_TEXT_FRAME:
        writer->SetParagraphPending();
        break;
    case SPECIAL_TAB:
        ExportSpecialTab(stream, writer);
        break;
    case BOOK_MARK:
        ExportBookmark(stream, writer);
        break;
    case COMMENT_NOTE:
        if (codes.cbComments) ExportComment(blackBox, writer);
        break;
    default:
        // Flow breaks, page numbers, outline numbers, marks and fields
        // write nothing of their own.
        break;
    }
}

}  // namespace

// ---- CWPWriter --------------------------------------------------------------------

CWPWriter::CWPWriter()
    : cbSuppressText(0),
      cCommentStart(0),
      cHeaderFooterStart(0),
      cbParagraphPending(1),
      cbParaStyleAttributes(0),
      cpStyleList(QpNew<CFDoubleList>()),
      cpCharStyleStack(QpNew<CFDoubleList>()),
      cNextStyleNumber(kFirstCharacterStyle),
      cParaStyleNumber(0),
      cbWriteFailed(0),
      cbHardHyphens(0) {}

CWPWriter::~CWPWriter() {
    delete cpStyleList;
    delete cpCharStyleStack;
}

// ---- checked writes -----------------------------------------------------------------

int16_t WriteCheckedCode(CWPCode* code) {
    CWPStream* out = WPStateStream();
    if (code == nullptr || out == nullptr) return 0;
    // Nothing is written into an input document.
    if (!ExportMode()) return 1;
    // A code whose data could not be prepared is dropped.
    if (code->cKind != CWPCode::kSingle && code->cDataLength > 0 && code->cpData == nullptr) return 1;
    const uint32_t before = out->GetPosition();
    if (before == CWPStream::kNoPosition) return 0;
    if (!WriteCode(code)) return 0;
    const uint32_t after = out->GetPosition();
    return after != CWPStream::kNoPosition && after - before == CodeBytes(code) ? 1 : 0;
}

int16_t WriteSingleByteCode(uint8_t codeByte) {
    if (!ExportMode()) return 1;
    CWPSingleCode code(codeByte);
    code.PrepareWrite();
    return WriteCheckedCode(&code);
}

int16_t WriteBodyBytes(const uint8_t* bytes, uint16_t count) {
    CWPStream* out = WPStateStream();
    if (out == nullptr) return 0;
    if (!ExportMode() || count == 0) return 1;
    return out->Write(bytes, count);
}

int16_t WriteFixedCode(uint8_t codeByte, const uint8_t* values, uint16_t count) {
    CWPFixedCode code(codeByte);
    if (!code.PrepareWrite() || code.cpData == nullptr) return 1;  // no buffer: the code is dropped
    for (uint16_t i = 0; i < count && i < code.cDataLength; ++i) code.cpData[i] = values[i];
    return WriteCheckedCode(&code);
}

int16_t WriteExtendedCharacter(uint8_t number, uint8_t set) {
    const uint8_t values[2] = {number, set};
    return WriteFixedCode(FilterWriterCodes().cExtendedCharacter, values, 2);
}

// ---- lengths and column edges -------------------------------------------------------

int32_t TwipsToWPSigned(int32_t twips) {
    const int64_t magnitude = (std::abs(static_cast<int64_t>(twips)) * 10 + 6) / 12;
    return static_cast<int32_t>(twips < 0 ? -magnitude : magnitude);
}

int16_t HostToWPSigned(int32_t host) {
    const int32_t wp = TwipsToWPSigned(HostToTwips(host));
    if (wp > INT16_MAX) return INT16_MAX;
    if (wp < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(wp);
}

int32_t WPToHostSigned(int32_t wp) {
    const int64_t magnitude = (std::abs(static_cast<int64_t>(wp)) * 12 + 5) / 10;
    const int64_t twips = wp < 0 ? -magnitude : magnitude;
    const int64_t host = twips * 65536 / 20;
    if (host > INT32_MAX) return INT32_MAX;
    if (host < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(host);
}

uint16_t WPWord(int32_t wp) {
    if (wp < 0) return 0;
    return wp > 0xFFFF ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(wp);
}

uint16_t PageLeftMargin() {
    CWPState* state = WPState();
    return state != nullptr && state->cPage ? state->cPage->cLeftMargin : 0;
}

uint16_t PageRightMargin() {
    CWPState* state = WPState();
    return state != nullptr && state->cPage ? state->cPage->cRightMargin : 0;
}

uint16_t ColumnLeftEdge() {
    CWPState* state = WPState();
    // The text of a header or footer holds its positions from the page's
    // edge, as the import reads them there.
    if (state != nullptr && state->cbSubDocument) return 0;
    return state != nullptr && state->cColumns ? state->cColumns->ColumnLeft() : PageLeftMargin();
}

uint16_t ColumnRightEdge() {
    CWPState* state = WPState();
    return state != nullptr && state->cColumns ? state->cColumns->ColumnRight() : PageRightMargin();
}

// ---- the walk -------------------------------------------------------------------------

int16_t ExportDocument(CFBlackBox* blackBox) {
    enum : int16_t { kFinished = 3, kExportFailed = 4 };
    CWPState* state = WPState();
    if (state == nullptr || blackBox == nullptr || !state->IsUsable()) return kExportFailed;
    state->cpBlackBox = blackBox;
    if (!WritePrefix(state)) return kExportFailed;
    CWPWriter* writer = QpNew<CWPWriter>();
    if (writer == nullptr) return kExportFailed;
    int16_t written = 1;
    if (CFText* main = blackBox->StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0)) {
        ExportDocumentStart(main, writer);
        written = ExportTextStream(main, writer, 0);
        blackBox->EndTextStreamExport(1);
    }
    written = written && !writer->cbWriteFailed;
    delete writer;
    return written && AssembleDocument(state) ? kFinished : kExportFailed;
}

int16_t ExportTextStream(CFText* stream, CWPWriter* writer, int16_t nested) {
    (void)nested;
    CWPState* state = WPState();
    CFBlackBox* blackBox = state != nullptr ? state->cpBlackBox : nullptr;
    if (stream == nullptr || writer == nullptr || blackBox == nullptr) return 0;
    const int16_t wasPending = writer->cbParagraphPending;
    writer->SetParagraphPending();
    // The black box steps the host forward or ends the stream at every call.
    for (;;) {
        const token_type token = stream->cFribType;
        if (token == END_OF_STREAM || token == END_FOOTNOTE || token == END_HEADFOOT) break;
        if (writer->cbParagraphPending) {
            if (CFText* paragraph = blackBox->GetParaOverrides()) ExportParaChanges(paragraph, writer);
            writer->cbParagraphPending = 0;
        }
        if (CFText* characters = blackBox->GetTextOverrides()) ExportCharChanges(characters, writer);
        if (IsTableToken(token)) {
            // Into a table's cell stream, or back to the stream the table lies in.
            stream = ExportTableToken(blackBox, stream, token, writer);
            if (stream == nullptr) break;
            continue;
        }
        ExportToken(blackBox, stream, token, writer);
        if (blackBox->FetchNextObject() != stream) break;
    }
    if (wasPending) writer->SetParagraphPending();
    return writer->cbWriteFailed ? 0 : 1;
}

void ExportText(CFText* text, CWPWriter* writer) {
    if (writer == nullptr) return;
    const int16_t hardHyphens = writer->cbHardHyphens;
    writer->cbHardHyphens = 0;
    if (text == nullptr || text->cpTextBuf == nullptr) return;
    if (hardHyphens && !writer->cbSuppressText) {
        for (const unsigned char* c = text->cpTextBuf; *c != 0; ++c)
            writer->Check(*c == '-' ? WriteSingleByteCode(FilterWriterCodes().cHardHyphen) : WriteBodyBytes(c, 1));
        return;
    }
    // A symbol typeface is written as its set's extended characters, not
    // as the plain bytes the typeface draws them with.
    const uint8_t set = SymbolSetInForce(text);
    if (set != kNoSymbolSet)
        WriteSymbolCharacters(text->cpTextBuf, set, writer);
    else
        WriteCharacters(text->cpTextBuf, writer);
}

void WriteCharacters(const unsigned char* characters, CWPWriter* writer) {
    if (characters == nullptr || writer == nullptr || writer->cbSuppressText) return;
    RunConverter converter;
    CharacterRun run(writer);
    for (const unsigned char* c = characters; *c != 0; ++c) WritePlainCharacter(*c, converter, run, writer);
}

void BeginCommentCode(CWPWriter* writer) {
    CWPStream* out = WPStateStream();
    if (writer == nullptr || out == nullptr) return;
    writer->cCommentStart = out->Tell();
    if (writer->cCommentStart == CWPStream::kNoPosition) writer->Check(0);
    uint8_t head[7] = {kCommentGroup, kCommentSubfunction, 0, 0, 0, 0, kCommentByte};
    WriteLittleEndian(head + 4, kCommentWord);
    writer->Check(WriteBodyBytes(head, sizeof head));
}

int16_t CloseCodeLength(uint32_t start) {
    CWPStream* out = WPStateStream();
    if (out == nullptr) return 0;
    const uint32_t end = out->Tell();
    if (end == CWPStream::kNoPosition || start == CWPStream::kNoPosition || end < start || end - start > 0xFFFFu)
        return 0;
    uint8_t word[2];
    WriteLittleEndian(word, static_cast<uint16_t>(end - start));
    if (!WriteBodyBytes(word, sizeof word)) return 0;
    // Nothing is written into an input document.
    if (!ExportMode()) return 1;
    return out->Seek(start + kLengthWordOffset) && out->Write(word, sizeof word) && out->SeekToEnd() ? 1 : 0;
}

void EndCommentCode(CWPWriter* writer) {
    if (writer == nullptr || WPStateStream() == nullptr) return;
    // No length word can describe a comment past 64 KB.
    if (!writer->Check(CloseCodeLength(writer->cCommentStart)) || !ExportMode()) return;
    const uint8_t tail[2] = {kCommentSubfunction, kCommentGroup};
    writer->Check(WriteBodyBytes(tail, sizeof tail));
}
