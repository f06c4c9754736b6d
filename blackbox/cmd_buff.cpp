/*
 * Keeps command blocks for reuse and walks the host's selection stack to and from the base
 * foundry. Blocks leave the pool while in use and come back cleared, so the pool owns just the
 * idle ones. The base foundry number fetched by GetBaseFoundry, together with the division flag,
 * decides which selections are sent and how many levels must be undone later.
 */
#include "blackbox/cmd_buff.h"

#include "blackbox/cmd_send.h"
#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {
constexpr uint16_t kInitialPoolSlots = 2;
constexpr uint16_t kObjectRoot = 1;
constexpr uint16_t kObjectDivisions = 2;
constexpr uint16_t kObjectFoundry = 84;
constexpr uint16_t kPropertyBaseFoundry = 84;
}  // namespace

CCmdbuff::CCmdbuff(CFLogging* logging)
    : cBlockCount(kInitialPoolSlots),
      cBlocks(nullptr),
      cPooled(0),
      cpLogging(logging),
      cBaseFoundry(0),
      cbSelectDivisionByName(0),
      cpDivisionName(nullptr),
      cSkipDepth(0) {
    InitCmdBuff();
}

CCmdbuff::~CCmdbuff() {
    QpFreeString(cpDivisionName);
    cpDivisionName = nullptr;
    CloseCmdBuff();
}

void CCmdbuff::InitCmdBuff() {
    if (cBlocks) CloseCmdBuff();
    // CloseCmdBuff has zeroed the count, so a pool that had grown to 5 slots restarts with 2.
    if (cBlockCount == 0) cBlockCount = kInitialPoolSlots;
    cBlocks = QpNewArray<CCmdLog*>(cBlockCount);
    cPooled = 0;
    // Without a pool, blocks are allocated and freed one by one.
    if (!cBlocks) cBlockCount = 0;
}

void CCmdbuff::CloseCmdBuff() {
    // Blocks handed out by NewCmd have left their slots and are not freed here.
    if (cBlocks)
        for (uint16_t i = 0; i < cBlockCount; ++i) delete cBlocks[i];
    delete[] cBlocks;
    cBlocks = nullptr;
    cBlockCount = 0;
    cPooled = 0;
}

CCmdLog* CCmdbuff::NewBlock(uint16_t type) { return QpNew<CCmdLog>(cpLogging, type); }

void CCmdbuff::PoolInNewSlot(CCmdLog* block) {
    // The limit keeps the 16-bit slot count from wrapping to 0.
    CCmdLog** grown = cBlocks && cBlockCount < 0xFFFF ? QpNewArray<CCmdLog*>(cBlockCount + 1u) : nullptr;
    if (!grown) {
        delete block;
        return;
    }
    for (uint16_t i = 0; i < cBlockCount; ++i) grown[i] = cBlocks[i];
    grown[cBlockCount] = block;
    delete[] cBlocks;
    cBlocks = grown;
    cBlockCount++;
    ++cPooled;
}

uint16_t CCmdbuff::GetBaseFoundry(int16_t query) {
    // The host pushes a level for every SELECT, accepted or not, so the
    // DESELECT always follows.
    if (query) {
        cmdsend::Select(this, kObjectRoot, nullptr);
        cBaseFoundry = cmdsend::GetSimpleProperty(this, kPropertyBaseFoundry);
        cmdsend::Deselect(this);
    }
    return cBaseFoundry;
}

void CCmdbuff::SetDivisionName(const unsigned char* name) {
    QpFreeString(cpDivisionName);
    // An empty name is stored as null, but the flag is still set, so the three-level path is taken
    // with a nameless division select.
    cpDivisionName = (name && *name) ? QpStrDup(name) : nullptr;
    cbSelectDivisionByName = 1;
}

// Computed from the current state, so the base foundry and the division flag must not change
// between a select and its deselect.
uint16_t CCmdbuff::BaseFoundryLevels() const {
    return cBaseFoundry == kBaseDivisions && cbSelectDivisionByName ? 3 : 2;
}

uint16_t CCmdbuff::SelectBaseFoundry() {
    switch (cBaseFoundry) {
    case kBaseDirect332:
        cmdsend::Select(this, kObjectRoot, nullptr);
        cmdsend::Select(this, kBaseDirect332, nullptr);
        break;
    case kBaseOther331:
        cmdsend::Select(this, kObjectRoot, nullptr);
        // Base 331 is reached through object 522 under the root; 331 itself is never selected.
        cmdsend::Select(this, kBaseDivisions, nullptr);
        break;
    case kBaseDivisions:
        if (cbSelectDivisionByName) {
            cmdsend::Select(this, kObjectDivisions, nullptr);
            cmdsend::Select(this, kBaseDivisions, cpDivisionName);
            cmdsend::Select(this, kObjectFoundry, nullptr);
            break;
        }
        [[fallthrough]];  // without the flag it is selected by its own number
    default:
        cmdsend::Select(this, cBaseFoundry, nullptr);
        cmdsend::Select(this, kObjectFoundry, nullptr);
        break;
    }
    return BaseFoundryLevels();
}

void CCmdbuff::DeselectBaseFoundry() {
    for (uint16_t i = BaseFoundryLevels(); i > 0; --i) cmdsend::Deselect(this);
}

void CCmdbuff::SelectOnlyFoundry() {
    cmdsend::Select(this, cBaseFoundry == kBaseDirect332 ? uint16_t(kBaseDirect332) : kObjectFoundry, nullptr);
}

void CCmdbuff::DeselectOnlyFoundry() { cmdsend::Deselect(this); }

// After OpenSkippedLevel the depth is 1; a nested SELECT makes it 2, its DESELECT 1, and the
// closing DESELECT 0, after which IsSkipping is false.
int16_t CCmdbuff::SkipCommand(uint16_t verbNumber) {
    if (verbNumber == verb::kSelect) {
        ++cSkipDepth;
        return 0;
    }
    if (verbNumber == verb::kDeselect) {
        if (cSkipDepth > 0) --cSkipDepth;
        return 1;
    }
    return 0;
}
