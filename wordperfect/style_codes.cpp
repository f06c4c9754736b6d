// The style codes of the text: a style-on or style-off code
// names the style whose expanded begin or end codes follow; the closing
// code switches the style on or off in the text's style tags and fonts.
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/style_list.h"
#include "wordperfect/wp_state.h"

namespace {

// The list of active styles holds numbers, not style pointers, so each use looks the style up
// again. A null entry, as from an empty list, gives null.
CWPStyle* EntryStyle(CFDoubleNode* entry, CWPState* state) {
    if (entry == nullptr) return nullptr;
    return FindImportedStyle(nullptr, static_cast<CWPStyleRef*>(entry)->cStyleNumber, state);
}

// The style a code acts on: the named one, else the numbered one, or
// without either the pending current style.
CWPStyle* CodeStyle(const unsigned char* name, uint16_t number, CWPState* state) {
    // A name or number that is given but not found gives null; the pending style is no fallback
    // for it. cStylePending holds a style number and serves as the flag here.
    if ((name && name[0]) || number != 0) return FindImportedStyle(name, number, state);
    return state->cStylePending ? state->cpCurrentStyle : nullptr;
}

CFTag* StyleTag(CFText* text, uint32_t kind) {
    return text ? static_cast<CFTag*>(text->GetObject(kind, nullptr)) : nullptr;
}

void RevertTag(CFText* text, uint32_t kind) {
    CFTag* tag = StyleTag(text, kind);
    if (tag) tag->SetRevertToStyle(1);
}

void SetTag(CFText* text, uint32_t kind, const unsigned char* name) {
    CFTag* tag = StyleTag(text, kind);
    if (tag) tag->Set(name);
}

// The count stops at 0xFFFF instead of wrapping to 0.
uint16_t ActiveCount(CFDoubleList* list) {
    uint16_t n = 0;
    for (CFDoubleNode* e = list->First(); e && n < 0xFFFF; e = e->NextLink()) ++n;
    return n;
}

// The list runs from the outermost style (first) to the innermost (last). At the limit the
// outermost entry is dropped to make room, so a later off code for that style may find no entry
// and then changes no tags.
void AppendActive(CWPState* state, uint16_t number, uint16_t type) {
    CFDoubleList* list = state->cpActiveStyles;
    if (list == nullptr) return;
    if (ActiveCount(list) >= kMaxActiveStyles) delete list->Remove(list->First());
    CWPStyleRef* ref = QpNew<CWPStyleRef>(number, type);
    if (ref) list->AddLast(ref);
}

}  // namespace

void BeginStyleOnCodes(const unsigned char* name, uint16_t number) {
    CWPState* state = WPState();
    if (state == nullptr) return;
    // Unlike CodeStyle, this never falls back on the pending style: an on code must name or number
    // its own.
    CWPStyle* style = (name && name[0]) || number != 0 ? FindImportedStyle(name, number, state) : nullptr;
    if (style == nullptr) {
        // With no style found there are no begin codes to expand. Clearing the pending number
        // keeps a later closing code without a name from acting on an earlier style.
        state->cStylePending = 0;
        state->cReaderState = kReaderMainText;
        return;
    }
    // The number and the pointer are set together, because CodeStyle tests the first and returns
    // the second when the closing code carries no name.
    state->cStylePending = style->cStyleNumber;
    state->cpCurrentStyle = style;
    state->cReaderState = kReaderStyleBeginCodes;
}

void BeginStyleOffCodes(CFText* text, const unsigned char* name, uint16_t number) {
    CWPState* state = WPState();
    if (state == nullptr) return;
    CWPStyle* style = CodeStyle(name, number, state);
    if (style == nullptr) {
        state->cReaderState = kReaderMainText;
        return;
    }
    if (text) text->Send();
    CFDoubleNode* entry = nullptr;
    // The search runs from the innermost entry outwards, so a style opened twice is matched at its
    // latest opening.
    if (state->cpActiveStyles)
        for (entry = state->cpActiveStyles->Last(); entry; entry = entry->PrevLink())
            if (static_cast<CWPStyleRef*>(entry)->cStyleNumber == style->cStyleNumber) break;
    // The end codes are expanded only for a style that is active; otherwise the reader stays with
    // the main text.
    if (entry == nullptr) {
        state->cReaderState = kReaderMainText;
        return;
    }
    // Each expansion of the end codes is counted from the packet's count.
    style->cRemainingEndCodes = style->cEndCodeCount;
    state->cReaderState = kReaderStyleEndCodes;
    state->cStylePending = style->cStyleNumber;
    state->cpCurrentStyle = style;
}

void ApplyStyleOn(CFText* text, const unsigned char* name) {
    CWPState* state = WPState();
    if (state == nullptr || text == nullptr) return;
    CWPStyle* style = CodeStyle(name, 0, state);
    if (style == nullptr) return;
    // The enclosing style is read before AppendActive runs, since afterwards the last entry is the
    // new style itself.
    CWPStyle* previous = state->cpActiveStyles ? EntryStyle(state->cpActiveStyles->Last(), state) : nullptr;
    text->Send();
    const bool paragraph = style->cStyleType == kStyleTypeParagraph;
    // A paragraph style opened inside a character style takes the character tag back to the style,
    // so the outer character style no longer names this text.
    if (paragraph && previous && previous->cStyleType != kStyleTypeParagraph)
        RevertTag(text, changekind::kCharacterStyle);
    ComputeAttributeDispositions(text, 1, style);
    ComputeFontDispositions(text, style);
    SetTag(text, paragraph ? changekind::kParagraphStyle : changekind::kCharacterStyle, style->TagName());
    AppendActive(state, style->cStyleNumber, style->cStyleType);
}

void ApplyStyleOff(CFText* text, const unsigned char* name) {
    CWPState* state = WPState();
    if (state == nullptr || text == nullptr) return;
    CWPStyle* style = CodeStyle(name, 0, state);
    if (style == nullptr) return;
    text->Send();
    // The entry need not be the last one: styles can be closed out of order, and the steps below
    // differ for that case.
    CFDoubleList* active = state->cpActiveStyles;
    CFDoubleNode* entry = nullptr;
    if (active)
        for (entry = active->Last(); entry; entry = entry->PrevLink())
            if (static_cast<CWPStyleRef*>(entry)->cStyleNumber == style->cStyleNumber) break;
    if (entry == nullptr) {
        state->cReaderState = kReaderMainText;
        return;
    }
    const bool paragraph = style->cStyleType == kStyleTypeParagraph;
    // The position, the entry below and its style are all taken before the entry is deleted, as
    // its links are gone afterwards.
    const bool innermost = entry == active->Last();
    CFDoubleNode* below = entry->PrevLink();
    CWPStyle* previous = EntryStyle(below, state);

    RestoreAttributes(text, 0, style);
    delete active->Remove(entry);
    if (paragraph) RevertTag(text, changekind::kParagraphStyle);
    // Only closing the innermost style changes the character tag. With A, B and C open, closing B
    // leaves the tag to C, while closing C hands it to B if B is a character style and reverts it
    // if B is a paragraph style.
    if (innermost) {
        if (below) {
            if (previous && previous->cStyleType != kStyleTypeParagraph)
                SetTag(text, changekind::kCharacterStyle, previous->TagName());
            else
                RevertTag(text, changekind::kCharacterStyle);
        } else {
            // The last open style was closed, so the text returns to the initial style. It is also
            // listed as active when it is found, which gives later styles an enclosing entry.
            unsigned char initial[kInitialStyleNameSize];
            InitialStyleName(state, initial);
            SetTag(text, changekind::kCharacterStyle, initial);
            CWPStyle* initialStyle = FindImportedStyle(initial, 0, state);
            if (initialStyle) AppendActive(state, initialStyle->cStyleNumber, initialStyle->cStyleType);
        }
    }
    // The style now innermost takes back what its outer styles give it: what
    // it made explicit against the old outer styles is withdrawn and worked
    // out again against the ones that remain.
    if (!innermost || below) {
        // With A, B and C open, closing either B or C brings the work here: C is worked out again
        // in the first case, B in the second. When the only style was closed, the initial style
        // has just been put in place and this step is passed over.
        CWPStyle* inner = EntryStyle(active->Last(), state);
        if (inner) {
            RestoreAttributes(text, 0, inner);
            ComputeAttributeDispositions(text, 1, inner);
        }
    }

    // The list is read again here, after the removal and a possible initial style, so the first
    // style passed is the one now innermost, or null when none is left.
    RestoreFontDispositions(text, EntryStyle(active->Last(), state), style);
    // The current style is the one just closed, not the one now innermost.
    state->cpCurrentStyle = style;
}
