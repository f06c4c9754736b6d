// What the 5.x and the 6.x note imports share: the bits of a note options
// record, the options into the host's footnote settings, the number of a
// numbering bullet and the bullet a note stream takes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wordperfect/wp_state.h"

class CFBlackBox;
class CFText;
class CWPWriter;

// Option bits of a note options record.
enum : uint16_t {
    kNoteRestartEachPage = 0x0001,
    kNoteContinuedMessages = 0x0002,
    kNoteOptionBit2 = 0x0004,
    kNoteCustomCharacters = 0x0008,
    kNoteStyleBit4 = 0x0010,
    kNoteStyleBit5 = 0x0020,
    kNoteStyleBit6 = 0x0040,
    kNoteStyleBit7 = 0x0080,
    kNoteStyleBit8 = 0x0100,
    kNoteShortSeparator = 0x0200,   // a separator line of 2 inches
    kNoteMarginSeparator = 0x0400,  // a separator line as wide as the margins
};
// Change bits of a note options record.
enum : uint8_t {
    kNoteNumberSet = 0x01,       // the note number was set by a code
    kNoteStyleChanged = 0x02,    // the numbering style changed
    kNoteOptionsChanged = 0x04,  // the options changed
};

// The options of a kind of note into the host's footnote settings, which
// are sent when they changed: unless sent before, the start number; the
// restart on each page, the separator lines, the reset a set number asks
// for and the continued messages from the option and change bits.
void SendNoteSettings(CFBlackBox* blackBox, bool endnote, uint16_t number, uint16_t optionBits, uint8_t changeBits,
                      bool sentBefore);
// The number of a numbering bullet: up to count custom characters (low
// bytes, ending at the first 0) with kNoteCustomCharacters, else an outline
// number of the kind option bits 4 to 8 give.
void AddNoteNumber(CFText* text, uint16_t optionBits, const uint16_t* chars, uint16_t count);
// "AutoBulletFtn<n>" or "AutoBulletEdn<n>" into buffer.
void NoteBulletName(bool endnote, uint32_t number, char* buffer, size_t size);
// A note stream's placement (endnote or footnote) and its numbering bullet
// (the name, outline level 1).
void SetNoteBullet(CFText* note, bool endnote, const char* name);
// Export: the bullet text of the note's paragraph opened and closed again;
// nothing of it is written.
void PassNoteBulletText(CFBlackBox* blackBox);
// Export: the note stream of a START_FOOTNOTE opened, a writer of its own
// for its text made, its kind and number; when the number is not the
// running one of its kind, the running number becomes it and numberCode
// writes the code that sets it; the running number goes on by one; the
// bullet text passed. Null (the stream closed again and writer marked
// failed when the note's writer could not be had) when there is none.
CFText* StartNoteExport(CFBlackBox* blackBox, CWPWriter* writer, CWPWriter** noteWriter, bool* endnote,
                        uint16_t* number, uint16_t* (*running)(bool endnote),
                        int16_t (*numberCode)(bool endnote, uint16_t number));

// The running note number of the kind in the state's note options (the
// filter's own record, complete where this is used), or null.
template <class Options>
uint16_t* RunningNoteNumber(bool endnote) {
    CWPState* state = WPState();
    if (state == nullptr) return nullptr;
    Options* options = endnote ? state->cEndnoteOptions.Get() : state->cFootnoteOptions.Get();
    return options != nullptr ? &options->cNoteNumber : nullptr;
}
