// Outline numbering and bullets of a paragraph (or of the paragraph style
// being defined), and the named bullet definitions they use.
#include "blackbox/black_box.h"
#include "blackbox/special_effects.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/testfilter/object_actions.h"
#include "tests/testfilter/object_script.h"

namespace tf {

namespace {

// A new bullet definition with that text: the host names it unless keep.
// Returns a new copy of the definition's name (the caller frees it), or
// null.
uint8_t* DefineBullet(CFBlackBox* bb, const Action& a) {
    CFSpecialEffects* definition = bb->StartLodestar(a.text);
    uint8_t* name = nullptr;
    if (definition) {
        if (CFText* text = definition->StartBulletText(1, static_cast<int16_t>(a.args[1]))) {
            if (a.text2 && a.length2) text->Add(a.text2, a.length2);
            definition->EndBulletText();
        }
        if (definition->GetLodestarName()) name = QpStrDup(definition->GetLodestarName());
    }
    bb->EndLodestar();
    return name;
}

}  // namespace

void EffectsAction(CFBlackBox* bb, CFSpecialEffects* effects, const Action& a) {
    if (!effects) return;
    const int16_t on = static_cast<int16_t>(a.args[1]);
    switch (a.args[0]) {
    case kEffectsRevert:
        effects->SetRevertToStyle(1);
        break;
    case kOutlineLevel:
        effects->SetOutlineLevel(static_cast<uint8_t>(a.args[1]));
        break;
    case kOutlinePosition:
        effects->SetOutlinePosition(static_cast<uint8_t>(a.args[1]));
        break;
    case kOutlineHeading:
        effects->SetHeading(on);
        break;
    case kOutlineSmart:
        effects->SetSmartLevel(on);
        break;
    case kBulletUse:
        effects->SetLodestarName(a.text);
        break;
    case kBulletNone:
        effects->ClearBulletText();
        break;
    case kBulletRightAlign:
        effects->SetBulletTextRightAlign(on);
        break;
    case kBulletSkipped:
        effects->SetSkipped(on);
        break;
    case kBulletDefine: {
        uint8_t* name = DefineBullet(bb, a);
        if (name) effects->SetLodestarName(name);
        QpFreeString(name);
        break;
    }
    default:
        break;
    }
}

}  // namespace tf
