// What the 5.x and the 6.x note exports share: the note stream of a
// START_FOOTNOTE opened with its writer, number and running number, and the
// bullet text passed.
#include "wordperfect/note_numbers.h"

#include "blackbox/black_box.h"
#include "blackbox/footnote.h"
#include "blackbox/special_effects.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/wp_writer.h"

namespace {

const uint16_t kPlacementEndnote = 1;

}  // namespace

void PassNoteBulletText(CFBlackBox* blackBox) {
    CFText* paragraph = blackBox->GetParaOverrides();
    if (paragraph == nullptr) return;
    CFSpecialEffects* effects =
        static_cast<CFSpecialEffects*>(paragraph->cChangeChain.GetNode(changekind::kSpecialEffects));
    if (effects == nullptr) return;
    const uint8_t* name = effects->GetLodestarName();
    uint8_t* content = effects->GetBulletTextContent();
    if (name == nullptr || name[0] == 0 || content == nullptr || content[0] == 0) return;
    if (blackBox->StartTextStreamExport(CFText::kBullet, content, 1, effects->GetOutlineLevel()) != nullptr)
        blackBox->EndTextStreamExport(1);
}


CFText* StartNoteExport(CFBlackBox* blackBox, CWPWriter* writer, CWPWriter** noteWriter, bool* endnote,
                        uint16_t* number, uint16_t* (*running)(bool endnote),
                        int16_t (*numberCode)(bool endnote, uint16_t number)) {
    CFText* note = blackBox->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0);
    if (note == nullptr) return nullptr;
    *noteWriter = QpNew<CWPWriter>();
    if (*noteWriter == nullptr) {
        // The note's text cannot be walked: the export is not whole.
        blackBox->EndTextStreamExport(1);
        writer->Check(0);
        return nullptr;
    }
    const CFFOOTNOTE* info = dynamic_cast<const CFFOOTNOTE*>(note->cpLocalLayout);
    *endnote = info != nullptr && info->GetNotePlacement() == kPlacementEndnote;
    *number = info != nullptr ? info->GetNoteNumber() : 0;
    if (uint16_t* next = running(*endnote)) {
        if (*number != *next) {
            *next = *number;
            writer->Check(numberCode(*endnote, *number));
        }
        ++*next;
    }
    PassNoteBulletText(blackBox);
    return note;
}
