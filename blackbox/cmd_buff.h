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
    CCmdLog* NewCmd(uint16_t type);
    // Both forks cleared, the block goes into the pool's first free slot
    // (the pool grows by one when there is none, and without a pool it is
    // deleted); a block given back twice is pooled once.
    void DeleteCmd(CCmdLog* block);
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
};
