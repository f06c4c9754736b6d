// The command buffer of a black box: a pool of reusable blocks, and the
// selection of the host's base foundry.
#pragma once

#include <cstdint>

#include "blackbox/cmd_block.h"

class CCmdbuff {
public:
    enum : uint16_t { kBaseDivisions = 522, kBaseOther331 = 331, kBaseDirect332 = 332 };

    explicit CCmdbuff(CFLogging* logging);
    ~CCmdbuff();

    void InitCmdBuff();
    void CloseCmdBuff();
    // A block of the pool (the first slot holding one), else a new one;
    // null when memory is short.
    CCmdLog* NewCmd(uint16_t type) {
        for (uint16_t i = 0; cPooled && i < cBlockCount; ++i) {
            CCmdLog* block = cBlocks[i];
            if (!block) continue;
            cBlocks[i] = nullptr;
            --cPooled;
            block->cBlockType = type;
            return block;
        }
        return NewBlock(type);
    }
    // Both forks cleared, the block goes into the pool's first free slot
    // (the pool grows by one when there is none, and without a pool it is
    // deleted); a block given back twice is pooled once.
    void DeleteCmd(CCmdLog* block) {
        if (!block) return;
        CCommandFork::Clear(block->cArgumentFork);
        CCommandFork::Clear(block->cResponseFork);
        // The first free slot, and the pooled blocks until each was seen: a
        // block given back twice is pooled already.
        uint16_t freeSlot = cBlockCount;
        uint16_t seen = 0;
        for (uint16_t i = 0; i < cBlockCount && (seen < cPooled || freeSlot == cBlockCount); ++i) {
            if (!cBlocks[i]) {
                if (freeSlot == cBlockCount) freeSlot = i;
            } else if (cBlocks[i] == block) {
                return;
            } else {
                ++seen;
            }
        }
        if (freeSlot == cBlockCount) {
            PoolInNewSlot(block);
            return;
        }
        cBlocks[freeSlot] = block;
        ++cPooled;
    }
    uint16_t GetBaseFoundry(int16_t query);
    void SetDivisionName(const unsigned char* name);
    // Returns the levels it selected (2, or 3 for a division by name), so
    // that a caller can give back exactly those.
    uint16_t SelectBaseFoundry();
    uint16_t BaseFoundryLevels() const;
    void DeselectBaseFoundry();
    void SelectOnlyFoundry();
    void DeselectOnlyFoundry();
    CFLogging* GetLogging() const { return cpLogging; }

    // A selection that must not reach the host (an object whose name the
    // host never gave): nothing is sent from here to its DESELECT, which is
    // not sent either, so the levels stay balanced on both sides.
    void OpenSkippedLevel() { ++cSkipDepth; }
    bool IsSkipping() const { return cSkipDepth > 0; }
    // The answer for a command that is not sent while skipping; keeps the
    // depth of nested selections and closes the skipped level at its end.
    int16_t SkipCommand(uint16_t verbNumber);

    CCmdbuff(const CCmdbuff&) = delete;
    CCmdbuff& operator=(const CCmdbuff&) = delete;

    uint16_t cBlockCount;
    CCmdLog** cBlocks;  // pool; null slots free; null when there is no pool
    uint16_t cPooled;   // slots of cBlocks holding a block
    CFLogging* cpLogging;
    uint16_t cBaseFoundry;
    int16_t cbSelectDivisionByName;
    unsigned char* cpDivisionName;
    uint16_t cSkipDepth;

private:
    // NewCmd with nothing pooled: a new block.
    CCmdLog* NewBlock(uint16_t type);
    // DeleteCmd with no free slot: the pool grown by one slot for the
    // block; without a pool, or when it can't grow, the block is deleted.
    void PoolInNewSlot(CCmdLog* block);
};
