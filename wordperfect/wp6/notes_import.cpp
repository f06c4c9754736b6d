// The 6.x note codes: the options codes into the state's two note options
// records, and a note's import: the note's codes in the document area are
// passed, its number style (the text before the number part's end) defines
// the numbering bullet when the options ask for it, and the rest of the
// text packet becomes the host's note stream.
#include "wordperfect/wp6/notes.h"

#include "blackbox/black_box.h"
#include "blackbox/special_effects.h"
#include "blackbox/text.h"
#include "wordperfect/data_view.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp6/sub_text.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

enum : uint8_t {
    kPageGroup = 0xD1,
    kSetNumberGroup = 0xD8,
    kNumberingMethodGroup = 0xD9,
    kIncrementGroup = 0xDB,
    kDecrementGroup = 0xDC,
};
enum : uint8_t { kSubFootnote = 0, kSubFootnoteEnd = 1, kSubEndnote = 2, kSubEndnoteEnd = 3 };
enum : uint8_t { kFootnoteNumberStart = 14, kFootnoteNumberEnd = 15, kEndnoteNumberStart = 16, kEndnoteNumberEnd = 17 };
// Numbering methods: the number kinds (also + 64) and the characters.
enum : uint8_t { kMethodCharacters = 5, kMethodSecondSet = 64 };
constexpr uint16_t kMethodKeptBits = 0xFE07;

CWPNoteOptions* Options(CWPState* state, bool endnote) {
    return endnote ? state->cEndnoteOptions.Get() : state->cFootnoteOptions.Get();
}

// The first byte of the non-deletable data: after the flags byte, the
// packet-ID list (flags bit 7) and the size word.
bool ValuesStart(const CWPDataView& d, uint32_t* at) {
    uint8_t flags = 0, count = 0;
    if (!d.Byte(0, &flags)) return false;
    if (!(flags & 0x80)) {
        *at = 3;
        return true;
    }
    if (!d.Byte(1, &count)) return false;
    *at = 4u + 2u * count;
    return true;
}

// The single packet ID a code carries (flags and a count of 1), else 0.
uint16_t SinglePacketId(const CWPDataView& d) {
    uint8_t flags = 0, count = 0;
    uint16_t id = 0;
    if (!d.Byte(0, &flags) || flags == 0 || !d.Byte(1, &count) || count != 1 || !d.Word(2, &id)) return 0;
    return id;
}

void SetTwips(const CWPDataView& d, uint32_t at, uint16_t* member) {
    uint16_t wp = 0;
    if (d.Word(at, &wp)) *member = WPToTwips(wp);
}

void ImportSeparator(const CWPDataView& d, CWPNoteOptions* options) {
    uint32_t o = 0;
    uint8_t flags = 0;
    if (!ValuesStart(d, &o) || !d.Byte(0, &flags)) return;
    uint16_t id = 0;
    options->cSeparatorPacket = flags != 0 && d.Word(2, &id) ? static_cast<int16_t>(id) : 0;
    SetTwips(d, o, &options->cSeparatorSpace[0]);
    SetTwips(d, o + 2, &options->cSeparatorSpace[1]);
    d.Byte(o + 4, &options->cSeparatorPosition);
    SetTwips(d, o + 5, &options->cSeparatorLength);
    SetTwips(d, o + 7, &options->cSeparatorWidth);
    options->cChangeBits |= kNoteOptionsChanged;
}

void ImportNumberingMethod(const CWPDataView& d, CWPNoteOptions* options) {
    uint32_t o = 0;
    uint8_t method = 0;
    if (!ValuesStart(d, &o) || !d.Byte(o + 1, &method)) return;
    uint16_t bits = static_cast<uint16_t>(options->cOptionBits & kMethodKeptBits);
    const uint8_t kind = method > kMethodSecondSet ? static_cast<uint8_t>(method - kMethodSecondSet) : method;
    switch (kind) {
    case 1: bits |= kNoteStyleBit4; break;
    case 2: bits |= kNoteStyleBit5; break;
    case 3: bits |= kNoteStyleBit6; break;
    case 4: bits |= kNoteStyleBit7; break;
    case kMethodCharacters: {
        uint8_t count = 0;
        for (; count < CWPNoteOptions::kNumberChars; ++count) {
            uint8_t c = 0;
            if (!d.Byte(o + 2 + count, &c) || c == 0) break;
            options->cNumberChars[count] = c;
        }
        options->cNumberCharCount = count;
        bits |= count > 0 ? kNoteCustomCharacters : kNoteStyleBit8;
        break;
    }
    default: break;
    }
    options->cOptionBits = bits;
    options->cChangeBits |= kNoteStyleChanged;
}

// The number of the note's options: sub 7 footnotes, 8 endnotes; null for
// another subgroup.
CWPNoteOptions* NumberOptions(CWPState* state, uint8_t sub) {
    if (sub != 7 && sub != 8) return nullptr;
    return Options(state, sub == 8);
}

// The numbering bullet of the kind defined from the number part of the
// note's text: what comes before the number, then the number itself.
void DefineNumberBullet(CWPState* state, CWPNoteOptions* options, bool endnote, const CWPSubText& text,
                        uint32_t numberPart) {
    CFBlackBox* bb = state->cpBlackBox;
    if (options->cbApplied) ++options->cBulletNumber;
    char name[32];
    NoteBulletName(endnote, options->cBulletNumber, name, sizeof name);
    CFSpecialEffects* bullet = bb->StartLodestar(reinterpret_cast<const uint8_t*>(name));
    CFText* bulletText = bullet != nullptr ? bullet->StartBulletText(1, 0) : nullptr;
    if (bulletText != nullptr) {
        state->cNoteKind = kNoteReadsBody;
        ReadSubText(text, bulletText, 0, numberPart);
        AddNoteNumber(bulletText, options->cOptionBits, options->cNumberChars, options->cNumberCharCount);
        bulletText->Send();
        bullet->EndBulletText();
    }
    bb->EndLodestar();
    options->cbApplied = 1;
    options->cChangeBits = static_cast<uint16_t>(options->cChangeBits & ~(kNoteNumberSet | kNoteStyleChanged));
}

// Passes the note's codes in the document area (text dropped) up to its
// number's end or the note's end; false when the note's end was met. Only
// a note read from the input has them there.
bool PassNoteCodes(CWPState* state, CWPVarCode* code) {
    if (code->cbCallersData) return false;
    state->cNoteKind = kNoteReadsNumber;
    ReadDocumentArea(code->cpText, -1, nullptr);
    return state->cCurrentNotePacket != 0;
}

// One footnote or endnote whose text is packet id. 0 when its text packet
// is missing.
int16_t ImportNote(CWPVarCode* code, uint16_t id) {
    CWPState* state = WPState();
    const bool endnote = code->cSubfunction == kSubEndnote;
    CWPNoteOptions* options = Options(state, endnote);
    CFBlackBox* bb = state->cpBlackBox;
    CWPStream* in = state->cpStream;
    if (options == nullptr || bb == nullptr || in == nullptr) return 1;

    if (!options->cbApplied || (options->cChangeBits & kNoteOptionsChanged)) {
        SendNoteSettings(bb, endnote, options->cNoteNumber, options->cOptionBits,
                         static_cast<uint8_t>(options->cChangeBits), options->cbApplied != 0);
        options->cChangeBits = static_cast<uint16_t>(options->cChangeBits & ~kNoteOptionsChanged);
    }
    const bool numberPassed = PassNoteCodes(state, code);
    const uint32_t position = in->Tell();

    CWPSubText text{};
    if (!FindSubText(state, id, &text)) {
        state->cNoteKind = 0;
        in->Seek(position);
        return 0;
    }
    // A text without the number part's end is all note text.
    const uint32_t numberPart = SubTextNumberLength(text);
    if (!options->cbApplied || (options->cChangeBits & kNoteStyleChanged))
        DefineNumberBullet(state, options, endnote, text, numberPart);
    options->cChangeBits = static_cast<uint16_t>(options->cChangeBits & ~kNoteNumberSet);

    // A page break waiting in the main text stays there.
    const int16_t pageBreak = state->cbPendingPageBreak;
    state->cbPendingPageBreak = 0;
    CFText* note = bb->StartTextStream(CFText::kFootnote, 0, 0, nullptr, 0);
    if (note != nullptr) {
        char name[32];
        NoteBulletName(endnote, options->cBulletNumber, name, sizeof name);
        SetNoteBullet(note, endnote, name);
        const uint8_t begin = PARA_BEGIN;
        note->Add(&begin, 1);
        state->cNoteKind = kNoteReadsText;
        ReadSubText(text, note, numberPart, text.cLength - numberPart);
        note->Send();
        bb->EndTextStream();
    }
    state->cbPendingPageBreak = pageBreak;
    in->Seek(position);
    if (numberPassed) {
        state->cNoteKind = kNoteReadsNumber;
        ReadDocumentArea(code->cpText, -1, nullptr);
    }
    state->cNoteKind = 0;
    state->cCurrentNotePacket = 0;
    ++options->cNoteNumber;
    return 1;
}

}  // namespace

void ImportNoteOptionCode(CWPVarCode* code) {
    CWPState* state = WPState();
    if (code == nullptr || state == nullptr) return;
    const CWPDataView d = CodeDataView(code);
    const uint8_t sub = code->cSubfunction;
    uint32_t o = 0;
    if (!ValuesStart(d, &o)) return;
    if (code->cCode == kPageGroup) {
        CWPNoteOptions* footnotes = Options(state, false);
        CWPNoteOptions* options = (sub == 8 || sub == 10) ? Options(state, true) : footnotes;
        if (options == nullptr) return;
        switch (sub) {
        case 7: case 8:
            SetTwips(d, 3, &options->cSpacing);
            options->cChangeBits |= kNoteOptionsChanged;
            break;
        case 9: case 10:
            SetTwips(d, 3, &options->cKeepTogether);
            options->cChangeBits |= kNoteOptionsChanged;
            break;
        case 11: case 12: case 13: {
            const uint16_t bit = sub == 11 ? kNoteRestartEachPage : sub == 12 ? kNoteContinuedMessages : kNoteOptionBit2;
            uint8_t on = 0;
            if (!d.Byte(3, &on)) return;
            options->cOptionBits = static_cast<uint16_t>(on ? options->cOptionBits | bit : options->cOptionBits & ~bit);
            options->cChangeBits |= kNoteOptionsChanged;
            break;
        }
        case 14:
            ImportSeparator(d, options);
            break;
        default:
            break;
        }
        return;
    }
    CWPNoteOptions* options = NumberOptions(state, sub);
    if (options == nullptr) return;
    uint16_t number = 0;
    switch (code->cCode) {
    case kSetNumberGroup:
        if (!d.Word(o + 2, &number)) return;
        options->cNoteNumber = number;
        options->cChangeBits |= kNoteNumberSet;
        break;
    case kNumberingMethodGroup:
        ImportNumberingMethod(d, options);
        break;
    case kIncrementGroup:
        ++options->cNoteNumber;
        options->cChangeBits |= kNoteNumberSet;
        break;
    case kDecrementGroup:
        --options->cNoteNumber;
        options->cChangeBits |= kNoteNumberSet;
        break;
    default:
        break;
    }
}

void ImportNoteCode(CWPVarCode* code) {
    CWPState* state = WPState();
    if (code == nullptr || state == nullptr) return;
    const uint8_t sub = code->cSubfunction;
    if (sub == kSubFootnoteEnd || sub == kSubEndnoteEnd) {
        state->cCurrentNotePacket = 0;
        return;
    }
    if (sub != kSubFootnote && sub != kSubEndnote) return;
    // A note met while another note's codes or text are read is passed.
    if (state->cNoteKind != 0) return;
    const uint16_t id = SinglePacketId(CodeDataView(code));
    state->cCurrentNotePacket = id;
    if (id != 0 && code->cpText != nullptr) ImportNote(code, id);
}

void ImportNumberDisplayCode(CWPVarCode* code) {
    CWPState* state = WPState();
    if (code == nullptr || state == nullptr) return;
    const uint8_t sub = code->cSubfunction;
    if (state->cNoteKind == kNoteReadsText && (sub == kFootnoteNumberStart || sub == kEndnoteNumberStart))
        state->cNoteKind = kNoteTextNumber;
    else if (state->cNoteKind == kNoteTextNumber && (sub == kFootnoteNumberEnd || sub == kEndnoteNumberEnd))
        state->cNoteKind = kNoteReadsText;
}
