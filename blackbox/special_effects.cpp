// CFSpecialEffects: outline numbering, the paragraph's bullet and the
// named bullet definition.
#include "blackbox/special_effects.h"

#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/wire/command_block.h"
#include "filtlib/alloc.h"

namespace {

// Property numbers have meaning only under the selected object: 29 is used for the bullet's name
// and for the content's name. The right object must therefore be current before any of them is
// sent or read.
enum : uint16_t {
    kObjOutline = 432,
    kObjBullet = 355,
    kObjBulletDefinition = 491,
    kObjTextContent = 18,

    // Object 432.
    kPropOutlineLevel = 113,
    kPropOutlinePosition = 103,
    kPropSmartLevel = 576,
    kPropHeading = 97,
    kGroupOutline = 114,
    // Object 355.
    kPropBulletName = 29,
    kPropRightAlign = 16,
    kPropSkipped = 502,
    kGroupBullet = 415,
    // Object 491, arrays by level index.
    kArrayRestartLevel = 250,
    kArrayRestartDivision = 522,
    kArrayRestartSection = 126,
    // Object 18.
    kPropContentName = 29,

    kVerbOutlineCount = 133,
};

const uint8_t kEmpty[] = {0};

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// Stores value into field; true when the node must count as set: a
// different value, or any value while the node reverts.
template <class T>
bool Store(T* field, T value, int16_t reverting) {
    // Compared before the overwrite, since the old value is gone afterwards.
    const bool differs = *field != value;
    *field = value;
    // Setting level 1 on a reverting node whose stored level is already 1 still counts, so the
    // node gets a level of its own.
    return differs || reverting;
}

// The style-sheet foundry: 332 when the base foundry is 332, else 84.
void SelectFoundry() {
    if (BBCMDBUFF) BBCMDBUFF->SelectOnlyFoundry();
}

}  // namespace

CFSpecialEffects::CFSpecialEffects()
    : cpBulletContent(nullptr), cpLodestar(nullptr), cBulletTextStream(1), cbBulletTextOpen(0) {
    cBulletTextStream.cStreamType = CFText::kBullet;
    // Does not touch the two names or the open flag, so those have to be set in the initializer
    // list.
    ClearValues();
}

CFSpecialEffects::~CFSpecialEffects() {
    QpFreeString(cpBulletContent);
    QpFreeString(cpLodestar);
}

void CFSpecialEffects::ClearValues() {
    for (uint16_t i = 0; i < kLevels; ++i) {
        cRestart[i] = RESTART_NONE;
        cOutlineCount[i] = 0;
    }
    cOutlineLevel = 1;
    cOutlinePosition = 1;
    cbHeading = 0;
    cbSmartLevel = 1;
    cbClearLodestar = 0;
    cbSkipped = 0;
    cRightAlign = 0;
}

// ---- send and fetch --------------------------------------------------------------

void CFSpecialEffects::Send(uint8_t context) {
    // Within a style definition the values are sent even if the node is marked as reverting.
    const bool reverting = IsRevertToStyle() && context != sendcontext::kStyleMember;
    SELECT(kObjOutline);
    if (reverting) {
        // Each group is reverted under its own object, which is why there are two reverts in two
        // selections.
        SENDREVERT(kGroupOutline);
    } else {
        SETSIMPLEPROPERTY(kPropOutlineLevel, cOutlineLevel);
        SETSIMPLEPROPERTY(kPropOutlinePosition, cOutlinePosition);
        SETSIMPLEPROPERTY(kPropSmartLevel, cbSmartLevel ? 1 : 0);
        SETSIMPLEPROPERTY(kPropHeading, cbHeading ? 1 : 0);
    }
    DESELECT();
    SELECT(kObjBullet);
    if (reverting) {
        SENDREVERT(kGroupBullet);
    } else {
        // The clear mark outranks a name, because ClearBulletText leaves cpLodestar in place. With
        // neither, no name is sent.
        if (cbClearLodestar)
            SETSTRINGPROPERTY(kPropBulletName, kEmpty);
        else if (cpLodestar)
            SETSTRINGPROPERTY(kPropBulletName, cpLodestar);
        SETSTATEPROPERTY(kPropRightAlign, cRightAlign ? 1 : 0);
        SETSTATEPROPERTY(kPropSkipped, cbSkipped ? 1 : 0);
    }
    DESELECT();
}

void CFSpecialEffects::Fetch(int16_t option) {
    // Both names go first, so a paragraph that turns out to revert ends without them and
    // FetchOutlineCount then asks for nothing.
    QpFreeString(cpBulletContent);
    cpBulletContent = nullptr;
    QpFreeString(cpLodestar);
    cpLodestar = nullptr;

    // The outline values are read in every case; the test further down covers only the bullet
    // values and the revert mark.
    SELECT(kObjOutline);
    cOutlineLevel = static_cast<uint8_t>(GETSIMPLEPROPERTY(kPropOutlineLevel));
    cOutlinePosition = static_cast<uint8_t>(GETSIMPLEPROPERTY(kPropOutlinePosition));
    cbHeading = GETSIMPLEPROPERTY(kPropHeading) ? 1 : 0;
    cbSmartLevel = GETSIMPLEPROPERTY(kPropSmartLevel) ? 1 : 0;
    DESELECT();

    SELECT(kObjBullet);
    // A style read skips the query altogether. For a paragraph, the answer 1 is taken to mean that
    // the bullet is its own.
    if (option || GETWHYPROPERTY(kGroupBullet) == 1) {
        cRightAlign = GETSIMPLEPROPERTY(kPropRightAlign) == 1 ? 1 : 0;
        cbSkipped = GETSIMPLEPROPERTY(kPropSkipped) == 1 ? 1 : 0;
        cpLodestar = GETSTRINGPROPERTY(kPropBulletName);
        if (!IsEmpty(cpLodestar)) {
            cbClearLodestar = 0;
            // Called with the bullet object still selected. It closes what it opens, so the
            // DESELECT at the end still matches that object.
            FetchLodestar();
        } else {
            cbClearLodestar = 1;
        }
        SetChangeOn();
        if (!option) SetRevertToStyle(0);
    } else {
        SetRevertToStyle(1);
    }
    DESELECT();

    // Has to follow the bullet part, since it depends on the content name that FetchLodestar
    // stores.
    if (!option) FetchOutlineCount();
}

void CFSpecialEffects::FetchLodestar() {
    SelectFoundry();
    // A nameless select would address the current definition.
    SELECTNAMED(kObjBulletDefinition, cpLodestar);
    // The restart arrays belong to the definition, so they are read before the text content is
    // selected inside it.
    FetchRestartFlags();
    SELECT(kObjTextContent);
    QpFreeString(cpBulletContent);
    cpBulletContent = GETSTRINGPROPERTY(kPropContentName);
    // Closes text content, definition and foundry, in that order.
    DESELECT();
    DESELECT();
    DESELECT();
}

void CFSpecialEffects::FetchOutlineCount() {
    // Counts from an earlier fetch are left as they are, not set to 0.
    if (IsEmpty(cpBulletContent)) return;
    // The host is asked with levels 1 to 9, while the array starts at 0: the answer for level 3
    // goes to entry 2. A count that cannot be read leaves its entry unchanged, and a missing block
    // ends the loop.
    for (uint16_t level = 1; level <= kLevels; ++level) {
        CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbOutlineCount);
        if (!block) return;
        if (block->PutWordArgument(level) == 1) {
            SENDCOMMAND(block);
            uint16_t count = 0;
            if (block->GetWordResponse(0, &count)) cOutlineCount[level - 1] = count;
        }
        FREECOMMAND(block);
    }
}

// ---- the bullet definition ---------------------------------------------------------

CFText* CFSpecialEffects::StartBulletText(int16_t create, int16_t keepName) {
    // A text still open is finished first, so the levels stay three deep.
    if (cbBulletTextOpen) EndBulletText();

    // Starting a text makes the bullet the node's own: it no longer reverts or asks for an empty
    // name, and the next Send writes smart level 0.
    SetChangeOn();
    SetRevertToStyle(0);
    cbClearLodestar = 0;
    cbSmartLevel = 0;

    SelectFoundry();
    if (create) {
        uint8_t* newName = CreateLodestar();
        // Without a name from the host the new definition cannot be
        // selected: its text and rules are skipped.
        SELECTNAMED(kObjBulletDefinition, newName);
        // The new definition is selected under the host's name either way. If the node has "A" and
        // the host answers "B", keepName renames the definition to "A"; without it the node takes
        // over "B".
        if (!IsEmpty(cpLodestar) && keepName)
            SETSTRINGPROPERTY(kPropBulletName, cpLodestar);
        else
            SetLodestarName(newName);
        // SetLodestarName stores its own copy, so this one can go in both cases.
        QpFreeString(newName);
    } else {
        SELECTNAMED(kObjBulletDefinition, cpLodestar);
    }
    SELECT(kObjTextContent);
    if (BLACKBOX) {
        // Only an existing definition can hold earlier text. This must wait until the text content
        // is selected.
        if (!create) BLACKBOX->ClearText();
        BLACKBOX->SendRevisionNone(0);
    }
    // The level is handed over once, here; a later SetOutlineLevel does not reach the stream until
    // the next start.
    cBulletTextStream.cOutlineLevel = cOutlineLevel;
    cbBulletTextOpen = 1;
    return &cBulletTextStream;
}

// Finishes what StartBulletText opened, and the order matters: the text is sent while the text
// content is selected, then that level is closed so that the restart rules reach the definition.
// Rules set after the start are still included, as they are read only here.
void CFSpecialEffects::EndBulletText() {
    if (!cbBulletTextOpen) return;
    cbBulletTextOpen = 0;
    cBulletTextStream.Send();
    DESELECT();
    SendRestartFlags();
    DESELECT();
    DESELECT();
}

// Leaves the new definition unselected; StartBulletText selects it by the name returned here.
uint8_t* CFSpecialEffects::CreateLodestar() {
    const uint8_t* name = nullptr;
    uint8_t* copy = nullptr;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate);
    if (block) {
        if (block->PutWordArgument(kObjBulletDefinition) == 1) {
            SENDCOMMAND(block);
            // The answer is copied before the block that gave it is freed.
            if (block->GetStringResponseReference(0, &name) && !IsEmpty(name)) copy = QpStrDup(name);
        }
        FREECOMMAND(block);
    }
    return copy ? copy : QpStrDup(kEmpty);
}

// Needs the bullet definition to be the current object. Only the value 1 is written, so a level
// without a rule leaves the host's entries alone.
void CFSpecialEffects::SendRestartFlags() {
    for (uint16_t i = 0; i < kLevels; ++i) {
        switch (cRestart[i]) {
            case RESTART_LEVEL: SETSIMPLEARRAYPROPERTY(kArrayRestartLevel, i, 1); break;
            case RESTART_DIVISION: SETSIMPLEARRAYPROPERTY(kArrayRestartDivision, i, 1); break;
            case RESTART_SECTION: SETSIMPLEARRAYPROPERTY(kArrayRestartSection, i, 1); break;
            default: break;  // RESTART_NONE and RESTART_STYLE are not sent
        }
    }
}

void CFSpecialEffects::FetchRestartFlags() {
    for (uint16_t i = 0; i < kLevels; ++i) {
        const uint16_t level = GETSIMPLEARRAYPROPERTY(kArrayRestartLevel, i);
        const uint16_t division = GETSIMPLEARRAYPROPERTY(kArrayRestartDivision, i);
        const uint16_t section = GETSIMPLEARRAYPROPERTY(kArrayRestartSection, i);
        // If the host has several flags on for a level, the first in the order level, division,
        // section wins. RESTART_STYLE never results from a fetch.
        cRestart[i] = level      ? RESTART_LEVEL
                      : division ? RESTART_DIVISION
                      : section  ? RESTART_SECTION
                                 : RESTART_NONE;
    }
}

// ---- copies and accessors ----------------------------------------------------------

CFSpecialEffects& CFSpecialEffects::operator=(const CFSpecialEffects& src) {
    // Assigning a node to itself is a no-op, so it is not marked as changed either.
    if (this == &src) return *this;
    cOutlineLevel = src.cOutlineLevel;
    cOutlinePosition = src.cOutlinePosition;
    cbHeading = src.cbHeading;
    cbSmartLevel = src.cbSmartLevel;
    cbSkipped = src.cbSkipped;
    cRightAlign = src.cRightAlign;
    // Marks this node as changed and not reverting even if the source has no name or is itself
    // reverting.
    SetLodestarName(src.cpLodestar);
    SetBulletContent(src.cpBulletContent);
    // Written directly instead of through SetRestartNumbering, as the node already counts as
    // changed.
    for (uint16_t i = 0; i < kLevels; ++i) cRestart[i] = src.cRestart[i];
    return *this;
}

// Names, bullet content and restart rules play no part: two nodes that differ only in their
// bullet's name compare equal.
bool CFSpecialEffects::operator==(const CFSpecialEffects& other) const {
    return cOutlineLevel == other.cOutlineLevel && cOutlinePosition == other.cOutlinePosition &&
           cbHeading == other.cbHeading && cbSmartLevel == other.cbSmartLevel && cbSkipped == other.cbSkipped &&
           cRightAlign == other.cRightAlign;
}

void CFSpecialEffects::SetLodestarName(const uint8_t* name) {
    // Copied before the old one goes: name may be the node's own.
    uint8_t* copy = IsEmpty(name) ? nullptr : QpStrDup(name);
    QpFreeString(cpLodestar);
    cpLodestar = copy;
    SetChangeOn();
    SetRevertToStyle(0);
    // Otherwise Send would prefer the clear mark and send the empty name in place of this one.
    cbClearLodestar = 0;
}

void CFSpecialEffects::SetBulletContent(const uint8_t* content) {
    // Passing the node's own pointer must not free the string that is about to be copied.
    if (content == cpBulletContent) return;
    QpFreeString(cpBulletContent);
    cpBulletContent = IsEmpty(content) ? nullptr : QpStrDup(content);
}

void CFSpecialEffects::SetRestartNumbering(uint16_t level, outlineflag flag) {
    // Levels count from 0 here, but from 1 in GetOutlineCount. Repeating the current rule does not
    // mark the node as changed.
    if (level >= kLevels || cRestart[level] == flag) return;
    cRestart[level] = flag;
    // Unlike the other setters, this leaves the revert mark alone; the rules go out with
    // EndBulletText and not with Send.
    SetChangeOn();
}

CFSpecialEffects::outlineflag CFSpecialEffects::GetRestartNumbering(uint16_t level) const {
    return level < kLevels ? cRestart[level] : RESTART_NONE;
}

uint16_t CFSpecialEffects::GetOutlineCount(uint16_t level) const {
    return level >= 1 && level <= kLevels ? cOutlineCount[level - 1] : 0;
}

// Clearing the revert mark is what makes Send write the values instead of the two group reverts.
void CFSpecialEffects::MarkSet() {
    SetChangeOn();
    SetRevertToStyle(0);
}

void CFSpecialEffects::SetSkipped(int16_t skipped) {
    // The value is stored as given, and Send reduces it to 0 or 1. Storing 2 over 1 therefore
    // counts as a change although the same value is sent.
    if (Store(&cbSkipped, skipped, cbRevertToStyle)) MarkSet();
}

void CFSpecialEffects::SetOutlineLevel(uint8_t level) {
    if (Store(&cOutlineLevel, level, cbRevertToStyle)) MarkSet();
}

void CFSpecialEffects::SetOutlinePosition(uint8_t position) {
    if (Store(&cOutlinePosition, position, cbRevertToStyle)) MarkSet();
}

void CFSpecialEffects::SetHeading(int16_t heading) {
    if (Store(&cbHeading, heading, cbRevertToStyle)) MarkSet();
}

void CFSpecialEffects::SetSmartLevel(int16_t smartLevel) {
    if (Store(&cbSmartLevel, smartLevel, cbRevertToStyle)) MarkSet();
}

void CFSpecialEffects::SetBulletTextRightAlign(int16_t rightAlign) {
    if (Store(&cRightAlign, rightAlign, cbRevertToStyle)) MarkSet();
}

void CFSpecialEffects::ClearBulletText() {
    // The type is spelled out because Store deduces one type from both arguments, and a plain 1
    // would be an int. The stored name stays, and setting a name later removes the mark.
    if (Store(&cbClearLodestar, int16_t{1}, cbRevertToStyle)) MarkSet();
}
