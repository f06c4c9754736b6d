// The operations that work out, as a style goes on or off in the text,
// which font properties the style supplies and which the text keeps.
#include "wordperfect/style_list.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

using Attr = CFFontAttributes::attributes;

// Decides, property by property, what happens to the text's current font when a style goes on or
// off. The Compute functions change that font and record in the style, as dispositions, what they
// did; RestoreAttributes and RestoreFontDispositions read these records to undo it, and
// ReapplyOuterStyles replays the attribute records of the active styles. Entries of the active
// list hold only a style number, which EntryStyle resolves through the imported styles. The
// records live in the style and not in its entry, so computing them again overwrites the earlier
// ones.
CFFont* HostFont(const CWPStyle* style) {
    return style && style->cpHostStyle ? &style->cpHostStyle->cFont : nullptr;
}

// The text's font node after a flush (a flush deletes nodes that went
// back to the style, so a node is never held across one).
CFFont* TextFont(CFText* text) {
    if (text == nullptr) return nullptr;
    text->Send();
    return static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
}

// The null name makes StyleMatches compare numbers. The result is null for a null entry and for a
// number that no imported style has, so callers test it.
CWPStyle* EntryStyle(CFDoubleNode* entry, CWPState* state) {
    if (entry == nullptr) return nullptr;
    return FindImportedStyle(nullptr, static_cast<CWPStyleRef*>(entry)->cStyleNumber, state);
}

// The host special effects of a paragraph style's host style, or null.
bool HasTypeface(const CFFont* font) {
    // With the revert flag set the value belongs to the style, so a typeface name present in the
    // font does not count as its own. HasSize and HasColor apply the same rule.
    return font && !(font->cRevertFlag & CFFontDesc::TYPEFACE) && font->cpTypeface && font->cpTypeface[0];
}
bool HasSize(const CFFont* font) { return font && !(font->cRevertFlag & CFFontDesc::SIZE); }
bool HasColor(CFFont* font) { return font && !font->cColor.IsRevertToStyle(); }

bool SameText(const unsigned char* a, const unsigned char* b) {
    // Two nulls are equal, but null and an empty string are not.
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

// What a style brings for a value: its host font's own value, else what it
// saved when it went on.
const unsigned char* StyleTypeface(const CWPStyle* style) {
    const CFFont* font = HostFont(style);
    if (HasTypeface(font)) return font->cpTypeface;
    return style ? style->cpSavedTypeface : nullptr;
}
// 0 means that no size is known; ComputeFontDispositions and RestoreFontDispositions both treat a
// saved 0 that way.
int32_t StyleSize(const CWPStyle* style) {
    const CFFont* font = HostFont(style);
    if (HasSize(font)) return font->cPoints;
    return style ? style->cSavedSize : 0;
}
// Colour as red | green << 8 | blue << 16; false when the style has none.
bool StyleColor(CWPStyle* style, uint32_t* rgb) {
    CFFont* font = HostFont(style);
    if (HasColor(font)) {
        *rgb = font->cColor.GetRGBL();
        return true;
    }
    if (style && style->cbSavedColor) {
        *rgb = style->cSavedRedGreen | (static_cast<uint32_t>(style->cSavedBlue) << 16);
        return true;
    }
    return false;
}

void SaveColor(CWPStyle* style, uint32_t rgb) {
    // Red and green share the low 16 bits. Red 0x12, green 0x34, blue 0x56 arrive as 0x563412 and
    // are kept as 0x3412 and 0x56; readers put them together again by shifting blue left 16.
    style->cSavedRedGreen = static_cast<uint16_t>(rgb & 0xFFFF);
    style->cSavedBlue = static_cast<uint8_t>(rgb >> 16);
    style->cbSavedColor = 1;
}

void SetColor(CFFont* font, uint32_t rgb) {
    font->cColor.SetRGB(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16),
                        1);
}

// The active entry of the style's number, searched from the innermost.
CFDoubleNode* FindEntry(CFDoubleList* list, const CWPStyle* style) {
    if (list == nullptr || style == nullptr) return nullptr;
    // Searching from the end matters when the same style is open twice: the inner entry is the one
    // found.
    for (CFDoubleNode* e = list->Last(); e; e = e->PrevLink())
        if (static_cast<CWPStyleRef*>(e)->cStyleNumber == style->cStyleNumber) return e;
    return nullptr;
}

}  // namespace

// ---- switching a style on and off ------------------------------------------------

void ReapplyOuterStyles(CFText* text, int16_t on, CWPStyle* style) {
    CWPState* state = WPState();
    if (state == nullptr || state->cpActiveStyles == nullptr || style == nullptr) return;
    CFDoubleNode* entry = state->cpActiveStyles->Last();
    CWPStyle* inner = EntryStyle(entry, state);
    if (inner == nullptr) return;
    // A character style inside a paragraph style leaves the paragraph's
    // attributes in force.
    if (on && inner->cStyleType == kStyleTypeParagraph && style->cStyleType != kStyleTypeParagraph) return;
    // The innermost goes first, so where two styles have a record for the same attribute, the
    // outer one acts last.
    for (; entry; entry = entry->PrevLink()) {
        CWPStyle* outer = EntryStyle(entry, state);
        // An entry that cannot be resolved ends the walk; the entries further out are not
        // replayed.
        if (outer == nullptr) break;
        RestoreAttributes(text, 1, outer);
    }
}

void ComputeAttributeDispositions(CFText* text, int16_t on, CWPStyle* style) {
    CWPState* state = WPState();
    CFFont* current = TextFont(text);
    if (state == nullptr || style == nullptr || current == nullptr) return;
    // The outer entry: going on, the innermost that is not the style;
    // going off, the one below the style's own.
    CFDoubleNode* outer = nullptr;
    if (state->cpActiveStyles) {
        if (on) {
            // Skipping trailing entries with the style's own number gives the same result whether
            // or not the style has already joined the list.
            outer = state->cpActiveStyles->Last();
            while (outer && static_cast<CWPStyleRef*>(outer)->cStyleNumber == style->cStyleNumber)
                outer = outer->PrevLink();
        } else {
            // Needs the style still on the list when it goes off. If its entry is gone, outer is
            // null and no outer attribute is looked for below.
            CFDoubleNode* own = FindEntry(state->cpActiveStyles, style);
            outer = own ? own->PrevLink() : nullptr;
        }
    }
    const CFFont* styleFont = HostFont(style);
    for (uint16_t i = 0; i < CWPStyle::kAttributeDispositions; ++i) {
        const Attr bit = static_cast<Attr>(StyleDispositionAttribute(i));
        style->cAttrDispositions[i] = kDispositionNone;
        // The style turns the attribute on, so the text's own setting is dropped to let it show.
        // Only an explicit off is remembered: with italic off in the text and on in the style, the
        // off is dropped and SetOff stored, and RestoreAttributes with reapply 0 turns italic off
        // again. An explicit on is dropped without a record.
        if (styleFont && (styleFont->cAttrOn & bit)) {
            if (current->cAttrOff & bit) {
                current->SetAttrRevertToStyle(bit);
                style->cAttrDispositions[i] = kDispositionSetOff;
            } else if (current->cAttrOn & bit) {
                current->SetAttrRevertToStyle(bit);
            }
            continue;
        }
        // A setting the text makes itself wins over the outer styles, so there is nothing to carry
        // over.
        if ((current->cAttrOn | current->cAttrOff) & bit) continue;
        for (CFDoubleNode* e = outer; e; e = e->PrevLink()) {
            const CFFont* font = HostFont(EntryStyle(e, state));
            // An outer style has the attribute and this one does not turn it on, so it is set in
            // the text's font to stay in force. Revert records that this setting has to be given
            // back later.
            if (font && (font->cAttrOn & bit)) {
                current->Set(bit, 1, 1);
                style->cAttrDispositions[i] = kDispositionRevert;
                break;
            }
        }
    }
}

// Leaves the dispositions as they are, so the same style can be replayed any number of times,
// unlike RestoreFontDispositions, which clears what it used.
void RestoreAttributes(CFText* text, int16_t reapply, CWPStyle* style) {
    CFFont* current = TextFont(text);
    if (style == nullptr || current == nullptr) return;
    for (uint16_t i = 0; i < CWPStyle::kAttributeDispositions; ++i) {
        const Attr bit = static_cast<Attr>(StyleDispositionAttribute(i));
        switch (style->cAttrDispositions[i]) {
            case kDispositionSetOn: current->Set(bit, 1, 1); break;
            case kDispositionSetOff:
                // Undoing puts back the off that the style displaced. Replaying must not, since
                // the style is still in force and its attribute would disappear.
                if (!reapply) current->Set(bit, 0, 1);
                break;
            case kDispositionRevert:
                // While replaying, an explicit off in the text is kept; when undoing, the
                // attribute goes back to the style whatever it is set to.
                if (!(reapply && (current->cAttrOff & bit))) current->SetAttrRevertToStyle(bit);
                break;
            default: break;
        }
    }
}

namespace {

// The bold or italic disposition of a style going on.
uint8_t FontAttributeDisposition(const CWPStyle* outer, uint8_t styleFlag, uint8_t outerFlag, const CFFont* current,
                                 Attr bit) {
    // The outer style's flag is looked at first, and then the text's explicit off chooses between
    // SetOff and SetOn. The style's own flag counts only when the outer one is absent or not set.
    if (outer && outerFlag) return (current->cAttrOff & bit) ? kDispositionSetOff : kDispositionSetOn;
    return styleFlag ? kDispositionSetOff : kDispositionNone;
}

// The bold or italic of a style going off.
void RestoreFontAttribute(CFFont* current, const CFFont* outerFont, uint8_t* disposition, uint8_t seen, Attr bit) {
    if (*disposition == kDispositionNone) return;
    // With seen set, the font is left alone and only the record is cleared.
    if (!seen) {
        current->SetAttrRevertToStyle(bit);
        // After the revert the outer host font shows through, so an explicit setting is added only
        // where that font gives the wrong answer. SetOn with a bold outer font needs nothing more;
        // SetOff with a bold outer font needs an explicit off.
        const bool outerHas = outerFont && (outerFont->cAttrOn & bit);
        if (*disposition == kDispositionSetOn && !outerHas) current->Set(bit, 1, 1);
        if (*disposition == kDispositionSetOff && outerHas) current->Set(bit, 0, 1);
    }
    *disposition = kDispositionNone;
}

}  // namespace

void ComputeFontDispositions(CFText* text, CWPStyle* style) {
    CWPState* state = WPState();
    CFFont* current = TextFont(text);
    if (state == nullptr || style == nullptr || current == nullptr) return;
    // The style is not on the list yet, so the last entry is the style around it. Were it already
    // there, it would be taken for its own outer style.
    CFDoubleNode* innermost = state->cpActiveStyles ? state->cpActiveStyles->Last() : nullptr;
    CWPStyle* outer = EntryStyle(innermost, state);

    // What the text sets itself, else what the outer style brings.
    style->SetSavedTypeface(HasTypeface(current) ? current->cpTypeface : nullptr);
    // Saved before the blocks below send properties back to the style: once the revert flag is
    // set, HasSize and its siblings no longer see the text's own value.
    style->cSavedSize = HasSize(current) ? current->cPoints : 0;
    style->cbSavedColor = 0;
    if (HasColor(current)) SaveColor(style, current->cColor.GetRGBL());
    if (outer) {
        if (style->cpSavedTypeface == nullptr) style->SetSavedTypeface(StyleTypeface(outer));
        // Fills only the gaps, so a value the text sets itself is never replaced by one from the
        // outer style.
        if (style->cSavedSize == 0) style->cSavedSize = StyleSize(outer);
        uint32_t rgb = 0;
        if (!style->cbSavedColor && StyleColor(outer, &rgb)) SaveColor(style, rgb);
    }

    // Typeface.
    style->cTypefaceDisposition = kDispositionNone;
    const bool faceFollows = (current->cRevertFlag & CFFontDesc::TYPEFACE) != 0;
    // When the style brings a typeface, the text must follow it. Revert records that it already
    // did, SetOn that an explicit typeface was dropped for it; that one is in cpSavedTypeface by
    // now.
    if (style->cbSetsTypeface) {
        if (faceFollows) {
            style->cTypefaceDisposition = kDispositionRevert;
        } else {
            current->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
            style->cTypefaceDisposition = kDispositionSetOn;
        }
    } else if (faceFollows) {
        // The style brings no typeface, so the nearest active style that does supplies it as an
        // explicit setting. The search stops at that style even if its host font has no name to
        // give.
        for (CFDoubleNode* e = innermost; e; e = e->PrevLink()) {
            CWPStyle* s = EntryStyle(e, state);
            if (s && s->cbSetsTypeface) {
                const CFFont* font = HostFont(s);
                if (font && font->cpTypeface && font->cpTypeface[0]) {
                    current->SetTypeface(font->cpTypeface, 1);
                    style->cTypefaceDisposition = kDispositionSetOff;
                }
                break;
            }
        }
    }

    // Size.
    style->cSizeDisposition = kDispositionNone;
    const bool sizeFollows = (current->cRevertFlag & CFFontDesc::SIZE) != 0;
    if (style->cbSetsSize) {
        if (sizeFollows) {
            style->cSizeDisposition = kDispositionRevert;
        } else {
            // For example, a text with its own cPoints of 12 has 12 saved, follows the style from
            // here and gets SetOn. When the style goes off inside an outer size of 10,
            // RestoreFontDispositions sets 12 again.
            current->MySetDescRevertToStyle(CFFontDesc::SIZE);
            style->cSizeDisposition = kDispositionSetOn;
        }
    } else if (sizeFollows) {
        for (CFDoubleNode* e = innermost; e; e = e->PrevLink()) {
            CWPStyle* s = EntryStyle(e, state);
            if (s && s->cbSetsSize) {
                const CFFont* font = HostFont(s);
                // Unlike the typeface, the size is taken without a further test; having a host
                // font is enough.
                if (font) {
                    current->SetPoints(font->cPoints, 1);
                    style->cSizeDisposition = kDispositionSetOff;
                }
                break;
            }
        }
    }

    // Colour.
    style->cColorDisposition = kDispositionNone;
    const bool colorFollows = current->cColor.IsRevertToStyle() != 0;
    if (style->cbSetsColor) {
        if (colorFollows) {
            style->cColorDisposition = kDispositionRevert;
        } else {
            current->cColor.SetRevertToStyle(1);
            style->cColorDisposition = kDispositionSetOn;
        }
        // Neither the text nor the outer style had a colour. Saving 0 gives
        // RestoreFontDispositions a colour to set when this style goes off, where otherwise it
        // would only revert.
        if (!style->cbSavedColor) SaveColor(style, 0);
    } else if (colorFollows) {
        for (CFDoubleNode* e = innermost; e; e = e->PrevLink()) {
            CWPStyle* s = EntryStyle(e, state);
            if (s && s->cbSetsColor) {
                // The text follows its style here, so it had no colour to save and the saved one
                // came from the outer style. That is the colour made explicit; the style found by
                // the search only confirms that an active style sets one.
                if (style->cbSavedColor) {
                    SetColor(current, style->cSavedRedGreen | (static_cast<uint32_t>(style->cSavedBlue) << 16));
                    style->cColorDisposition = kDispositionSetOff;
                }
                break;
            }
        }
    }

    // Bold and italic that fonts imply.
    style->cBoldDisposition = FontAttributeDisposition(outer, style->cbInitialBold, outer ? outer->cbInitialBold : 0,
                                                       current, CFFontAttributes::BOLD);
    style->cItalicDisposition = FontAttributeDisposition(outer, style->cbInitialItalic,
                                                         outer ? outer->cbInitialItalic : 0, current,
                                                         CFFontAttributes::ITALIC);
    // The text's explicit bold is given up when the outer style is initially bold, the new one is
    // not and cBoldSeen is clear. Otherwise the setting would keep the new style's text bold.
    // Italic follows the same rule.
    if (outer && !style->cbInitialBold && !state->cBoldSeen && outer->cbInitialBold &&
        (current->cAttrOn & CFFontAttributes::BOLD))
        current->SetAttrRevertToStyle(CFFontAttributes::BOLD);
    if (outer && !style->cbInitialItalic && !state->cItalicSeen && outer->cbInitialItalic &&
        (current->cAttrOn & CFFontAttributes::ITALIC))
        current->SetAttrRevertToStyle(CFFontAttributes::ITALIC);
}

void RestoreFontDispositions(CFText* text, CWPStyle* outer, CWPStyle* style) {
    CWPState* state = WPState();
    CFFont* current = TextFont(text);
    if (state == nullptr || style == nullptr || current == nullptr) return;
    // Without the innermost remaining style, the outermost active entry's.
    if (outer == nullptr && state->cpActiveStyles)
        outer = EntryStyle(state->cpActiveStyles->First(), state);
    if (outer != nullptr) {
        // Typeface.
        const unsigned char* outerFace = StyleTypeface(outer);
        // SetOn and Revert are undone alike: back to the style first, then the saved typeface
        // explicitly, but only if the outer style does not already bring the same one.
        if (style->cTypefaceDisposition == kDispositionSetOn || style->cTypefaceDisposition == kDispositionRevert) {
            current->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
            if (style->cpSavedTypeface && !SameText(style->cpSavedTypeface, outerFace))
                current->SetTypeface(style->cpSavedTypeface, 1);
        } else if (style->cTypefaceDisposition == kDispositionSetOff) {
            // The typeface made explicit when the style went on is taken back only while it still
            // equals the outer one. If the text has changed it since, the change stays.
            if (SameText(current->cpTypeface, outerFace)) current->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
        }
        // Size.
        const int32_t outerSize = StyleSize(outer);
        if (style->cSizeDisposition == kDispositionSetOn || style->cSizeDisposition == kDispositionRevert) {
            current->MySetDescRevertToStyle(CFFontDesc::SIZE);
            // A saved size equal to the outer one stays a revert, so the text keeps following its
            // style instead of carrying a fixed copy.
            if (style->cSavedSize != 0 && style->cSavedSize != outerSize) current->SetPoints(style->cSavedSize, 1);
        } else if (style->cSizeDisposition == kDispositionSetOff) {
            if (current->cPoints == outerSize) current->MySetDescRevertToStyle(CFFontDesc::SIZE);
        }
        // Colour.
        uint32_t outerColor = 0;
        // The separate flag is needed because 0 is a valid colour and cannot stand for none.
        const bool outerHasColor = StyleColor(outer, &outerColor);
        const uint32_t saved = style->cSavedRedGreen | (static_cast<uint32_t>(style->cSavedBlue) << 16);
        if (style->cColorDisposition == kDispositionSetOn || style->cColorDisposition == kDispositionRevert) {
            current->cColor.SetRevertToStyle(1);
            // Without an outer colour there is nothing to compare with, so a saved colour is
            // always set explicitly.
            if (style->cbSavedColor && (!outerHasColor || saved != outerColor)) SetColor(current, saved);
        } else if (style->cColorDisposition == kDispositionSetOff) {
            if (outerHasColor && current->cColor.GetRGBL() == outerColor) {
                current->cColor.SetRevertToStyle(1);
            }
        }
        const CFFont* outerFont = HostFont(outer);
        // Compares with the outer host font's cAttrOn, not with the initial-bold flag that
        // ComputeFontDispositions used.
        RestoreFontAttribute(current, outerFont, &style->cBoldDisposition, state->cBoldSeen, CFFontAttributes::BOLD);
        RestoreFontAttribute(current, outerFont, &style->cItalicDisposition, state->cItalicSeen,
                             CFFontAttributes::ITALIC);
    }
    // Nothing to compare with: the current font stays as it is.
    style->SetSavedTypeface(nullptr);
    // Cleared even when no outer style was found. A second call before the next
    // ComputeFontDispositions therefore changes nothing in the font.
    style->cTypefaceDisposition = style->cSizeDisposition = style->cColorDisposition = kDispositionNone;
    style->cBoldDisposition = style->cItalicDisposition = kDispositionNone;
}
