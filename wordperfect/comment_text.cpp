/*
 * Opens and closes the host text stream that holds a comment. The stream StartCommentText returns
 * goes to EndCommentText, which closes its paragraph before the stream itself.
 */
#include "wordperfect/comment_text.h"

#include "blackbox/black_box.h"
#include "blackbox/comment_note.h"
#include "blackbox/text.h"

CFText* StartCommentText(CFBlackBox* blackBox) {
    if (blackBox == nullptr) return nullptr;
    CFText* comment = blackBox->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0);
    if (comment == nullptr) return nullptr;
    // The cast below holds only for a comment note's layout, so the type is tested first.
    if (comment->cStreamType == CFText::kCommentNote && comment->cpLocalLayout != nullptr) {
        static const uint8_t kInitials[] = "xxx";
        static_cast<CFCOMMENTNOTE*>(comment->cpLocalLayout)->SETINITIALS(kInitials);
    }
    const uint8_t begin = PARA_BEGIN;
    comment->Add(&begin, 1);
    return comment;
}

void EndCommentText(CFBlackBox* blackBox, CFText* comment) {
    if (blackBox == nullptr || comment == nullptr) return;
    const uint8_t end = PARA_STREAM_END;
    comment->Add(&end, 1);
    comment->Send();
    blackBox->EndTextStream();
}
