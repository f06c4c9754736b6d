/*
 * Turns a single tab stop into a host command and reads one back from a response block. Both
 * directions pass through the same two converters, so a code outside the enums becomes LEFT or
 * NONE whether it comes from the host or from the object.
 */
#include "blackbox/tab.h"

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"

CFTab::alignStyle CFTab::ConvertEngineAlignment(uint16_t code) {
    switch (code) {
        case CENTER: return CENTER;
        case RIGHT: return RIGHT;
        case NUMERIC: return NUMERIC;
        default: return LEFT;
    }
}

CFTab::leaderStyle CFTab::ConvertEngineLeader(uint16_t code) {
    switch (code) {
        case HYPH: return HYPH;
        case DOT: return DOT;
        case LINE: return LINE;
        default: return NONE;
    }
}

// The result is null on every path; the command itself is the output. The block is freed whether
// or not it was sent.
unsigned char* CFTab::Send() {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kTab);
    if (!block) return nullptr;
    // A tab missing an argument would be a plain tab or another stop: not sent.
    const bool complete = block->PutLongArgument(static_cast<uint32_t>(cPosition)) == 1 &&
                          block->PutWordArgument(GetEngineAlignment()) == 1 &&
                          block->PutWordArgument(GetEngineLeader()) == 1 &&
                          block->PutWordArgument(0) == 1 && block->PutWordArgument(0) == 1;
    if (complete) SENDCOMMAND(block);
    FREECOMMAND(block);
    return nullptr;
}

void CFTab::Fetch(CCmdLog* block) {
    if (!block) return;
    uint32_t position = 0;
    uint16_t code = 0;
    // A response the host did not give leaves its value as it was.
    if (block->GetLongResponse(2, &position)) cPosition = static_cast<int32_t>(position);
    if (block->GetWordResponse(3, &code)) cAlignment = ConvertEngineAlignment(code);
    if (block->GetWordResponse(4, &code)) cLeader = ConvertEngineLeader(code);
}

// List links and change flags are left out, so a tab already on a ruler keeps its place when
// assigned to.
CFTab& CFTab::operator=(const CFTab& other) {
    cAlignment = other.cAlignment;
    cLeader = other.cLeader;
    cPosition = other.cPosition;
    return *this;
}

bool CFTab::operator==(const CFTab& other) const {
    return cAlignment == other.cAlignment && cLeader == other.cLeader && cPosition == other.cPosition;
}
