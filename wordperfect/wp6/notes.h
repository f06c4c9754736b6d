// Footnotes and endnotes of the 6.x document area: the 6.x note options
// record of the filter state and the import of the note codes, the codes
// that set the options, and the note texts of their packets.
#pragma once

#include <cstdint>

#include "wordperfect/note_numbers.h"

class CWPVarCode;

// The 6.x note options of one kind of note (the numeric members of the
// 5.x record, without its number-style strings), and the number of its
// numbering bullet in this document.
class CWPNoteOptions {
public:
    enum : uint16_t { kNumberChars = 5 };

    CWPNoteOptions() {}
    ~CWPNoteOptions() {}
    CWPNoteOptions(const CWPNoteOptions&) = delete;
    CWPNoteOptions& operator=(const CWPNoteOptions&) = delete;

    uint16_t cNoteNumber = 1;      // the running note number
    uint16_t cSpacing = 240;       // twips
    uint16_t cWord3 = 0;
    uint16_t cKeepTogether = 720;  // twips
    uint16_t cOptionBits = 0;      // kNote... option bits
    uint8_t cSeparatorPosition = 0;
    uint16_t cSeparatorSpace[2] = {230, 230};  // above and below, twips
    int16_t cSeparatorPacket = -1;
    uint16_t cSeparatorLength = 2880;  // twips
    uint16_t cSeparatorWidth = 0;      // twips
    uint8_t cbApplied = 0;   // the options and the number style went to the host
    uint16_t cChangeBits = 0;  // kNote... change bits
    uint8_t cNumberCharCount = 0;
    uint16_t cNumberChars[kNumberChars] = {0, 0, 0, 0, 0};
    // The number after "AutoBulletFtn" / "AutoBulletEdn": raised before
    // each definition but the first of this document.
    uint32_t cBulletNumber = 0;
};

// The note options codes of group 0xD1 (7-14, on the footnote options but
// for 8 and 10) and groups 0xD8, 0xD9, 0xDB, 0xDC (subgroup 7 footnotes, 8
// endnotes).
void ImportNoteOptionCode(CWPVarCode* code);
// 0xD7: a note (0 footnote, 2 endnote) with its text packet sets the
// current note packet and imports the note; a note end (1, 3) clears it.
void ImportNoteCode(CWPVarCode* code);
// 0xDA: inside a note's text, the number between a number start (14, 16)
// and its end (15, 17) is not text.
void ImportNumberDisplayCode(CWPVarCode* code);
