/*
 * Opens a comment text, fills it from the sub-text whose id the code holds, and closes it again.
 */
#include "blackbox/text.h"
#include "wordperfect/comment_text.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp6/marks.h"
#include "wordperfect/wp6/sub_text.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"

void ImportComment(CWPVarCode* code) {
    CWPState* state = WPState();
    if (code == nullptr || state == nullptr) return;
    CFText* comment = StartCommentText(state->cpBlackBox);
    if (comment == nullptr) return;
    const CWPDataView d = CodeDataView(code);
    uint8_t flags = 0, count = 0;
    uint16_t id = 0;
    CWPSubText text{};
    // A code without a usable id leaves the comment empty, but EndCommentText still runs for the
    // text that was opened.
    if (d.Byte(0, &flags) && d.Byte(1, &count) && flags != 0 && count != 0 && d.Word(2, &id) &&
        FindSubText(state, id, &text))
        ReadSubText(text, comment, 0, text.cLength);
    EndCommentText(state->cpBlackBox, comment);
}
