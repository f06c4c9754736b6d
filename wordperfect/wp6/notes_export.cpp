// START_FOOTNOTE and BOOK_MARK of the 6.x export: a note's text goes into a
// sub-document packet after its number codes, the document area gets the
// note code and its end; a bookmark its code.
#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/footnote.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/note_numbers.h"
#include "wordperfect/wp6/mark_codes_export.h"
#include "wordperfect/wp6/notes.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

constexpr uint16_t kBookmarkNameItem = 2;

}  // namespace

void ExportNote(CFText* stream, CWPWriter* writer) {
    CWPState* state = WPState();
    CFBlackBox* blackBox = state != nullptr ? state->cpBlackBox : nullptr;
    if (stream == nullptr || writer == nullptr || blackBox == nullptr) return;
    bool endnote = false;
    uint16_t number = 0;
    CWPWriter* noteWriter = nullptr;
    CFText* note = StartNoteExport(blackBox, writer, &noteWriter, &endnote, &number, &RunningNoteNumber<CWPNoteOptions>, &WriteSetNoteNumberCode);
    if (note == nullptr) return;


    uint32_t start = 0;
    const uint16_t packet = OpenSubDocumentPacket(writer, &start);
    // Without a packet the text is skipped, but the note stream is still ended and its writer
    // deleted; the note code below then carries ID 0, for which the import creates no note.
    if (packet != 0) {
        // The number codes lead the text because the import takes what comes before the number's
        // end as the number style and the rest as the note.
        writer->Check(WriteNoteNumberCodes(endnote, number));
        writer->Check(ExportTextStream(note, noteWriter, 0));
    }
    blackBox->EndTextStreamExport(1);
    delete noteWriter;
    // The packet is closed before the note code is written: until then body writes go into the
    // packet, and the code would land in the note's own text.
    CloseSubDocumentPacket(writer, packet, start);
    writer->Check(WriteNoteCode(endnote, packet));
    writer->Check(WriteNoteEndCode(endnote));
}

void ExportBookmark(CFText* stream, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr || stream->cpCmdBlock == nullptr) return;
    const unsigned char* name = nullptr;
    if (!stream->cpCmdBlock->GetStringResponseReference(kBookmarkNameItem, &name) || name == nullptr || name[0] == 0)
        return;
    // The count stops at the zero byte, or at 65535, the most the type holds.
    uint16_t length = 0;
    while (name[length] != 0 && length < UINT16_MAX) ++length;
    writer->Check(WriteBookmarkCode(name, length, stream->cbMarkStart != 0));
}
