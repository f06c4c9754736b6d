// CFText on export: the stream walks a host text content frib by frib,
// classifies each frib as a token_type and gives the attributes in force.
#include <cstring>

#include "blackbox/basic_layout.h"
#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/page_layout.h"
#include "blackbox/power_field.h"
#include "blackbox/special_effects.h"
#include "blackbox/style.h"
#include "blackbox/tab.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "blackbox/text_items.h"
#include "filtlib/alloc.h"

namespace {

// Host numbers of the export walk.
enum : uint16_t {
    kVerbStep = 38,
    kVerbFrib = 61,
    kFribCursor = 10,
    kObjTextAttributes = 463,
    kPropHideLevels = 113,
    kObjLayout = 6,
    kObjContent = 106,
    kPropTableKind = 479,
    kTableKindParallel = 5,
    kPropContentKind = 109,
};

// Responses of a frib block.
enum : uint16_t { kFribName = 0, kFribFlags = 1, kFribField = 2, kFribName2 = 3 };

// Outline levels 1-15 have a bit of their own in the hide mask.
constexpr uint16_t kHideLevelBits = 16;

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

bool Equal(const uint8_t* a, const char* b) {
    return a && std::strcmp(reinterpret_cast<const char*>(a), b) == 0;
}

// Fribs whose token follows from the name alone.
struct FribToken {
    const char* name;
    token_type token;
};
// Table, EOP, PageBreak and the mark fribs are left out because their token depends on further
// responses of the block; ProcessFribType handles them after this list.
constexpr FribToken kPlainFribs[] = {
    {"Text", TEXT},
    {"FootnoteMark", START_FOOTNOTE},
    {"AnchoredFrame", START_TEXT_FRAME},
    {"PageNumber", PAGE_NUMBER},
    {"LineBreak", LINE_BREAK},
    {"SoftHyphen", SOFT_HYPHEN},
    {"HardSpace", NO_BREAK_SPACE},
    {"Note", COMMENT_NOTE},
    {"Tab", TAB},
    {"SpecialTab", SPECIAL_TAB},
    {"ColumnBreak", COL_BREAK},
    {"ParaNumber", OUTLINE_NUMBER},
    {"Unicode", UNICODE_CHAR},
    {"DocVariable", DOC_VARIABLE},
};

// The kept style of that name, or one fetched from the host and kept.
CFCharacterStyle* FindStyle(const uint8_t* name, CFBlackBox::text_style kind) {
    if (!BLACKBOX || IsEmpty(name)) return nullptr;
    CFStyleTag* style = BLACKBOX->GetTextStyle(name);
    if (!style) style = BLACKBOX->GetStyle(name, kind, 0, 1);
    // The cast gives null both for a missing style and for a style of another class, so one test
    // covers the two.
    CFCharacterStyle* found = dynamic_cast<CFCharacterStyle*>(style);
    if (!found) return nullptr;
    // A style of the other kind under the same name is not this one.
    const CFStyleTag::text_style wanted =
        kind == CFBlackBox::CHARACTER ? CFStyleTag::CHARACTER : CFStyleTag::PARAGRAPH;
    return found->GetStyleType() == wanted ? found : nullptr;
}

// The layout that holds the tab ruler: a page layout keeps it on its
// (right) page.
CFBasicLayout* RulerLayout(CFLayoutTag* layout) {
    if (CFPageLayout* page = dynamic_cast<CFPageLayout*>(layout)) return page->GetRightPage();
    return dynamic_cast<CFBasicLayout*>(layout);
}

// Null when the chain has no node of that kind or the node is not a CFTag; FindStyle takes that as
// no style.
const uint8_t* StyleName(CFChangeChain& chain, uint32_t kind) {
    CFTag* tag = dynamic_cast<CFTag*>(chain.GetNode(kind));
    return tag ? tag->Get() : nullptr;
}

}  // namespace

// ---- stepping -------------------------------------------------------------------

void CFText::FetchFrib(int16_t skipInvalid) {
    // A cleared flag means the frib at hand still has to be classified, so this call does not step
    // past it. OpenNextDivision clears the flag, and it is set again here for the next call.
    if (!cbFetchNextFrib) {
        ProcessFrib();
        cbFetchNextFrib = 1;
        return;
    }
    // With skipInvalid 0 the frib is fetched but not classified: cFribType keeps its earlier
    // token, and the loop below returns without fetching another.
    GetFribInfo(skipInvalid);
    // Every round steps the host forward or ends the stream.
    while (!(cpCmdBlock && cFribType != INVALID_TYPE) && !IsEndStream()) {
        if (!skipInvalid) return;
        // Fribs with an unknown name and bullet text of a hidden level end up as INVALID_TYPE and
        // are passed over here.
        GetFribInfo(1);
    }
}

void CFText::GetFribInfo(int16_t process) {
    // A block still held means the cursor stands on a frib already dealt with, so step first.
    // Without one the frib under the cursor is read where it is, which is how the first frib of a
    // stream is not missed.
    if (cpCmdBlock) {
        DeleteCmdBlock();
        if (MoveForward(1, 1) == 0) {
            SetEndOfStream();
            return;
        }
    }
    if (!GetObject()) {
        SetEndOfStream();
        return;
    }
    if (process) ProcessFrib();
}

// Gives the host's own count of fribs moved, or 0 when the command could not be built or sent;
// GetFribInfo takes 0 as the end of the stream.
uint16_t CFText::MoveForward(uint16_t count, int16_t addToCount) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbStep);
    if (!block) return 0;
    uint16_t moved = 0;
    if (block->PutWordArgument(kFribCursor) && block->PutWordArgument(count) && SENDCOMMAND(block) == 1)
        block->GetWordResponse(0, &moved);
    FREECOMMAND(block);
    if (moved && addToCount) {
        // Added in 32 bits and capped, so a count of 65,535 plus 1 stays 65,535 and does not wrap
        // to 0.
        const uint32_t total = static_cast<uint32_t>(cFribCount) + count;
        cFribCount = total > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(total);
    }
    return moved;
}

// On success the block stays in cpCmdBlock, because the name, flags and fields of the frib are
// read from it later. On failure cpCmdBlock is null.
int16_t CFText::GetObject() {
    DeleteCmdBlock();
    cpCmdBlock = NEWCOMMAND(cmdblock::kCommand, kVerbFrib);
    if (!cpCmdBlock) return 0;
    if (cpCmdBlock->PutWordArgument(kFribCursor) && cpCmdBlock->PutWordArgument(0) &&
        SENDCOMMAND(cpCmdBlock) == 1)
        return 1;
    DeleteCmdBlock();
    return 0;
}

// Strings obtained by reference from the block, such as the result of GetObjectName, end with it,
// so a caller who needs one longer must copy it before the next FetchFrib.
void CFText::DeleteCmdBlock() {
    // The text of a TEXT frib lives in the block.
    if (!cbOwnsTextBuf) cpTextBuf = nullptr;
    if (!cpCmdBlock) return;
    FREECOMMAND(cpCmdBlock);
    cpCmdBlock = nullptr;
}

// ---- classifying ------------------------------------------------------------------

void CFText::ProcessFrib() {
    // Without a frib block there is nothing to classify: the token stays.
    if (!cpCmdBlock) return;
    if (cStreamType == kBullet && !CheckHideLevels()) {
        cFribType = INVALID_TYPE;
        return;
    }
    ProcessRevisionType();
    ProcessFribType();
}

int16_t CFText::CheckHideLevels() {
    SELECT(kObjTextAttributes);
    cHideLevels = GETSIMPLEPROPERTY(kPropHideLevels);
    DESELECT();
    const uint8_t* name = nullptr;
    uint16_t endFlag = 0;
    // The EOP that ends the text object passes whatever the mask says. If a hidden level made it
    // invalid, ProcessFribType would not get to see the end and the walk would try to step beyond
    // it.
    if (cpCmdBlock && cpCmdBlock->GetStringResponseReference(kFribName, &name) && Equal(name, "EOP") &&
        cpCmdBlock->GetWordResponse(kFribField, &endFlag) && endFlag != 0)
        return 1;
    // Only levels 1-15 have a bit in the mask.
    if (cOutlineLevel == 0 || cOutlineLevel >= kHideLevelBits) return 1;
    // Level 3 tests 1 << 3, which is 8, the value of L3; when that bit is set the level is hidden
    // and the result is 0.
    return (cHideLevels & (1u << cOutlineLevel)) ? 0 : 1;
}

void CFText::ProcessFribType() {
    // Set first, so that each early return below leaves a frib that FetchFrib can skip.
    cFribType = INVALID_TYPE;
    cbMarkStart = 1;
    const uint8_t* name = nullptr;
    if (!cpCmdBlock || !cpCmdBlock->GetStringResponseReference(kFribName, &name) || !name) return;
    uint16_t flag = 0;
    const uint8_t* field = nullptr;
    const uint8_t* name2 = nullptr;
    // Both may stay null, as the results are not checked here; the branches below test them with
    // IsEmpty before use. EOP and PageBreak read response 2 again as a word.
    cpCmdBlock->GetStringResponseReference(kFribField, &field);
    cpCmdBlock->GetStringResponseReference(kFribName2, &name2);

    for (const FribToken& f : kPlainFribs) {
        if (Equal(name, f.name)) {
            cFribType = f.token;
            return;
        }
    }
    if (Equal(name, "Table")) {
        cFribType = CheckTableType();
        return;
    }
    if (Equal(name, "EOP")) {
        cpCmdBlock->GetWordResponse(kFribField, &flag);
        if (flag == 0) {
            cFribType = PARA_END;
            cbEndOfPara = 1;
            return;
        }
        // The end of the text object. A next division re-opens this stream
        // and drops the block the name came from.
        if (!IsMainBody() || !OpenNextDivision()) SetEndOfStream();
        // After a successful OpenNextDivision the token is PAGE_LAYOUT, and name, field and name2
        // may point into a freed block, so nothing after this may read them.
        return;
    }
    if (Equal(name, "PageBreak")) {
        cpCmdBlock->GetWordResponse(kFribField, &flag);
        // Zero is a plain page break. Any other value means that a new page layout starts here,
        // with its name in response 3.
        if (flag == 0) {
            cFribType = PAGE_BREAK;
            return;
        }
        cFribType = PAGE_LAYOUT;
        if (BLACKBOX && !IsEmpty(name2)) {
            if (CFPageLayout* layout = BLACKBOX->GetCurrentLayout(1)) {
                // The layout is loaded before the token is returned, so a caller who meets
                // PAGE_LAYOUT finds the current layout already holding the new values.
                layout->Fetch(name2);
                BLACKBOX->GetLayoutFrames();
            }
        }
        return;
    }

    // The two ends of a mark are told apart by whether its name is known. The first frib named A
    // is saved and keeps cbMarkStart at 1; the next one named A is found and sets it to 0. A mark
    // without a name cannot be paired, so it stays INVALID_TYPE.
    const uint8_t* mark = nullptr;
    if (Equal(name, "BookMark")) {
        if (IsEmpty(field)) return;
        cFribType = BOOK_MARK;
        mark = field;
    } else if (Equal(name, "PowerField")) {
        if (IsEmpty(field) || IsEmpty(name2)) return;
        cFribType = POWER_FIELD;
        // A power field is paired by response 3, while bookmarks and DDE marks use response 2.
        mark = name2;
    } else if (Equal(name, "DDE")) {
        if (IsEmpty(field)) return;
        cFribType = DDE_MARK;
        mark = field;
    } else {
        return;
    }
    if (!BLACKBOX) return;
    if (BLACKBOX->FindMark(mark))
        cbMarkStart = 0;  // this frib closes a mark seen before
    else
        BLACKBOX->SaveMark(mark, nullptr);
}

token_type CFText::CheckTableType() {
    const uint8_t* name = nullptr;
    if (!cpCmdBlock || !cpCmdBlock->GetStringResponseReference(kFribName2, &name) || IsEmpty(name))
        return INVALID_TYPE;
    token_type type = START_TABLE;
    // Two selections are open across the whole test and a third within the else branch. Each has
    // its own DESELECT, since one left over would make later property reads hit the wrong object.
    SELECTNAMED(kObjLayout, name);
    SELECT(kObjContent);
    if (GETSIMPLEPROPERTY(kPropTableKind) == kTableKindParallel) {
        type = START_PARALLEL_COLUMNS;
    } else {
        SELECT(kObjLayout);
        uint8_t* kind = GETSTRINGPROPERTY(kPropContentKind);
        DESELECT();
        // An endnote table is not reported as a table: INVALID_TYPE lets FetchFrib step over it.
        if (Equal(kind, "Endnote")) type = INVALID_TYPE;
        QpFreeString(kind);
    }
    DESELECT();
    DESELECT();
    return type;
}

void CFText::SetEndOfStream() {
    if (IsHeaderOrFooter(cStreamType)) {
        cFribType = END_HEADFOOT;
        return;
    }
    switch (cStreamType) {
        case kFootnote:
            cFribType = END_FOOTNOTE;
            break;
        case kFrame:
            cFribType = END_TEXT_FRAME;
            break;
        case kCell:
            cFribType = END_CELL;
            break;
        default:
            cFribType = END_OF_STREAM;
            break;
    }
}

// Must know each token that SetEndOfStream can set. If one were missing, FetchFrib with
// skipInvalid would find neither a block nor an end and would loop without end.
int16_t CFText::IsEndStream() const {
    switch (cFribType) {
        case END_OF_STREAM:
        case END_FOOTNOTE:
        case END_HEADFOOT:
        case END_TEXT_FRAME:
        case END_CELL:
            return 1;
        default:
            return 0;
    }
}

int16_t CFText::OpenNextDivision() {
    if (!BLACKBOX || !BLACKBOX->OpenNextDivision()) return 0;
    // The token for this call is PAGE_LAYOUT, so the first frib of the new division is left for
    // the next FetchFrib, which must classify it and not step over it.
    cbFetchNextFrib = 0;
    uint8_t* layoutName = BLACKBOX->GetDivisionLayout();
    cFribType = PAGE_LAYOUT;
    if (!IsEmpty(layoutName)) {
        if (CFPageLayout* layout = BLACKBOX->GetCurrentLayout(1)) layout->Fetch(layoutName);
    }
    QpFreeString(layoutName);
    return 1;
}

// ---- items and names ----------------------------------------------------------------

CFChange* CFText::Get(token_type token) {
    const bool exporting = BLACKBOX && !BLACKBOX->IsImport();
    if (exporting) {
        // On export the item from the last call is deleted here, so a pointer from Get holds until
        // the next Get. The token asked for is ignored in favour of the current frib's.
        delete cpTextItem;
        cpTextItem = nullptr;
        token = cFribType;
    }
    CFChange* item = nullptr;
    switch (token) {
        case PAGE_NUMBER: item = QpNew<CFPAGENUMBER>(); break;
        case OUTLINE_NUMBER:
            // Kind 1; on import at the stream's level (export reads the kind only).
            item = QpNew<CFOUTLINENUMBER>(uint16_t{1}, exporting ? uint16_t{0} : cOutlineLevel);
            break;
        case UNICODE_CHAR: item = QpNew<CFUNICODE>(); break;
        case POWER_FIELD: item = QpNew<CFPOWERFIELD>(); break;
        case SPECIAL_TAB: item = QpNew<CFTab>(); break;
        case BULLET: item = QpNew<CFBULLET>(uint16_t{CFBULLET::kExportBullet}); break;
        case DOC_VARIABLE: item = QpNew<CFDOCVARIABLE>(); break;
        case DDE_MARK: item = QpNew<CFDDEMARK>(); break;
        // Other tokens have no item, and the result is null.
        default: break;
    }
    // On import the filter fills the item and hands it to Send, which
    // deletes it; on export the stream keeps it.
    if (item && exporting) {
        if (cpCmdBlock) item->Fetch(cpCmdBlock);
        cpTextItem = item;
    }
    return item;
}

const uint8_t* CFText::GetObjectName(uint8_t type) const {
    if (!cpCmdBlock) return nullptr;
    uint16_t index;
    // The type asked for must match the current frib, as the name sits in response 2 for a
    // footnote and in response 3 for a note.
    if (type == kFootnote && cFribType == START_FOOTNOTE)
        index = kFribField;
    else if (type == kCommentNote && cFribType == COMMENT_NOTE)
        index = kFribName2;
    else
        return nullptr;
    const uint8_t* name = nullptr;
    if (!cpCmdBlock->GetStringResponseReference(index, &name)) return nullptr;
    return name;
}

int16_t CFText::CheckFont() const {
    // Fribs other than text answer 1 without a look at the flags. For text, bit 0 decides: flags
    // of 3 give 1 and flags of 2 give 0.
    if (cFribType != TEXT || !cpCmdBlock) return 1;
    uint16_t flags = 0;
    cpCmdBlock->GetWordResponse(kFribFlags, &flags);
    return (flags & 1) ? 1 : 0;
}

int16_t CFText::IsCharacterStyleObject(uint32_t kind) {
    return kind == changekind::kFont || kind == changekind::kTextAttributes || kind == changekind::kLanguage;
}

// ---- the attributes in force ------------------------------------------------------------

CFChangeNode* CFText::GetCurrentObject(uint32_t kind) {
    CFChangeNode* node = cChangeChain.GetNode(kind);
    // The text overrides its style.
    if (node && !node->IsRevertToStyle()) return node;
    // The two style tags are what the lookups below start from, so they have nothing to fall back
    // on.
    if (kind == changekind::kParagraphStyle || kind == changekind::kCharacterStyle) return nullptr;
    if (!node) {
        // The chain owns the new node. Values found below are copied into it, so the caller gets a
        // pointer it must not delete.
        node = cChangeChain.AddNode(CFChangeChain::CreateNode(kind, nullptr));
        if (!node) return nullptr;
    }

    // The character style is tried before the paragraph style, so it wins for the kinds both can
    // hold.
    if (IsCharacterStyleObject(kind)) {
        if (CFCharacterStyle* style = FindStyle(StyleName(cChangeChain, changekind::kCharacterStyle),
                                                CFBlackBox::CHARACTER)) {
            style->CopyObject(kind, node);
            return node;
        }
    }
    if (CFStyle* style = dynamic_cast<CFStyle*>(
            FindStyle(StyleName(cChangeChain, changekind::kParagraphStyle), CFBlackBox::PARAGRAPH))) {
        // A tab ruler comes from the style when the style says to use its own; otherwise the
        // search goes on to the layouts.
        if (kind != changekind::kTabSet || style->cUseStyleTabRuler) {
            style->CopyObject(kind, node);
            if (kind == changekind::kSpecialEffects) {
                if (CFSpecialEffects* effects = dynamic_cast<CFSpecialEffects*>(node)) effects->FetchOutlineCount();
            }
            return node;
        }
    }

    if (kind != changekind::kTabSet) return nullptr;
    // The stream's own layout comes first, then the page layout in force.
    CFBasicLayout* layout = StreamHasLayout(1) ? RulerLayout(cpLocalLayout) : nullptr;
    if (!layout && BLACKBOX) layout = RulerLayout(BLACKBOX->GetCurrentLayout(0));
    if (!layout) return nullptr;
    layout->CopyTabRuler(node);
    return node;
}
