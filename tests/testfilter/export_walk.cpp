// The export walk: the host document read through the framework's export
// interface and written out as the listing of SCRIPT.md.
#include <cstdio>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/cmd_block.h"
#include "blackbox/comment_note.h"
#include "blackbox/doc_settings.h"
#include "blackbox/footnote.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "blackbox/special_effects.h"
#include "blackbox/style.h"
#include "blackbox/table.h"
#include "filtlib/alloc.h"
#include "tests/testfilter/export_fields.h"
#include "tests/testfilter/export_line.h"
#include "tests/testfilter/filter_state.h"
#include "tests/testfilter/object_script.h"
#include "tests/testfilter/script_lex.h"

namespace tf {

namespace {

// Bounds, so that no host answer keeps the walk going for ever.
constexpr uint32_t kMaxTokens = 100000;  // per stream
// The body is walked at depth 1, so frames, notes, footnotes and tables found at depths 1 to 3 are
// followed, and at depth 4 Token writes their keyword alone. A table uses two levels: opened at
// depth 3, its cells stand at depth 4 and their tokens at depth 5.
constexpr uint16_t kMaxDepth = 4;        // nested streams
constexpr uint16_t kMaxNamed = 1000;     // styles, frames, fields
constexpr uint16_t kMaxBullets = 32;
constexpr uint32_t kMaxCells = 10000;    // per table, in row order

// The numbers must agree with token_type, because TokenName compares them directly. A value
// without an entry, such as 9, is written as TOKEN.
const Word kTokens[] = {
    {"PARA_END", 1},          {"PARA_BEGIN", 2},        {"TAB", 3},
    {"FLOW_PAGE_BREAK", 4},   {"PAGE_BREAK", 5},        {"NO_BREAK_SPACE", 6},
    {"FLOW_LINE_BREAK", 7},   {"LINE_BREAK", 8},        {"COL_BREAK", 10},
    {"PARA_STREAM_END", 11},  {"SOFT_HYPHEN", 12},      {"FLOW_COL_BREAK", 13},
    {"INVALID_TYPE", 14},     {"TEXT", 15},             {"END_OF_STREAM", 16},
    {"PAGE_NUMBER", 17},      {"PAGE_LAYOUT", 18},      {"START_TABLE", 19},
    {"START_FOOTNOTE", 20},   {"END_FOOTNOTE", 21},     {"START_HEADFOOT", 22},
    {"END_HEADFOOT", 23},     {"START_TEXT_FRAME", 24}, {"END_TEXT_FRAME", 25},
    {"END_CELL", 26},         {"OUTLINE_NUMBER", 27},   {"UNICODE_CHAR", 28},
    {"BOOK_MARK", 29},        {"START_PARALLEL_COLUMNS", 30}, {"POWER_FIELD", 31},
    {"SPECIAL_TAB", 32},      {"BULLET", 33},           {"DOC_VARIABLE", 34},
    {"COMMENT_NOTE", 35},     {"DDE_MARK", 36},
};

const char* TokenName(token_type t) {
    for (const Word& w : kTokens) {
        if (w.value == t) return w.name;
    }
    return "TOKEN";
}

// Gives a pointer the caller must not free, or null when the stream, its command block or the
// response is missing.
const uint8_t* Response(const CFText* stream, uint16_t index) {
    const uint8_t* s = nullptr;
    if (!stream || !stream->cpCmdBlock || !stream->cpCmdBlock->GetStringResponseReference(index, &s)) return nullptr;
    return s;
}

// Both names must be non-null. The loop stops at the first difference or at the end of a, and the
// last comparison then tells a prefix from a match: "ab" and "abc" stop at 0 against 'c' and
// differ.
bool SameName(const uint8_t* a, const uint8_t* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// The cast gives null both when nothing of that kind is in force and when the object has another
// type, so callers need a single test.
template <class T>
T* InForce(CFText* stream, uint32_t kind) {
    return dynamic_cast<T*>(stream->GetCurrentObject(kind));
}

// Walks the document recursively: Stream hands each token to Token, which may open a nested stream
// and call Stream again. The black box keeps the current position, so a method that opens a stream
// or table must end it before it returns, or the outer Stream would go on fetching from the wrong
// place.
class Walker {
public:
    // The slots of bullets_ stay uninitialised, so nothing may read at or beyond bulletCount_.
    Walker(FilterState& state, CFBlackBox* bb) : state_(state), bb_(bb), bulletCount_(0) {}
    ~Walker() {
        for (uint16_t i = 0; i < bulletCount_; ++i) QpFreeString(bullets_[i]);
    }
    // A copy would hold the same bullet names and free them a second time.
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // Bullets has to come after the layout, frames and body, because ParagraphLine gathers the
    // bullet names while those streams are walked.
    void Document() {
        Line(0, "#testfilter export 1");
        Styles(CFBlackBox::PARAGRAPH, "paragraph");
        Styles(CFBlackBox::CHARACTER, "character");
        PageLayout();
        Frames();
        // If the body does not open, the BODY line is left out too, but bullets, settings and END
        // are still written.
        if (CFText* body = bb_->StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0)) {
            Line(0, "BODY");
            Stream(body, 1);
            bb_->EndTextStreamExport(1);
        }
        Bullets();
        Settings();
        Line(0, "END");
    }

private:
    void Line(uint16_t depth, const char* keyword) { ExportLine(depth, keyword).Emit(state_, bb_); }

    // Both kinds of style go through the cast to CFCharacterStyle. The first null, or an object of
    // another type, ends the list before the count does.
    void Styles(CFBlackBox::text_style kind, const char* word) {
        const uint16_t count = bb_->StartStyleSheetRetrieve(kind);
        for (uint16_t i = 0; i <= count && i < kMaxNamed; ++i) {
            auto* style = dynamic_cast<CFCharacterStyle*>(bb_->GetNextStyle(kind));
            if (!style) break;
            ExportLine line(0, "STYLE");
            line.Bare(word).Quoted(style->Get());
            StyleFields(line, *style);
            line.Emit(state_, bb_);
        }
    }

    void PageLayout() {
        // Without a current layout no header or footer is written either, since the layout decides
        // which types are tried.
        CFPageLayout* layout = bb_->GetCurrentLayout(0);
        if (!layout) return;
        ExportLine line(0, "PAGELAYOUT");
        PageLayoutFields(line, *layout);
        line.Emit(state_, bb_);
        static const uint8_t kAllPages[] = {CFText::kHeaderAll, CFText::kFooterAll};
        static const uint8_t kFacing[] = {CFText::kHeaderRight, CFText::kHeaderLeft, CFText::kFooterRight,
                                          CFText::kFooterLeft};
        // A layout for all pages has one header and one footer to try, any other has right and
        // left ones of each. With IsAllPages() at 0, n is 4 and kFacing is used; a type whose
        // stream does not open gets no line.
        const bool all = layout->IsAllPages() != 0;
        const uint8_t* types = all ? kAllPages : kFacing;
        const uint16_t n = all ? 2 : 4;
        for (uint16_t i = 0; i < n; ++i) {
            CFText* stream = bb_->StartTextStreamExport(types[i], nullptr, 1, 0);
            if (!stream) continue;
            // This relies on the order of the stream types: header types must not lie above
            // kHeaderLeft, and footer types must.
            ExportLine head(0, types[i] <= CFText::kHeaderLeft ? "HEADER" : "FOOTER");
            head.Number("type", types[i]).Emit(state_, bb_);
            Stream(stream, 1);
            bb_->EndTextStreamExport(1);
        }
    }

    // The frames of every division (the enumeration), each with its text;
    // headers and footers are the page layout's.
    void Frames() {
        const uint16_t count = bb_->StartFrameRetrieve(nullptr);
        for (uint16_t i = 0; i <= count && i < kMaxNamed; ++i) {
            // The mask has every bit set but HEAD and FOOT. The cast is needed because ~ works on
            // a promoted int. The call also prepares the frame that FrameStream opens, so no other
            // frame call may come between them.
            bb_->GetNextFrame(static_cast<uint16_t>(~(CFFrame::HEAD | CFFrame::FOOT)), 1, 0);
            // The end of the enumeration shows in cpCurrentLayout being null after the call, not
            // in a return value.
            if (!bb_->cpCurrentLayout) break;
            FrameStream(0, "FRAME", nullptr);
        }
    }

    // Opens the frame stream (the prepared frame, or the one the current
    // frib names) and writes its line and its text.
    void FrameStream(uint16_t depth, const char* keyword, const uint8_t* name) {
        CFText* stream = bb_->StartTextStreamExport(CFText::kFrame, nullptr, 1, 0);
        ExportLine line(depth, keyword);
        CFFrame* frame = stream ? dynamic_cast<CFFrame*>(stream->cpLocalLayout) : nullptr;
        // The frame's own layout name is preferred. The name passed in serves when the stream did
        // not open, its layout is no frame, or the frame has no name.
        line.Quoted(frame && frame->GetLayoutName() ? frame->GetLayoutName() : name);
        if (frame) FrameFields(line, *frame);
        if (!stream) line.Bare("unopened");
        line.Emit(state_, bb_);
        // An unopened stream still gets its line, but it must not be ended, so the method leaves
        // before EndTextStreamExport.
        if (!stream) return;
        Stream(stream, static_cast<uint16_t>(depth + 1));
        bb_->EndTextStreamExport(1);
    }

    // The tokens of the current stream up to its end token.
    void Stream(CFText* stream, uint16_t depth) {
        // Token runs before the end test, so the end token gets a line of its own. A null from
        // FetchNextObject also ends the loop, as does reaching kMaxTokens.
        for (uint32_t n = 0; stream && n < kMaxTokens; ++n) {
            Token(stream, depth);
            if (stream->IsEndStream()) return;
            stream = bb_->FetchNextObject();
        }
    }

    // Cases that write their own line return. Those that break, because the nesting is too deep or
    // the object is missing, fall through to the plain keyword line at the bottom, so each token
    // leaves a trace in the listing.
    void Token(CFText* stream, uint16_t depth) {
        const token_type token = stream->cFribType;
        const bool nest = depth < kMaxDepth;
        switch (token) {
        case TEXT:
            TextLine(stream, depth);
            return;
        case PARA_END:
        case PARA_STREAM_END:
            ParagraphLine(stream, depth);
            return;
        case PAGE_LAYOUT:
            if (CFPageLayout* layout = bb_->GetCurrentLayout(0)) {
                ExportLine line(depth, "PAGE_LAYOUT");
                PageLayoutFields(line, *layout);
                line.Emit(state_, bb_);
                return;
            }
            break;
        case START_TEXT_FRAME:
            if (nest) {
                // The name is copied because the response belongs to the current frib's command
                // block, and FrameStream moves the black box on to another stream before it uses
                // the name. The copy is freed here.
                uint8_t* name = QpStrDup(Response(stream, 3));
                FrameStream(depth, "START_TEXT_FRAME", name);
                QpFreeString(name);
                return;
            }
            break;
        case COMMENT_NOTE:
            if (nest) {
                NoteStream(depth);
                return;
            }
            break;
        case START_FOOTNOTE:
            if (nest) {
                FootnoteStream(depth);
                return;
            }
            break;
        case START_TABLE:
        case START_PARALLEL_COLUMNS:
            if (nest) {
                Table(depth, token);
                return;
            }
            break;
        case PAGE_NUMBER:
        case POWER_FIELD:
        case DOC_VARIABLE:
        case DDE_MARK:
        case UNICODE_CHAR:
        case OUTLINE_NUMBER:
            // Get returns the item only if the frib carries one of this kind; otherwise the
            // keyword is written without fields.
            if (CFChange* item = stream->Get(token)) {
                ExportLine line(depth, TokenName(token));
                ItemFields(line, *item, stream->cbMarkStart != 0);
                line.Emit(state_, bb_);
                return;
            }
            break;
        case BOOK_MARK: {
            const uint8_t* mark = Response(stream, 2);
            // The lookup is made only with a mark at hand, and its result is owned here and freed
            // after the line is out. A mark without a name is listed by the mark alone.
            uint8_t* name = mark ? bb_->LookupMarkName(mark) : nullptr;
            ExportLine line(depth, "BOOK_MARK");
            line.Bare(stream->cbMarkStart ? "start" : "end");
            if (name) line.Text("name", name);
            line.Text("mark", mark);
            line.Emit(state_, bb_);
            QpFreeString(name);
            return;
        }
        default:
            break;
        }
        Line(depth, TokenName(token));
    }

    void TextLine(CFText* stream, uint16_t depth) {
        // GetText has to run first, since the text buffer and the objects in force are read after
        // it.
        bb_->GetText(1, 1, 0);
        ExportLine line(depth, "TEXT");
        line.Quoted(stream->cpTextBuf);
        if (auto* tag = InForce<CFStyleTag>(stream, changekind::kCharacterStyle)) {
            // An empty style name counts as no style. In the same way a zero cAttrOn and a zero
            // cLanguage below leave their fields out, so plain text gives a short line.
            if (tag->Get() && *tag->Get()) line.Text("charstyle", tag->Get());
        }
        if (stream->CheckFont()) {
            if (auto* font = InForce<CFFont>(stream, changekind::kFont)) FontFields(line, *font);
        }
        if (auto* attributes = InForce<CFTextAttributes>(stream, changekind::kTextAttributes)) {
            if (attributes->cAttrOn) TextAttrFields(line, *attributes);
        }
        if (auto* language = InForce<CFLanguage>(stream, changekind::kLanguage)) {
            if (language->cLanguage) LanguageFields(line, *language);
        }
        line.Emit(state_, bb_);
    }

    // Serves PARA_END and PARA_STREAM_END alike, so the last paragraph of a stream shows its
    // formatting on the stream's end token. The values are those in force at the paragraph's end,
    // after its text lines.
    void ParagraphLine(CFText* stream, uint16_t depth) {
        bb_->GetText(0, 0, 1);
        ExportLine line(depth, TokenName(stream->cFribType));
        if (auto* tag = InForce<CFStyleTag>(stream, changekind::kParagraphStyle)) {
            if (tag->Get() && *tag->Get()) line.Text("parastyle", tag->Get());
        }
        if (auto* align = InForce<CFAlignment>(stream, changekind::kAlignment)) AlignFields(line, *align);
        if (auto* indent = InForce<CFIndent>(stream, changekind::kIndent)) IndentFields(line, *indent);
        if (auto* spacing = InForce<CFLineSpacing>(stream, changekind::kLineSpacing)) SpacingFields(line, *spacing);
        if (auto* spacing = InForce<CFParaSpacing>(stream, changekind::kParaSpacing))
            ParaSpacingFields(line, *spacing);
        if (auto* breaks = InForce<CFBreak>(stream, changekind::kBreak)) BreakFields(line, *breaks);
        if (auto* tabs = InForce<CFTabSet>(stream, changekind::kTabSet)) TabFields(line, *tabs);
        if (auto* effects = InForce<CFSpecialEffects>(stream, changekind::kSpecialEffects)) {
            EffectsFields(line, *effects);
            // This is the one place where bullet names are collected, for Bullets to look up
            // later.
            NoteBullet(effects->GetLodestarName());
        }
        line.Emit(state_, bb_);
    }

    void NoteStream(uint16_t depth) {
        CFText* note = bb_->StartTextStreamExport(CFText::kCommentNote, nullptr, 1, 0);
        ExportLine line(depth, "COMMENT_NOTE");
        auto* record = note ? dynamic_cast<CFCOMMENTNOTE*>(note->cpLocalLayout) : nullptr;
        // A note can open without a CFCOMMENTNOTE layout. Its line then has no fields, but its
        // text is still walked.
        if (record) {
            line.Quoted(record->GetLayoutName());
            if (record->GetInitials()) line.Text("initials", record->GetInitials());
            if (record->GetUserName() && *record->GetUserName()) line.Text("user", record->GetUserName());
            line.Number("date", record->GetDate());
        }
        if (!note) line.Bare("unopened");
        line.Emit(state_, bb_);
        if (!note) return;
        Stream(note, static_cast<uint16_t>(depth + 1));
        bb_->EndTextStreamExport(1);
    }

    void FootnoteStream(uint16_t depth) {
        CFText* note = bb_->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0);
        ExportLine line(depth, "START_FOOTNOTE");
        if (auto* record = note ? dynamic_cast<CFFOOTNOTE*>(note->cpLocalLayout) : nullptr)
            FootnoteFields(line, *record);
        if (!note) line.Bare("unopened");
        line.Emit(state_, bb_);
        if (!note) return;
        // The note's line is already out at this point, so its tokens follow it one depth further
        // in.
        Stream(note, static_cast<uint16_t>(depth + 1));
        bb_->EndTextStreamExport(1);
    }

    // The table of the current frib: its line, the rows and columns that
    // have entries, then every cell in row order with its text (a type-24
    // stream each).
    void Table(uint16_t depth, token_type token) {
        // Pairs with EndTableFetch at the end, which is skipped when no table was opened.
        CFTable* table = bb_->StartTableFetch();
        ExportLine line(depth, TokenName(token));
        if (table) {
            line.Quoted(table->GetSuperLayoutName());
            TableFields(line, *table);
        } else {
            line.Bare("unopened");
        }
        line.Emit(state_, bb_);
        if (!table) return;
        const uint16_t inner = static_cast<uint16_t>(depth + 1);
        Entries(inner, "ROW", table->cpRowList, true);
        Entries(inner, "COLUMN", table->cpColList, false);
        // One counter spans both loops, so the limit holds for the table and not for each row.
        // With 200 columns the walk stops after 50 rows, since 50 times 200 is 10000.
        uint32_t cells = 0;
        for (uint16_t r = 0; r < table->GetNumRows() && cells < kMaxCells; ++r) {
            for (uint16_t c = 0; c < table->GetNumCols() && cells < kMaxCells; ++c, ++cells) Cell(inner, table, r, c);
        }
        bb_->EndTableFetch();
    }

    void Entries(uint16_t depth, const char* keyword, const CFDoubleList* list, bool rows) {
        uint32_t n = 0;
        // A missing list counts as empty and gives no lines.
        for (const CFDoubleNode* node = list ? list->First() : nullptr; node && n < kMaxCells;
             node = node->NextLink(), ++n) {
            // The cast is unchecked, so the list passed in must hold CFRowColSize nodes only.
            const auto* entry = static_cast<const CFRowColSize*>(node);
            ExportLine line(depth, keyword);
            char index[8];
            std::snprintf(index, sizeof index, "%u", entry->GetIndex());
            line.Bare(index);
            RowColFields(line, *entry, rows);
            line.Emit(state_, bb_);
        }
    }

    // CELL R,C with the cell's fields and its tokens; "absent" when the
    // host has no such cell (one a join covers), "unopened" when its text
    // does not open.
    void Cell(uint16_t depth, CFTable* table, uint16_t row, uint16_t col) {
        // The longest value, "65535,65535", takes 11 characters and the terminator, so 16 bytes
        // are enough.
        char place[16];
        std::snprintf(place, sizeof place, "%u,%u", row, col);
        ExportLine line(depth, "CELL");
        line.Bare(place);
        // Selects the cell. The kCell stream opened below takes no row or column, so this call
        // must come directly before it.
        CFText* cell = table->StartCellFetch(row, col);
        if (!cell) {
            line.Bare("absent").Emit(state_, bb_);
            return;
        }
        if (auto* layout = dynamic_cast<CFCell*>(cell->cpLocalLayout)) CellFields(line, *layout);
        CFText* text = bb_->StartTextStreamExport(CFText::kCell, nullptr, 1, 0);
        if (!text) line.Bare("unopened");
        line.Emit(state_, bb_);
        if (!text) return;
        Stream(text, static_cast<uint16_t>(depth + 1));
        bb_->EndTextStreamExport(1);
    }

    // Remembers a bullet definition's name for the BULLET lines.
    void NoteBullet(const uint8_t* name) {
        // Beyond kMaxBullets further names are dropped silently, and their definitions get no
        // BULLET line.
        if (!name || !*name || bulletCount_ >= kMaxBullets) return;
        for (uint16_t i = 0; i < bulletCount_; ++i) {
            if (SameName(bullets_[i], name)) return;
        }
        // The count goes up only when the copy succeeded, so the entries below bulletCount_ are
        // non-null strings owned by the Walker.
        if (uint8_t* copy = QpStrDup(name)) bullets_[bulletCount_++] = copy;
    }

    // Each bullet definition the paragraphs used, with its text.
    void Bullets() {
        // bulletCount_ is read anew on each pass. A bullet's own text can bring in another bullet
        // through ParagraphLine, and that name is appended and handled by this same loop.
        for (uint16_t i = 0; i < bulletCount_; ++i) {
            CFSpecialEffects* definition = bb_->StartLodestar(bullets_[i]);
            ExportLine line(0, "BULLET");
            line.Quoted(bullets_[i]);
            uint8_t* content = definition ? definition->GetBulletTextContent() : nullptr;
            // The stream is opened only with the definition's content in hand. A missing
            // definition, missing content and a failed open all end as "unopened".
            CFText* text = content ? bb_->StartTextStreamExport(CFText::kBullet, content, 1, 0) : nullptr;
            if (!text) line.Bare("unopened");
            line.Emit(state_, bb_);
            if (text) {
                Stream(text, 1);
                bb_->EndTextStreamExport(1);
            }
            // Called on each pass, whether or not StartLodestar gave a definition.
            bb_->EndLodestar();
        }
    }

    void Settings() {
        CFDocumentSettings* settings = bb_->GetDocumentSettings();
        if (!settings) return;
        CFDocInfo* info = settings->GetDocInfo();
        ExportLine line(0, "SETTINGS");
        if (info->GetDescription()) line.Text("description", info->GetDescription());
        if (info->GetKeywords()) line.Text("keywords", info->GetKeywords());
        line.Number("created", static_cast<int32_t>(info->GetCreateTime()));
        line.Number("revised", static_cast<int32_t>(info->GetRevisionTime()));
        line.Number("fields", info->GetNumFields());
        line.Emit(state_, bb_);
        // GetNextField moves to the field that the two calls below read. It stands last in the
        // condition so that it is not called once a bound is reached, and a zero from it ends the
        // list early.
        for (uint16_t i = 0; i < kMaxNamed && i <= info->GetNumFields() && info->GetNextField(); ++i) {
            ExportLine field(0, "FIELD");
            field.Quoted(info->GetCurrentFieldName()).Quoted(info->GetCurrentFieldContents());
            field.Emit(state_, bb_);
        }
        CFFootnoteOptions* options = settings->GetFootnoteOptions();
        // The local table lets the three numberings share one loop and fixes their order in the
        // listing.
        const struct {
            const char* name;
            CFFootnoteNumbering* numbering;
        } numberings[] = {{"footnote", options->GetFootnoteNumbering()},
                          {"enddoc", options->GetEndDocNumbering()},
                          {"enddivision", options->GetEndDivisionNumbering()}};
        for (const auto& n : numberings) {
            ExportLine line(0, "NOTES");
            line.Bare(n.name);
            NumberingFields(line, *n.numbering);
            line.Emit(state_, bb_);
        }
    }

    FilterState& state_;
    CFBlackBox* bb_;
    // Only the first bulletCount_ entries are valid; the destructor frees them.
    uint8_t* bullets_[kMaxBullets];
    uint16_t bulletCount_;
};

}  // namespace

void Walk(FilterState& state, CFBlackBox* blackBox) {
    // The walk reads through the export interface, so it does nothing on an import or without
    // filter information.
    if (!blackBox || !blackBox->GetFiltInfo() || blackBox->IsImport()) return;
    Walker(state, blackBox).Document();
}

void WriteLayoutStyle(FilterState& state, CFBlackBox* blackBox, const Action& a) {
    if (!blackBox || blackBox->IsImport() || !a.text) return;
    // Any value other than PAGE is taken as a request for a frame style.
    const bool page = a.args[1] == CFBlackBox::PAGE;
    CFLayoutTag* layout = blackBox->FetchLayoutStyle(page ? CFBlackBox::PAGE : CFBlackBox::FRAME, a.text);
    ExportLine line(0, "LAYOUTSTYLE");
    line.Bare(page ? "page" : "frame");
    // The fields follow the type that came back, while the word "page" or "frame" on the line
    // follows what was asked for. Null or another type gives the requested name and "unknown".
    if (auto* pageLayout = dynamic_cast<CFPageLayout*>(layout)) {
        PageLayoutFields(line, *pageLayout);
    } else if (auto* frame = dynamic_cast<CFFrame*>(layout)) {
        line.Quoted(frame->GetTagName());
        FrameFields(line, *frame);
    } else {
        line.Quoted(a.text).Bare("unknown");
    }
    line.Emit(state, blackBox);
}

}  // namespace tf
