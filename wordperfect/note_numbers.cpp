/*
 * Turns note options into the host's footnote and endnote settings, and supplies the pieces of a
 * note's numbering bullet. The settings are changed in the host's own options object and sent
 * together, only when something in it is marked changed. The bullet functions keep no state
 * between calls: NoteBulletName forms a name, AddNoteNumber puts the number into a text, and
 * SetNoteBullet gives a note stream the name it is passed.
 */
#include "wordperfect/note_numbers.h"

#include <cstdio>

#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "blackbox/footnote.h"
#include "blackbox/note_options.h"
#include "blackbox/special_effects.h"
#include "blackbox/text.h"
#include "blackbox/text_items.h"

namespace {

// 2 inches in host units.
const int32_t kShortSeparatorLength = 9437184;
const uint16_t kPlacementEndnote = 1;

// The outline kind of the number from option bits 4 to 8.
uint16_t OutlineKind(uint16_t bits) {
    // The lowest set bit decides, so 0x0030 (bits 4 and 5) gives 5; with none of the five bits the
    // kind is 1, not 0.
    if (bits & kNoteStyleBit4) return 5;
    if (bits & kNoteStyleBit5) return 4;
    if (bits & kNoteStyleBit6) return 3;
    if (bits & kNoteStyleBit7) return 2;
    return (bits & kNoteStyleBit8) ? 0 : 1;
}

}  // namespace

void SendNoteSettings(CFBlackBox* bb, bool endnote, uint16_t number, uint16_t bits, uint8_t changeBits,
                      bool sentBefore) {
    CFDocumentSettings* settings = bb != nullptr ? bb->GetDocumentSettings() : nullptr;
    if (settings == nullptr) return;
    CFFootnoteOptions* host = settings->GetFootnoteOptions();
    // Only the first call may set the start number; a later one would move the start of notes
    // already numbered.
    if (!sentBefore) {
        if (endnote)
            host->GetEndDocNumbering()->SetStartNumber(number);
        else
            host->GetFootnoteNumbering()->SetStartNumber(number);
    }
    if (!endnote && (bits & kNoteRestartEachPage))
        host->GetFootnoteNumbering()->SetResetNumbering(CFFootnoteNumbering::RESET_PAGE);
    CFFootnoteSeparator* separators[] = {host->GetFootnoteSeparator(), host->GetContinuedSeparator()};
    for (CFFootnoteSeparator* separator : separators) {
        // Both separators are treated alike. The short line wins when both bits are set, and with
        // neither bit the host's width stays as it was.
        if (bits & kNoteShortSeparator) {
            separator->SetWidth(CFFootnoteSeparator::CUSTOM);
            separator->SetLineLength(kShortSeparatorLength);
        } else if (bits & kNoteMarginSeparator) {
            separator->SetWidth(CFFootnoteSeparator::MARGIN);
        }
    }
    if (changeBits & kNoteNumberSet) {
        if (endnote)
            host->GetEndDocNumbering()->SetResetNumbering(CFFootnoteNumbering::RESET_DIVISION);
        else
            host->GetFootnoteNumbering()->SetResetNumbering(CFFootnoteNumbering::RESET_PAGE);
    }
    if (bits & kNoteContinuedMessages) {
        host->SetContOn(1);
        host->SetContFrom(1);
    }
    // The settings went to the host before the text was read: what the
    // notes change is sent here, once.
    if (!host->IsAnyChanged()) return;
    // Once sent, the marks are cleared on the options object and on its five members one by one,
    // so that these changes are not sent again by a later call.
    host->Send();
    host->SetChangeOff();
    host->cFootnoteNumbering.SetChangeOff();
    host->cEndDocNumbering.SetChangeOff();
    host->cEndDivisionNumbering.SetChangeOff();
    host->cFootnoteSeparator.SetChangeOff();
    host->cContinuedSeparator.SetChangeOff();
}

void AddNoteNumber(CFText* text, uint16_t bits, const uint16_t* chars, uint16_t count) {
    if (text == nullptr) return;
    if (bits & kNoteCustomCharacters) {
        for (uint16_t i = 0; i < count; ++i) {
            // Only the low byte counts: 0x012A adds the byte 0x2A, while 0x0100 has a low byte of
            // 0 and ends the number.
            const uint8_t ch = static_cast<uint8_t>(chars[i] & 0xFF);
            if (ch == 0) break;
            text->Add(&ch, 1);
        }
    } else if (CFOUTLINENUMBER* item = static_cast<CFOUTLINENUMBER*>(text->Get(OUTLINE_NUMBER))) {
        item->SetOutlineKind(OutlineKind(bits));
        item->SetOutlineLevel(1);
        text->Send(item, CFText::MARK_STARTANDEND);
    }
}

// The longest name is 13 letters and 10 digits, so 24 bytes hold any number with its ending 0; a
// smaller buffer gets a shortened name. Endnote 12 gives "AutoBulletEdn12".
void NoteBulletName(bool endnote, uint32_t number, char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s%u", endnote ? "AutoBulletEdn" : "AutoBulletFtn", number);
}

void SetNoteBullet(CFText* note, bool endnote, const char* name) {
    if (note == nullptr) return;
    // A stream whose local layout is not a CFFOOTNOTE skips the placement but still takes the
    // bullet name below.
    if (CFFOOTNOTE* info = dynamic_cast<CFFOOTNOTE*>(note->cpLocalLayout))
        info->SetNotePlacement(endnote ? kPlacementEndnote : 0);
    if (CFSpecialEffects* effects =
            static_cast<CFSpecialEffects*>(note->GetObject(changekind::kSpecialEffects, nullptr))) {
        effects->SetLodestarName(reinterpret_cast<const uint8_t*>(name));
        effects->SetOutlineLevel(1);
    }
}
