// CFBlackBox: the export traversal.
#include "blackbox/black_box.h"

const uint8_t* CFBlackBox::GetMappedName(const uint8_t* styleName, uint16_t kind) const {
    // Style names are never made unique per division here.
    (void)styleName;
    (void)kind;
    return nullptr;
}

void CFBlackBox::CleanUpTextStreams() {
    // Export streams are ended (and deselected) with the export traversal.
    cTxtStrmStck.Destroy();
}
