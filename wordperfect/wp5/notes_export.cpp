// Footnotes and endnotes on export.
#include "wordperfect/wp5/notes_export.h"

#include "blackbox/black_box.h"
#include "blackbox/footnote.h"
#include "blackbox/special_effects.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/wp5/notes.h"
#include "wordperfect/note_numbers.h"
#include "wordperfect/wp5/page_export.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kNoteGroup = 0xD6,
    kSubFootnote = 0,
    kSubEndnote = 1,
    kNumberCode = 0x8D,
    kPageGroup = 0xD3,
    kFootnoteNumberSubfunction = 2,
    kEndnoteNumberSubfunction = 3,
};

// 0xD3/2 (footnotes) or 0xD3/3 (endnotes) with the number at data 2.
int16_t WriteNoteNumberCode(bool endnote, uint16_t number) {
    CWPVarCode code(kPageGroup, endnote ? kEndnoteNumberSubfunction : kFootnoteNumberSubfunction);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < 8) return 1;
    PutWord(code.cpData + 2, number);
    return WriteCheckedCode(&code);
}

// The opening part of the note code up to its text: 0xD6, subfunction, the
// length word to patch, 0, the number; a footnote's 0, 0xFFFF, two zero
// words and 0; then the word 0 and 0xFFFF.
int16_t WriteNoteHead(bool endnote, uint16_t number) {
    uint8_t head[19] = {};
    uint16_t n = 0;
    head[n++] = kNoteGroup;
    head[n++] = endnote ? kSubEndnote : kSubFootnote;
    n = static_cast<uint16_t>(n + 3);  // length word, the byte 0
    PutWord(head + n, number);
    n = static_cast<uint16_t>(n + 2);
    if (!endnote) {
        ++n;  // 0
        PutWord(head + n, 0xFFFF);
        n = static_cast<uint16_t>(n + 2 + 4 + 1);  // 0xFFFF, two zero words, 0
    }
    n = static_cast<uint16_t>(n + 2);  // the word 0
    PutWord(head + n, 0xFFFF);
    n = static_cast<uint16_t>(n + 2);
    return WriteBodyBytes(head, n);
}

}  // namespace

void ExportNote(CFText* stream, CWPWriter* writer) {
    CWPState* state = WPState();
    CFBlackBox* blackBox = state != nullptr ? state->cpBlackBox : nullptr;
    CWPStream* out = state != nullptr ? state->cpStream : nullptr;
    if (stream == nullptr || writer == nullptr || blackBox == nullptr || out == nullptr) return;
    bool endnote = false;
    uint16_t number = 0;
    CWPWriter* noteWriter = nullptr;
    CFText* note = StartNoteExport(blackBox, writer, &noteWriter, &endnote, &number, &RunningNoteNumber<CWPNoteOptions>, &WriteNoteNumberCode);
    if (note == nullptr) return;


    const uint32_t start = out->Tell();
    if (start == CWPStream::kNoPosition) writer->Check(0);
    writer->Check(WriteNoteHead(endnote, number));
    writer->Check(WriteSingleByteCode(kNumberCode));
    writer->Check(ExportTextStream(note, noteWriter, 0));
    blackBox->EndTextStreamExport(1);
    delete noteWriter;
    EndNoteCode(endnote ? 1 : 0, start, writer);
}

void EndNoteCode(int16_t endnote, uint32_t start, CWPWriter* writer) {
    if (writer == nullptr) return;
    if (!CloseCodeLength(start)) {
        writer->Check(0);
        return;
    }
    const uint8_t tail[2] = {static_cast<uint8_t>(endnote ? kSubEndnote : kSubFootnote), kNoteGroup};
    writer->Check(WriteBodyBytes(tail, sizeof tail));
}
