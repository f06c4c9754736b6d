// The imported styles: the initial style, the style packets, the look-ups
// and the bullet text of a paragraph style's codes; and the operations that
// work out, as a style goes on or off in the text, which font properties
// the style supplies and which the text keeps.
#include "wordperfect/wp5/styles.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

using Attr = CFFontAttributes::attributes;

// Fallback for when the string table yields no name; its size counts the closing NUL, which
// InitialStyleName copies along.
const unsigned char kInitialStyleLiteral[] = "InitialStyle";

// Byte offsets within a packet's header. The two counts are words, so the header has to reach at
// least through byte 83.
enum : uint16_t {
    kPacketTypeByte = 21,
    kPacketDescription = 22,
    kPacketCodeLength = 78,
    kPacketEndCodeCount = 82,
};

// Low byte first: the bytes 0x34 0x12 give 0x1234. Reading byte by byte also needs no alignment.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// At most max characters of field, up to its first NUL, terminated.
void CopyField(unsigned char* out, const uint8_t* field, uint16_t max) {
    // The buffer needs max + 1 bytes, since a field that fills its whole width has no NUL of its
    // own and still gets one here.
    uint16_t n = 0;
    while (n < max && field[n] != 0) {
        out[n] = field[n];
        ++n;
    }
    out[n] = 0;
}

// The result points into the host style and is not a copy; null when the record is null or has no
// host style.
CFFont* HostFont(const CWPStyle* style) {
    return style && style->cpHostStyle ? &style->cpHostStyle->cFont : nullptr;
}

// The text's font node after a flush (a flush deletes nodes that went
// back to the style, so a node is never held across one).
CFFont* TextFont(CFText* text) {
    // Every call flushes the text, so a font pointer from an earlier call must not be used after a
    // later one. The functions below therefore fetch the font once and work on that node.
    if (text == nullptr) return nullptr;
    text->Send();
    return static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
}

CWPStyle* EntryStyle(CFDoubleNode* entry, CWPState* state) {
    if (entry == nullptr) return nullptr;
    return FindImportedStyle(nullptr, static_cast<CWPStyleRef*>(entry)->cStyleNumber, state);
}

// The host special effects of a paragraph style's host style, or null.
bool HasTypeface(const CFFont* font) {
    // A typeface counts as the font's own only if it does not follow the style and its name is not
    // empty.
    return font && !(font->cRevertFlag & CFFontDesc::TYPEFACE) && font->cpTypeface && font->cpTypeface[0];
}
bool HasSize(const CFFont* font) { return font && !(font->cRevertFlag & CFFontDesc::SIZE); }
// Colour keeps its follow-the-style mark in the colour object, unlike typeface and size, which use
// bits of cRevertFlag.
bool HasColor(CFFont* font) { return font && !font->cColor.IsRevertToStyle(); }

bool SameText(const unsigned char* a, const unsigned char* b) {
    // Two null names are equal, and a null never equals a real name, so a missing typeface differs
    // from any that is set.
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

// What a style brings for a value: its host font's own value, else what it
// saved when it went on.
const unsigned char* StyleTypeface(const CWPStyle* style) {
    const CFFont* font = HostFont(style);
    if (HasTypeface(font)) return font->cpTypeface;
    // The saved typeface is dropped by RestoreFontDispositions, so this fallback serves a style
    // while it is on.
    return style ? style->cpSavedTypeface : nullptr;
}
int32_t StyleSize(const CWPStyle* style) {
    const CFFont* font = HostFont(style);
    if (HasSize(font)) return font->cPoints;
    // 0 stands for no size known; the callers test for it before they set a size.
    return style ? style->cSavedSize : 0;
}
// Colour as red | green << 8 | blue << 16; false when the style has none.
bool StyleColor(CWPStyle* style, uint32_t* rgb) {
    // On false the caller's value is left untouched, so callers preset it or check the result
    // first.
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

// Splits the colour over two fields: 0x332211 (red 0x11, green 0x22, blue 0x33) is kept as 0x2211
// and 0x33. The flag is what tells a saved black from no colour.
void SaveColor(CWPStyle* style, uint32_t rgb) {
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
    // When a style is active more than once, this finds its latest entry, the one an off code
    // ends.
    if (list == nullptr || style == nullptr) return nullptr;
    for (CFDoubleNode* e = list->Last(); e; e = e->PrevLink())
        if (static_cast<CWPStyleRef*>(e)->cStyleNumber == style->cStyleNumber) return e;
    return nullptr;
}

// Takes over the record: it goes to the front of the list, or is deleted when there is no list. A
// caller must not use it afterwards. As the newest comes first, a look-up finds the last imported
// of two styles with the same name.
void AddImported(CWPState* state, CWPStyle* style) {
    if (state->cpImportedStyles)
        state->cpImportedStyles->AddBefore(style, state->cpImportedStyles->First());
    else
        delete style;
}

// The count stops at 0xFFFF instead of wrapping round to a small number.
uint16_t ImportedCount(const CWPState* state) {
    uint16_t n = 0;
    if (state->cpImportedStyles)
        for (CFDoubleNode* e = state->cpImportedStyles->First(); e && n < 0xFFFF; e = e->NextLink()) ++n;
    return n;
}

// One style packet (the stream at its data, length bytes): a host style
// and its record. A packet too short for its header is skipped.
void ImportStylePacket(CFText* text, uint16_t type, uint32_t length, CWPState* state) {
    uint8_t header[kStylePacketHeaderSize];
    if (length < kStylePacketHeaderSize) return;
    if (state->cpStream->Read(header, kStylePacketHeaderSize) != kStylePacketHeaderSize) return;

    unsigned char name[kStyleNameBytes + 1];
    CopyField(name, header, kStyleNameBytes);
    // Without a name no code could call for the style by name, so nothing is opened in the black
    // box.
    if (name[0] == 0) return;
    unsigned char description[kStyleDescriptionBytes + 1];
    CopyField(description, header + kPacketDescription, kStyleDescriptionBytes);
    // The begin codes follow the header; they never reach past the packet.
    uint32_t codes = Word(header + kPacketCodeLength);
    // A header that claims 500 bytes of codes when 200 follow it gets 200. The subtraction cannot
    // wrap, because the length was checked against the header size above.
    if (codes > length - kStylePacketHeaderSize) codes = length - kStylePacketHeaderSize;

    CFBlackBox* blackBox = state->cpBlackBox;
    unsigned char basedOn[kInitialStyleNameSize];
    // Names the initial style as the base, through the same function that named it when it was
    // created, so the two names agree.
    InitialStyleName(state, basedOn);
    CFStyleTag* host = blackBox->StartStyle(CFBlackBox::CHARACTER, name, basedOn);
    if (host == nullptr) return;
    CFCharacterStyle* hostStyle = static_cast<CFCharacterStyle*>(host);
    if (description[0]) hostStyle->SetStyleDescription(description);

    CWPStyle* style = QpNew<CWPStyle>(name);
    if (style == nullptr || style->cpName == nullptr) {
        delete style;
        // StartStyle has opened the host style by now, so this early return has to close it too.
        blackBox->EndStyle(1, 0);
        return;
    }
    style->cpHostStyle = hostStyle;
    // Only the lowest bit of the type byte counts: 0 and 2 give a character style, 1 and 3 an open
    // one.
    style->cStyleType = (header[kPacketTypeByte] & 1) ? kStyleTypeOpen : kStyleTypeCharacter;
    style->cStyleNumber = type;
    style->cEndCodeCount = Word(header + kPacketEndCodeCount);
    // Two copies are needed: the remaining count is used up as end codes are read, and
    // BeginStyleOffCodes refills it from the packet's count.
    style->cRemainingEndCodes = style->cEndCodeCount;
    // State and current style have to be set before the codes are read: the handlers for style
    // definitions add attributes and font changes to cpCurrentStyle.
    state->cReaderState = kReaderStyleDefinition;
    state->cpCurrentStyle = style;
    if (codes) ReadDocumentArea(text, static_cast<int32_t>(codes), nullptr);
    EndBulletText(style);
    blackBox->EndStyle(1, 0);
    // Listed only once its definition has been read, so a code inside the definition cannot find
    // the half-built style by name or number.
    AddImported(state, style);
    state->cReaderState = kReaderMainText;
    state->cpCurrentStyle = nullptr;
}

}  // namespace

// ---- the records -------------------------------------------------------------

void InitialStyleName(CWPState* state, unsigned char* buffer) {
    // The buffer has to hold kInitialStyleNameSize bytes. Clearing it first lets the test below
    // notice a message that was not delivered. ApplyStyleOff finds the initial style by this name,
    // so each use has to go through this function.
    buffer[0] = 0;
    if (state && state->cpStrings) state->cpStrings->GetMessage(kInitialStyleNameId, buffer, kInitialStyleNameSize);
    if (buffer[0] == 0) std::memcpy(buffer, kInitialStyleLiteral, sizeof kInitialStyleLiteral);
}

// ---- import of the definitions ---------------------------------------------------

void ImportInitialStyle(CFText* text, uint16_t number, CWPState* state) {
    if (state == nullptr || state->cpStream == nullptr || state->cpBlackBox == nullptr) return;
    CWPStream* input = state->cpStream;
    // Reading the initial codes moves the stream; the caller's position is put back at the end.
    const uint32_t position = input->Tell();

    unsigned char name[kInitialStyleNameSize];
    InitialStyleName(state, name);
    CWPStyle* style = nullptr;
    CFStyleTag* host = state->cpBlackBox->StartStyle(CFBlackBox::CHARACTER, name, nullptr);
    // The record is made only if the black box opened a host style. If either is missing, the
    // initial codes are still read further down, but as main text and with no style to act on.
    if (host != nullptr) style = QpNew<CWPStyle>(name);
    if (style != nullptr && style->cpName != nullptr) {
        CFCharacterStyle* hostStyle = static_cast<CFCharacterStyle*>(host);
        // Stands in when there is no font list. With one, its default size comes first, and
        // GetDefaultFont may then replace size, bold and italic through the pointers.
        uint16_t sizeTwips = CWPFontList::kDefaultSize;
        uint8_t bold = 0, italic = 0;
        const unsigned char* typeface = nullptr;
        if (state->cFontList) {
            sizeTwips = state->cFontList->cDefaultSize;
            typeface = GetDefaultFont(state->cFontList.Get(), &sizeTwips, &bold, &italic);
        }
        if (bold) hostStyle->cFont.Set(CFFontAttributes::BOLD, 1, 1);
        if (italic) hostStyle->cFont.Set(CFFontAttributes::ITALIC, 1, 1);
        hostStyle->cFont.SetPoints(static_cast<int32_t>(TwipsToHost(sizeTwips)), 1);
        if (typeface && typeface[0]) hostStyle->cFont.SetTypeface(typeface, 1);
        style->cpHostStyle = hostStyle;
        // Bold and italic that come from the font itself are noted apart from the attributes;
        // ComputeFontDispositions compares these flags between the outer style and the new one.
        style->cbInitialBold = bold ? 1 : 0;
        style->cbInitialItalic = italic ? 1 : 0;
        state->cpCurrentStyle = style;
        state->cReaderState = kReaderInitialCodes;
    } else {
        delete style;
        style = nullptr;
        // Nothing may stay half-built in the black box.
        if (host != nullptr) state->cpBlackBox->EndStyle(0, 1);
        state->cpCurrentStyle = nullptr;
        state->cReaderState = kReaderMainText;
    }

    // Called in both cases, with the reader state set above deciding whether the codes go to the
    // style or to the text.
    ReadInitialCodes(state, text);

    // A style code among the initial codes may have moved the reader on:
    // the style is finished all the same, so that it is neither lost nor
    // left open in the black box.
    if (style != nullptr) {
        EndBulletText(style);
        state->cpBlackBox->EndStyle(1, 0);
        if (text) {
            CFTag* tag = static_cast<CFTag*>(text->GetObject(changekind::kParagraphStyle, nullptr));
            if (tag) tag->Set(name);
        }
        // Number and list entry come after the codes are read, so none of them can look up the
        // unfinished style.
        style->cStyleNumber = number;
        AddImported(state, style);
    }
    // Set even if no style could be made. It marks the step as done, and ImportStyles then allows
    // one more record.
    state->cbInitialStyleDone = 1;
    state->cReaderState = kReaderMainText;
    state->cpCurrentStyle = nullptr;
    if (input->Tell() != position) input->Seek(position);
}

void ImportStyles(CFText* text, CWPState* state) {
    if (state == nullptr || state->cpStream == nullptr || state->cpBlackBox == nullptr) return;
    for (uint32_t type = kFirstStylePacket; type <= kLastStylePacket; ++type) {
        // The initial style shares the list with the packets, so the limit rises by one once it
        // has been imported and the packets keep their full number.
        if (ImportedCount(state) >= kMaxImportedStyles + (state->cbInitialStyleDone ? 1 : 0)) break;
        // Types are not dense: the export never writes 256, and a file may
        // leave any type out.
        const uint32_t length = FindPacket(state->cpStream, static_cast<uint16_t>(type));
        // A length of 0 means there is no packet of this type. For the others ImportStylePacket
        // starts reading at the place where FindPacket left the stream.
        if (length == 0) continue;
        ImportStylePacket(text, static_cast<uint16_t>(type), length, state);
    }
    state->cReaderState = kReaderMainText;
    state->cpCurrentStyle = nullptr;
}

int16_t StyleMatches(const unsigned char* name, uint16_t number, const CWPStyle* style) {
    if (style == nullptr) return 0;
    // A non-empty name decides alone: if it differs, the number is not tried, even where it would
    // match. The comparison is by exact bytes, so case counts.
    if (name && name[0]) return style->cpName && SameText(style->cpName, name) ? 1 : 0;
    return style->cStyleNumber == number ? 1 : 0;
}

CWPStyle* FindImportedStyle(const unsigned char* name, uint16_t number, CWPState* state) {
    if (state == nullptr || state->cpImportedStyles == nullptr) return nullptr;
    // The first match wins, and as AddImported puts records in front, that is the newest one.
    for (CFDoubleNode* e = state->cpImportedStyles->First(); e; e = e->NextLink()) {
        CWPStyle* style = static_cast<CWPStyle*>(e);
        if (StyleMatches(name, number, style)) return style;
    }
    return nullptr;
}

// ---- switching a style on and off ------------------------------------------------

void ReapplyOuterStyles(CFText* text, int16_t on, CWPStyle* style) {
    // Withdraws the explicit attributes of all active styles, from the innermost outwards, with
    // the reapply flag set, so that an attribute the text itself switched off stays off.
    CWPState* state = WPState();
    if (state == nullptr || state->cpActiveStyles == nullptr || style == nullptr) return;
    CFDoubleNode* entry = state->cpActiveStyles->Last();
    CWPStyle* inner = EntryStyle(entry, state);
    if (inner == nullptr) return;
    // A character style inside a paragraph style leaves the paragraph's
    // attributes in force.
    if (on && inner->cStyleType == kStyleTypeParagraph && style->cStyleType != kStyleTypeParagraph) return;
    for (; entry; entry = entry->PrevLink()) {
        CWPStyle* outer = EntryStyle(entry, state);
        // An entry whose style cannot be resolved ends the walk; the styles outside it are not
        // touched.
        if (outer == nullptr) break;
        RestoreAttributes(text, 1, outer);
    }
}

// Works out, attribute by attribute, what has to change in the text's font for the style to show
// as it should, and notes in cAttrDispositions how RestoreAttributes undoes it. The style's
// earlier notes are overwritten, so they have to be restored before this is called again for the
// same style.
void ComputeAttributeDispositions(CFText* text, int16_t on, CWPStyle* style) {
    CWPState* state = WPState();
    CFFont* current = TextFont(text);
    if (state == nullptr || style == nullptr || current == nullptr) return;
    // The outer entry: going on, the innermost that is not the style;
    // going off, the one below the style's own.
    CFDoubleNode* outer = nullptr;
    if (state->cpActiveStyles) {
        if (on) {
            outer = state->cpActiveStyles->Last();
            // Entries of the same style at the end of the list are passed over, so that a style
            // switched on inside itself is not taken for its own outer style.
            while (outer && static_cast<CWPStyleRef*>(outer)->cStyleNumber == style->cStyleNumber)
                outer = outer->PrevLink();
        } else {
            CFDoubleNode* own = FindEntry(state->cpActiveStyles, style);
            outer = own ? own->PrevLink() : nullptr;
        }
    }
    const CFFont* styleFont = HostFont(style);
    for (uint16_t i = 0; i < CWPStyle::kAttributeDispositions; ++i) {
        const Attr bit = static_cast<Attr>(StyleDispositionAttribute(i));
        style->cAttrDispositions[i] = kDispositionNone;
        // The style switches the attribute on, so an explicit value in the text must give way or
        // it would hide the style. An explicit off is remembered as SetOff: if the text had bold
        // off and the style is bold, bold shows while the style is on, and RestoreAttributes
        // switches it off again.
        if (styleFont && (styleFont->cAttrOn & bit)) {
            if (current->cAttrOff & bit) {
                current->SetAttrRevertToStyle(bit);
                style->cAttrDispositions[i] = kDispositionSetOff;
            } else if (current->cAttrOn & bit) {
                current->SetAttrRevertToStyle(bit);
            }
            continue;
        }
        // An explicit on or off of the text itself outranks whatever the outer styles say.
        if ((current->cAttrOn | current->cAttrOff) & bit) continue;
        // The style lacks the attribute but an outer one may have it. Inside a bold style, a style
        // with italic alone would lose the bold, so bold is set explicitly in the text and noted
        // as Revert, to be withdrawn later. The nearest style that has it is enough.
        for (CFDoubleNode* e = outer; e; e = e->PrevLink()) {
            const CFFont* font = HostFont(EntryStyle(e, state));
            if (font && (font->cAttrOn & bit)) {
                current->Set(bit, 1, 1);
                style->cAttrDispositions[i] = kDispositionRevert;
                break;
            }
        }
    }
}

// Undoes what ComputeAttributeDispositions noted for the style. The notes themselves stay as they
// are until the next computation. With reapply set, nothing is switched off and an explicit off in
// the text is respected.
void RestoreAttributes(CFText* text, int16_t reapply, CWPStyle* style) {
    CFFont* current = TextFont(text);
    if (style == nullptr || current == nullptr) return;
    for (uint16_t i = 0; i < CWPStyle::kAttributeDispositions; ++i) {
        const Attr bit = static_cast<Attr>(StyleDispositionAttribute(i));
        switch (style->cAttrDispositions[i]) {
            case kDispositionSetOn: current->Set(bit, 1, 1); break;
            case kDispositionSetOff:
                if (!reapply) current->Set(bit, 0, 1);
                break;
            case kDispositionRevert:
                // On a reapply an explicit off is the text's own and stays; in other cases the
                // value goes back to following the style.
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
    // The outer style's flag is asked first. Outer bold gives SetOff if the text has bold
    // explicitly off, else SetOn; with no outer bold, a bold style gives SetOff, and a plain one
    // None.
    if (outer && outerFlag) return (current->cAttrOff & bit) ? kDispositionSetOff : kDispositionSetOn;
    return styleFlag ? kDispositionSetOff : kDispositionNone;
}

// The bold or italic of a style going off.
void RestoreFontAttribute(CFFont* current, const CFFont* outerFont, uint8_t* disposition, uint8_t seen, Attr bit) {
    if (*disposition == kDispositionNone) return;
    // A non-zero seen flag leaves the font untouched; the disposition is cleared all the same.
    if (!seen) {
        current->SetAttrRevertToStyle(bit);
        const bool outerHas = outerFont && (outerFont->cAttrOn & bit);
        // An explicit value is written only where the outer style would show the opposite. SetOn
        // under an outer font without bold sets bold; under a bold one, following the style is
        // enough.
        if (*disposition == kDispositionSetOn && !outerHas) current->Set(bit, 1, 1);
        if (*disposition == kDispositionSetOff && outerHas) current->Set(bit, 0, 1);
    }
    *disposition = kDispositionNone;
}

}  // namespace

// Does for typeface, size and colour what ComputeAttributeDispositions does for attributes, and
// saves the values in force before the style. The style must not be in the active list yet,
// because the last entry is taken as its outer style.
void ComputeFontDispositions(CFText* text, CWPStyle* style) {
    CWPState* state = WPState();
    CFFont* current = TextFont(text);
    if (state == nullptr || style == nullptr || current == nullptr) return;
    CFDoubleNode* innermost = state->cpActiveStyles ? state->cpActiveStyles->Last() : nullptr;
    CWPStyle* outer = EntryStyle(innermost, state);

    // What the text sets itself, else what the outer style brings.
    style->SetSavedTypeface(HasTypeface(current) ? current->cpTypeface : nullptr);
    // 0 marks a size that is not known yet, which the outer style may then fill in.
    style->cSavedSize = HasSize(current) ? current->cPoints : 0;
    style->cbSavedColor = 0;
    if (HasColor(current)) SaveColor(style, current->cColor.GetRGBL());
    if (outer) {
        if (style->cpSavedTypeface == nullptr) style->SetSavedTypeface(StyleTypeface(outer));
        if (style->cSavedSize == 0) style->cSavedSize = StyleSize(outer);
        uint32_t rgb = 0;
        if (!style->cbSavedColor && StyleColor(outer, &rgb)) SaveColor(style, rgb);
    }

    // Typeface.
    style->cTypefaceDisposition = kDispositionNone;
    const bool faceFollows = (current->cRevertFlag & CFFontDesc::TYPEFACE) != 0;
    // Three outcomes matter later. SetOn: the text had a typeface of its own, now withdrawn so
    // that the style's shows. Revert: the text already followed the style, so nothing was changed.
    // SetOff, set below: the style has no typeface, and an outer style's was made explicit to keep
    // it in force.
    if (style->cbSetsTypeface) {
        if (faceFollows) {
            style->cTypefaceDisposition = kDispositionRevert;
        } else {
            current->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
            style->cTypefaceDisposition = kDispositionSetOn;
        }
    } else if (faceFollows) {
        for (CFDoubleNode* e = innermost; e; e = e->PrevLink()) {
            CWPStyle* s = EntryStyle(e, state);
            // The nearest style that sets a typeface decides, even if its host font turns out to
            // have none; styles further out are hidden by it.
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
            current->MySetDescRevertToStyle(CFFontDesc::SIZE);
            style->cSizeDisposition = kDispositionSetOn;
        }
    } else if (sizeFollows) {
        // Same search as for the typeface. If the outer style sets size 14 and this style sets
        // none, the text gets an explicit 14 and the disposition SetOff.
        for (CFDoubleNode* e = innermost; e; e = e->PrevLink()) {
            CWPStyle* s = EntryStyle(e, state);
            if (s && s->cbSetsSize) {
                const CFFont* font = HostFont(s);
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
        // With no earlier colour to be found, black is saved, so that RestoreFontDispositions has
        // a colour to return to.
        if (!style->cbSavedColor) SaveColor(style, 0);
    } else if (colorFollows) {
        for (CFDoubleNode* e = innermost; e; e = e->PrevLink()) {
            CWPStyle* s = EntryStyle(e, state);
            if (s && s->cbSetsColor) {
                if (style->cbSavedColor) {
                    // The colour comes from the saved value, which at this point is the outer
                    // style's, as the text had none of its own.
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
    // The text's explicit bold is withdrawn where the outer font implied bold, this style's font
    // does not, and the seen flag is clear; otherwise it would carry on into the new style. Italic
    // is handled alike below.
    if (outer && !style->cbInitialBold && !state->cBoldSeen && outer->cbInitialBold &&
        (current->cAttrOn & CFFontAttributes::BOLD))
        current->SetAttrRevertToStyle(CFFontAttributes::BOLD);
    if (outer && !style->cbInitialItalic && !state->cItalicSeen && outer->cbInitialItalic &&
        (current->cAttrOn & CFFontAttributes::ITALIC))
        current->SetAttrRevertToStyle(CFFontAttributes::ITALIC);
}

// Reverses ComputeFontDispositions when the style goes off. The outer style passed in is the one
// that remains, so the caller has to remove the style from the active list first.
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
        // The font first goes back to following the style; the saved typeface is made explicit
        // only if it differs from what the outer style gives, so the text carries no needless
        // value.
        if (style->cTypefaceDisposition == kDispositionSetOn || style->cTypefaceDisposition == kDispositionRevert) {
            current->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
            if (style->cpSavedTypeface && !SameText(style->cpSavedTypeface, outerFace))
                current->SetTypeface(style->cpSavedTypeface, 1);
        } else if (style->cTypefaceDisposition == kDispositionSetOff) {
            // The explicit typeface was lent by the outer style. It is withdrawn only while it
            // still equals that style's; one changed in the meantime stays.
            if (SameText(current->cpTypeface, outerFace)) current->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
        }
        // Size.
        const int32_t outerSize = StyleSize(outer);
        if (style->cSizeDisposition == kDispositionSetOn || style->cSizeDisposition == kDispositionRevert) {
            current->MySetDescRevertToStyle(CFFontDesc::SIZE);
            // With 12 saved and an outer size of 10, the text gets an explicit 12; with 10 saved
            // it just follows the outer style.
            if (style->cSavedSize != 0 && style->cSavedSize != outerSize) current->SetPoints(style->cSavedSize, 1);
        } else if (style->cSizeDisposition == kDispositionSetOff) {
            if (current->cPoints == outerSize) current->MySetDescRevertToStyle(CFFontDesc::SIZE);
        }
        // Colour.
        uint32_t outerColor = 0;
        const bool outerHasColor = StyleColor(outer, &outerColor);
        const uint32_t saved = style->cSavedRedGreen | (static_cast<uint32_t>(style->cSavedBlue) << 16);
        if (style->cColorDisposition == kDispositionSetOn || style->cColorDisposition == kDispositionRevert) {
            current->cColor.SetRevertToStyle(1);
            // The saved colour is also made explicit when the outer style has none, since there is
            // then nothing that would supply it.
            if (style->cbSavedColor && (!outerHasColor || saved != outerColor)) SetColor(current, saved);
        } else if (style->cColorDisposition == kDispositionSetOff) {
            if (outerHasColor && current->cColor.GetRGBL() == outerColor) {
                current->cColor.SetRevertToStyle(1);
            }
        }
        const CFFont* outerFont = HostFont(outer);
        RestoreFontAttribute(current, outerFont, &style->cBoldDisposition, state->cBoldSeen, CFFontAttributes::BOLD);
        RestoreFontAttribute(current, outerFont, &style->cItalicDisposition, state->cItalicSeen,
                             CFFontAttributes::ITALIC);
    }
    // Nothing to compare with: the current font stays as it is.
    style->SetSavedTypeface(nullptr);
    // Cleared even without an outer style, so that a second restore before the next computation
    // changes nothing in the font.
    style->cTypefaceDisposition = style->cSizeDisposition = style->cColorDisposition = kDispositionNone;
    style->cBoldDisposition = style->cItalicDisposition = kDispositionNone;
}
