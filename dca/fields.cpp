// Page numbers and the document comment.
#include <cstring>
#include <new>

#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "blackbox/text.h"
#include "blackbox/text_items.h"
#include "dca/controls.h"
#include "dca/dw_stream.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "filtlib/char_set.h"

namespace {

// A comment's bytes in a code page, converted, as the description of the
// document information, sent to the host: 0, or 1 without memory.
int16_t SendDescription(CFDocumentSettings* settings, int16_t cpgid, const uint8_t* bytes, uint16_t length) {
    // The sum is unsigned int, so a length of 65,535 does not wrap; the extra byte holds the
    // closing 0.
    uint8_t* text = new (std::nothrow) uint8_t[length + 1u];
    if (text == nullptr) return 1;
    for (uint16_t i = 0; i < length; ++i) {
        bool missing = false;
        const uint16_t ch = DCAToHost(gpCodeSet, cpgid, bytes[i], &missing);
        // A character that converts to 0 becomes '*', because a 0 inside the text would end the
        // description early.
        text[i] = static_cast<uint8_t>(ch ? ch : '*');
    }
    text[length] = 0;
    CFDocInfo* info = settings->GetDocInfo();
    info->SetDescription(text);
    info->cbChanged = 1;
    settings->Send();
    delete[] text;
    return 0;
}

}  // namespace

// Builds a page number item from the unit options of the current format; without a format the
// start is 1 and the style 0. Returns 16 if there is no text or no memory.
int16_t ReadPageNumber() {
    CFText* text = gpDCAState->GetText();
    CFPAGENUMBER* item = new (std::nothrow) CFPAGENUMBER();
    if (text == nullptr || item == nullptr) {
        delete item;
        return 16;
    }
    item->cNumberValue = 1;
    uint16_t start = cpCurFmt ? cpCurFmt->cUnitOptions.cUnitValue1 : 1;
    const bool dw = gpVersion != nullptr && gpVersion->IsDW();
    // The value that stands for no start depends on the stream: 0xFFFF in DW, 0 elsewhere. A DW
    // start of 0 is therefore kept, while a 0 in another stream becomes 1.
    if ((dw && start == 0xFFFF) || (!dw && start == 0)) start = 1;
    item->cNumberBase = start;
    const uint16_t style = cpCurFmt ? cpCurFmt->cUnitOptions.cUnitValue4 : 0;
    item->cNumberStyle = style == 1 ? 2 : (style == 2 ? 1 : 0);
    // The stream takes the item.
    text->Send(item, CFText::MARK_STARTANDEND);
    return 0;
}

// Walks triplets of size, type and data until remaining is 0. The description is sent after the
// loop, so the code page may come after the text. A malformed triplet gives 4 and sends nothing.
int16_t ReadDocumentComment(uint16_t* remaining) {
    if (gpBlackBox == nullptr) return 16;
    CFDocumentSettings* settings = gpBlackBox->GetDocumentSettings();
    if (settings == nullptr) return 16;
    if (*remaining == 0) return 16;
    CDCACGCSGID id;
    uint8_t* comment = nullptr;
    uint16_t length = 0;
    while (*remaining != 0) {
        if (*remaining < 2) {
            delete[] comment;
            return 4;
        }
        const int16_t size = gpInStream->GetByte();
        const int16_t type = gpInStream->GetByte();
        *remaining = static_cast<uint16_t>(*remaining - 2);
        // A triplet shorter than its head or past the field.
        if (size == -1 || type == -1 || size < 2 || size - 2 > *remaining) {
            delete[] comment;
            return 4;
        }
        // The size counts its own two head bytes: with 10 left, a size of 6 leaves 8 after the
        // head, takes 4 as data and leaves 4 for the next triplet.
        uint16_t data = static_cast<uint16_t>(size - 2);
        *remaining = static_cast<uint16_t>(*remaining - data);
        if (type == 1) {
            if (id.Read(gpInStream, &data) != 0) {
                delete[] comment;
                return 4;
            }
        } else if (type == 2) {
            delete[] comment;
            comment = new (std::nothrow) uint8_t[data + 1u];
            if (comment == nullptr) return 1;
            length = gpInStream->Read(comment, data);
            if (length != data) {
                delete[] comment;
                return 4;
            }
            comment[length] = 0;
            data = 0;
        } else {
            ReportWarning("Performing default in SIP.");
        }
        gpInStream->Skip(data);
    }
    // Without a text triplet, comment is null and length is 0: the loop in SendDescription does
    // not touch the pointer, and an empty description goes out.
    const int16_t sent = SendDescription(settings, id.cCPGID, comment, length);
    delete[] comment;
    return sent;
}

int16_t ReadHeaderComment() {
    const CDWStreamBuf* dw = gpStreamMngr ? dynamic_cast<const CDWStreamBuf*>(gpStreamMngr->GetStream()) : nullptr;
    if (dw == nullptr) return 0;
    const uint8_t* place = dw->HeaderComment();
    // The text ends at a 00 byte, or before the blanks that fill the place.
    uint16_t length = 0;
    while (length < CDWStreamBuf::kCommentPlaces && place[length] != 0) ++length;
    while (length > 0 && place[length - 1] == 0x40) --length;
    // An empty or blank place leaves the description as it was.
    if (length == 0) return 0;
    CFDocumentSettings* settings = gpBlackBox ? gpBlackBox->GetDocumentSettings() : nullptr;
    if (settings == nullptr) return 16;
    return SendDescription(settings, CDCACGCSGID().cCPGID, place, length);
}
