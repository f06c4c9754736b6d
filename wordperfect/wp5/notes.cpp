#include "wordperfect/wp5/notes.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "blackbox/footnote.h"
#include "blackbox/note_options.h"
#include "blackbox/special_effects.h"
#include "blackbox/text.h"
#include "blackbox/text_items.h"
#include "filtlib/alloc.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/note_numbers.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

// Data offsets of the note options code.
enum : uint16_t {
    kOptValue24 = 76,
    kOptRawWord = 78,
    kOptSpacing = 80,
    kOptKeepTogether = 82,
    kOptFlags = 84,
    kOptCustomCount = 85,
    // Each character takes two bytes, so the ten bytes from 86 up to the first string at 96 hold
    // five.
    kOptCustomChars = 86,
    kOptString1 = 96,
    kOptString2 = 116,
    kOptMeasures = 136,
    kOptFiveWords = 142,
    kOptLastByte = 155,
    // ImportNoteOptions asks for this whole length at once, so a single null test covers its reads
    // up to offset 155.
    kOptionsSize = 156,
};

// Bits of the options code's flag byte.
enum : uint8_t {
    kFlagCustom = 0x01,
    kFlagStyle = 0x02,
    kFlagRestart = 0x04,
    kFlagContinued = 0x08,
    kFlagNoBit2 = 0x10,
    kFlagShortLine = 0x20,
    kFlagMarginLine = 0x40,
};

// The option bits an options code decides (the rest stay).
const uint16_t kFootnoteCodeBits = CWPNoteOptions::kRestartEachPage | CWPNoteOptions::kContinuedMessages |
                                   CWPNoteOptions::kOptionBit2 | CWPNoteOptions::kShortSeparator |
                                   CWPNoteOptions::kMarginSeparator;

const uint8_t kNumberCode = 0x8D;
const uint8_t kSubFootnote = 0;
const uint8_t kSubEndnote = 1;
// The note code's header: 4 bytes, then 2c + 11 more for a footnote whose
// fourth byte is c, 3 more for an endnote.
const uint16_t kNoteFirstBytes = 4;
const uint16_t kEndnoteMore = 3;
const uint16_t kClosingBytes = 4;

// The default number style: superscript on, the number, superscript off.
const uint8_t kDefaultStyle[] = {0xC3, 0x05, 0xC3, kNumberCode, 0xC4, 0x05, 0xC4};

// The numbering bullets of footnotes [0] and endnotes [1]: the number
// after the name; raised before every definition but the first. They live
// as long as the library.
uint32_t gBulletNumber[2] = {0, 0};
bool gBulletDefined[2] = {false, false};

uint16_t Word(const uint8_t* d, uint16_t at) { return VarCodeWord(d, at); }

// A number-style string of kStyleStringSize bytes and a closing 0.
uint8_t* NewStyleString() { return QpNewArray<uint8_t>(CWPNoteOptions::kStyleStringSize + 1u); }

// The bytes of a number-style string before its first 0x8D (all of them
// when it has none); with stopAtZero also before its first 0.
uint16_t StyleLengthBefore(const uint8_t* s, bool stopAtZero) {
    // For the default style C3 05 C3 8D C4 05 C4 the result is 3, the bytes that switch
    // superscript on. Without 0x8D, and with no stop at zero, it is the full string size.
    uint16_t n = 0;
    while (n < CWPNoteOptions::kStyleStringSize && s[n] != kNumberCode && !(stopAtZero && s[n] == 0)) ++n;
    return n;
}

// The name of the numbering bullet of a kind into buffer.
void BulletName(bool endnote, char* buffer, size_t size) {
    NoteBulletName(endnote, gBulletNumber[endnote ? 1 : 0], buffer, size);
}

// The named bullet that numbers the notes of a kind: the second
// number-style string, then the custom characters or an outline number.
void DefineNumberBullet(CFBlackBox* bb, CWPNoteOptions* options, const char* name) {
    CFSpecialEffects* bullet = bb->StartLodestar(reinterpret_cast<const uint8_t*>(name));
    CFText* text = bullet != nullptr ? bullet->StartBulletText(1, 1) : nullptr;
    if (text != nullptr) {
        if (options->cpStyleString2 != nullptr) {
            const uint16_t n = StyleLengthBefore(options->cpStyleString2, true);
            if (n > 0) ReadDocumentArea(text, n, options->cpStyleString2);
        }
        AddNoteNumber(text, options->cOptionBits, options->cCustomChars, CWPNoteOptions::kCustomChars);
        bullet->EndBulletText();
    }
    bb->EndLodestar();
}

}  // namespace

// ---- the options record ---------------------------------------------------------------------------

CWPNoteOptions::CWPNoteOptions()
    : cNoteNumber(1),
      cSpacing(240),
      cRawWord(0),
      cKeepTogether(720),
      cOptionBits(0),
      cByte(0),
      cWords{230, 230},
      cWord1(-1),
      cWord2(2880),
      cWord3(0),
      cbOptionsSent(0),
      cChangeBits(0),
      cCustomCount(0),
      cCustomChars{0, 0, 0, 0, 0},
      cpStyleString1(NewStyleString()),
      cpStyleString2(NewStyleString()),
      cMeasures{240, 0, 0},
      cFiveWords{0, 0, 0, 0, 0},
      cValue24(0),
      cLastByte(0) {
    // Either allocation may have failed, so each pointer is tested; a null string is tolerated
    // wherever the strings are read.
    for (uint8_t* s : {cpStyleString1, cpStyleString2})
        if (s != nullptr) std::memcpy(s, kDefaultStyle, sizeof kDefaultStyle);
}

CWPNoteOptions::~CWPNoteOptions() { FreeNoteOptionStrings(this); }

// The pointers are cleared after the delete, so a call made before the destructor leaves it
// nothing to free twice.
void FreeNoteOptionStrings(CWPNoteOptions* options) {
    if (options == nullptr) return;
    delete[] options->cpStyleString1;
    delete[] options->cpStyleString2;
    options->cpStyleString1 = nullptr;
    options->cpStyleString2 = nullptr;
}

// ---- the options code -----------------------------------------------------------------------------

void ImportNoteOptions(CWPVarCode* code, CWPNoteOptions* options) {
    if (code == nullptr || options == nullptr) return;
    const uint8_t* d = VarCodeData(code, kOptionsSize);
    if (d == nullptr) return;
    // Subfunction 3 is the footnote form. Any other is handled as endnotes, whose separator,
    // restart and continuation bits are left as they were.
    const bool footnotes = code->cSubfunction == 3;
    const uint8_t f = d[kOptFlags];
    uint8_t change = options->cChangeBits;

    options->cRawWord = Word(d, kOptRawWord);
    options->cSpacing = WPToTwips(Word(d, kOptSpacing));
    options->cKeepTogether = WPToTwips(Word(d, kOptKeepTogether));

    // The old bits are kept for comparison, since a new bullet is needed only when the numbering
    // style changes; the record gets the new bits at the end.
    const uint16_t old = options->cOptionBits;
    uint16_t bits = static_cast<uint16_t>(old & ~CWPNoteOptions::kCustomCharacters);
    if (f & kFlagCustom) {
        if (!(old & CWPNoteOptions::kCustomCharacters)) change |= CWPNoteOptions::kStyleChanged;
        bits |= CWPNoteOptions::kCustomCharacters;
    } else if (old & CWPNoteOptions::kCustomCharacters) {
        // Back to numbers: the bullet of custom characters must go.
        change |= CWPNoteOptions::kStyleChanged;
    } else if ((f & kFlagStyle) && !(old & CWPNoteOptions::kStyleBit4)) {
        change |= CWPNoteOptions::kStyleChanged;
    }
    if (footnotes) {
        // These bits are rebuilt from nothing, so a flag missing from this code switches its
        // option off. A flag byte of 0x24 gives the page restart, the short separator and also
        // kOptionBit2, which is on when 0x10 is clear.
        bits = static_cast<uint16_t>(bits & ~kFootnoteCodeBits);
        if (f & kFlagRestart) bits |= CWPNoteOptions::kRestartEachPage;
        if (f & kFlagContinued) bits |= CWPNoteOptions::kContinuedMessages;
        if (!(f & kFlagNoBit2)) bits |= CWPNoteOptions::kOptionBit2;
        if (f & kFlagShortLine)
            bits |= CWPNoteOptions::kShortSeparator;
        else if (f & kFlagMarginLine)
            bits |= CWPNoteOptions::kMarginSeparator;
    }
    if (f & kFlagCustom) {
        // A different count or character asks for a new bullet at the next note; repeating the
        // same characters does not.
        if (options->cCustomCount != d[kOptCustomCount]) change |= CWPNoteOptions::kStyleChanged;
        options->cCustomCount = d[kOptCustomCount];
        for (uint16_t i = 0; i < CWPNoteOptions::kCustomChars; ++i) {
            const uint16_t ch = d[kOptCustomChars + 2 * i];
            if (options->cCustomChars[i] != ch) change |= CWPNoteOptions::kStyleChanged;
            options->cCustomChars[i] = ch;
        }
    }

    // A string that was freed or never obtained is allocated again here. If that fails the pointer
    // stays null and the copy is skipped.
    if (options->cpStyleString1 == nullptr) options->cpStyleString1 = NewStyleString();
    if (options->cpStyleString2 == nullptr) options->cpStyleString2 = NewStyleString();
    if (options->cpStyleString1 != nullptr)
        std::memcpy(options->cpStyleString1, d + kOptString1, CWPNoteOptions::kStyleStringSize);
    if (options->cpStyleString2 != nullptr)
        std::memcpy(options->cpStyleString2, d + kOptString2, CWPNoteOptions::kStyleStringSize);
    for (uint16_t i = 0; i < 3; ++i)
        options->cMeasures[i] = WPToTwips(Word(d, static_cast<uint16_t>(kOptMeasures + 2 * i)));
    for (uint16_t i = 0; i < 5; ++i) options->cFiveWords[i] = Word(d, static_cast<uint16_t>(kOptFiveWords + 2 * i));
    options->cValue24 = static_cast<uint32_t>(Word(d, kOptValue24)) |
                        (static_cast<uint32_t>(d[kOptValue24 + 2]) << 16);
    options->cLastByte = d[kOptLastByte];
    // kOptionsChanged is set even when the values are the same, so the next note goes through
    // SendNoteOptions again.
    options->cChangeBits = static_cast<uint8_t>(change | CWPNoteOptions::kOptionsChanged);
    options->cOptionBits = bits;
}

// ---- the note code --------------------------------------------------------------------------------

void ImportNote(CWPVarCode* code) {
    if (code == nullptr) return;
    CWPState* state = WPState();
    CWPStream* in = state != nullptr ? state->cpStream : nullptr;
    const uint8_t sub = code->cSubfunction;
    // Only a note read from the input has its text there.
    if (in == nullptr || code->cbCallersData || code->cbDataRead || (sub != kSubFootnote && sub != kSubEndnote)) {
        code->ReadData();
        return;
    }
    const bool endnote = sub == kSubEndnote;
    const uint16_t length = code->cDataLength;
    const uint32_t start = in->Tell();
    const uint32_t end = length > UINT32_MAX - start ? UINT32_MAX : start + length;
    code->cbDataRead = 1;

    uint8_t first[kNoteFirstBytes];
    uint32_t header = 0;
    if (in->Read(first, kNoteFirstBytes) == kNoteFirstBytes) {
        const uint32_t more = endnote ? kEndnoteMore : 2u * first[3] + 11u;
        header = kNoteFirstBytes + more;
        // The header and the closing bytes must lie inside the code.
        if (header + kClosingBytes > length || !in->Skip(static_cast<int32_t>(more))) header = 0;
    }
    CWPNoteOptions* options = endnote ? state->cEndnoteOptions.Get() : state->cFootnoteOptions.Get();
    CFBlackBox* bb = state->cpBlackBox;
    CFText* mainText = code->cpText;
    if (header == 0 || options == nullptr || bb == nullptr || mainText == nullptr) {
        in->Seek(end);
        return;
    }

    if (!options->cbOptionsSent || (options->cChangeBits & CWPNoteOptions::kOptionsChanged)) {
        SendNoteSettings(bb, endnote, options->cNoteNumber, options->cOptionBits, options->cChangeBits,
                         options->cbOptionsSent != 0);
        options->cChangeBits = static_cast<uint8_t>(options->cChangeBits & ~CWPNoteOptions::kOptionsChanged);
    }

    // The text around the reference sits in the main text; a pending page
    // break stays there for the text after the note.
    const int16_t pageBreak = state->cbPendingPageBreak;
    state->cbPendingPageBreak = 0;
    const uint8_t* style1 = options->cpStyleString1;
    const uint16_t before = style1 != nullptr ? StyleLengthBefore(style1, false) : 0;
    if (before > 0) ReadDocumentArea(mainText, before, style1);

    const int kind = endnote ? 1 : 0;
    if (!options->cbOptionsSent || (options->cChangeBits & CWPNoteOptions::kStyleChanged)) {
        if (gBulletDefined[kind]) ++gBulletNumber[kind];
        gBulletDefined[kind] = true;
        char name[32];
        BulletName(endnote, name, sizeof name);
        DefineNumberBullet(bb, options, name);
        options->cbOptionsSent = 1;
        options->cChangeBits =
            static_cast<uint8_t>(options->cChangeBits & ~(CWPNoteOptions::kNumberSet | CWPNoteOptions::kStyleChanged));
    }

    CFText* note = bb->StartTextStream(CFText::kFootnote, 0, 0, nullptr, 0);
    if (note != nullptr) {
        char name[32];
        BulletName(endnote, name, sizeof name);
        SetNoteBullet(note, endnote, name);
        const uint8_t paraBegin = PARA_BEGIN;
        note->Add(&paraBegin, 1);
        ReadDocumentArea(note, static_cast<int32_t>(length - header - kClosingBytes), nullptr);
        note->Send();
        bb->EndTextStream();
    }
    in->Seek(end);

    style1 = options->cpStyleString1;
    if (style1 != nullptr && before < CWPNoteOptions::kStyleStringSize)
        ReadDocumentArea(mainText, CWPNoteOptions::kStyleStringSize - before, style1 + before);
    state->cbPendingPageBreak = pageBreak;
    ++options->cNoteNumber;
}
