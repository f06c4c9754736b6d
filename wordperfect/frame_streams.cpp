/*
 * Finds a stream's frame by checking the layout type before the downcast, bounds nesting by
 * walking the open streams, and creates a frame's external margins on first use.
 */
#include "wordperfect/frame_streams.h"

#include "blackbox/black_box.h"
#include "blackbox/frame.h"
#include "blackbox/text.h"

CFFrame* FrameOf(CFText* stream) {
    CFLayoutTag* layout = stream ? stream->cpLocalLayout : nullptr;
    return layout && layout->GetLayoutType() == CFLayoutTag::FRAME ? static_cast<CFFrame*>(layout) : nullptr;
}

bool MayOpenFrameStream(const CFBlackBox* bb) {
    if (bb == nullptr) return false;
    uint16_t n = 0;
    // Counting stops at the limit: 15 open streams still allow a frame, 16 do not.
    for (CFText* s = bb->GetCurrentTextStream(); s != nullptr && n < kMaxOpenStreams; s = s->Next()) ++n;
    return n < kMaxOpenStreams;
}

CFLayoutMargins* ExternalMargins(CFFrame* frame) {
    frame->SetUseExternalMargins(1);
    if (frame->GetExternalMargins() == nullptr) frame->SetExternalMargins(0, 0, 0, 0);
    return frame->GetExternalMargins();
}
