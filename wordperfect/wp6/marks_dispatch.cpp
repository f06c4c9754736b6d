// The dispatch of the 6.x codes of notes, headers, footers, comments and
// bookmarks.
#include "wordperfect/wp6/marks.h"
#include "wordperfect/wp6/notes.h"
#include "wordperfect/wp_code.h"

void ImportNotesAndMarks(CWPVarCode* code) {
    if (code == nullptr) return;
    const uint8_t sub = code->cSubfunction;
    switch (code->cCode) {
    case 0xD1:
        // Other subgroups of 0xD1, such as the margins 0 and 1, fall through here without effect.
        if (sub >= 7 && sub <= 14) ImportNoteOptionCode(code);
        break;
    case 0xD4:
        if (sub == 29) ImportComment(code);
        if (sub == 37) ImportBookmark(code);
        break;
    case 0xD6:
        ImportHeaderFooter(code);
        break;
    case 0xD7:
        ImportNoteCode(code);
        break;
    // The subgroup needs no test here: for these groups ImportNoteOptionCode ignores any but 7 and
    // 8.
    case 0xD8: case 0xD9: case 0xDB: case 0xDC:
        ImportNoteOptionCode(code);
        break;
    case 0xDA:
        ImportNumberDisplayCode(code);
        break;
    default:
        break;
    }
}
