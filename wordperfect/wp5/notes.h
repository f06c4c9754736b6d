// Footnotes and endnotes of the 5.x document area: the note options of the
// filter state (CWPNoteOptions) and the import of the option and note codes.
#pragma once

#include <cstdint>

#include "wordperfect/note_numbers.h"

class CWPVarCode;

class CWPNoteOptions {
public:
    enum : uint16_t {
        kStyleStringSize = 20,
        kCustomChars = 5,
    };
    // Change bits.
    enum : uint8_t {
        kNumberSet = kNoteNumberSet,
        kStyleChanged = kNoteStyleChanged,
        kOptionsChanged = kNoteOptionsChanged,
    };
    // Option bits.
    enum : uint16_t {
        kRestartEachPage = kNoteRestartEachPage,
        kContinuedMessages = kNoteContinuedMessages,
        kOptionBit2 = kNoteOptionBit2,
        kCustomCharacters = kNoteCustomCharacters,
        kStyleBit4 = kNoteStyleBit4,
        kShortSeparator = kNoteShortSeparator,
        kMarginSeparator = kNoteMarginSeparator,
    };

    // The defaults; the two number-style strings are allocated (null when
    // the allocation failed: they are allocated again by the options code).
    CWPNoteOptions();
    ~CWPNoteOptions();
    CWPNoteOptions(const CWPNoteOptions&) = delete;
    CWPNoteOptions& operator=(const CWPNoteOptions&) = delete;

    uint16_t cNoteNumber;
    uint16_t cSpacing;       // twips
    uint16_t cRawWord;
    uint16_t cKeepTogether;  // twips
    uint16_t cOptionBits;
    uint8_t cByte;
    uint16_t cWords[2];
    int16_t cWord1;
    uint16_t cWord2;
    uint16_t cWord3;
    uint8_t cbOptionsSent;
    uint8_t cChangeBits;
    uint8_t cCustomCount;
    uint16_t cCustomChars[kCustomChars];
    // WordPerfect code strings of kStyleStringSize bytes (owned): what the
    // text shows at the reference, what the note starts with; 0x8D stands
    // for the number.
    uint8_t* cpStyleString1;
    uint8_t* cpStyleString2;
    uint16_t cMeasures[3];   // twips
    uint16_t cFiveWords[5];
    uint32_t cValue24;
    uint8_t cLastByte;
};

// Frees both number-style strings.
void FreeNoteOptionStrings(CWPNoteOptions* options);
// 0xD2 3 (footnotes) and 4 (endnotes): the note options into options.
void ImportNoteOptions(CWPVarCode* code, CWPNoteOptions* options);
// 0xD6: a footnote (subfunction 0) or endnote (1), its text into a note
// stream of the host; the input is left at the end of the code.
void ImportNote(CWPVarCode* code);
