// The command shapes the command buffer sends on its own behalf (the base
// foundry) and the free functions of commands.h send through BBCMDBUFF.
#pragma once

#include <cstdint>

class CCmdbuff;

namespace cmdsend {
// SELECT object, with the name as a string argument when it is not null;
// 1 when the host answered 1.
int16_t Select(CCmdbuff* buffer, uint16_t object, const unsigned char* name);
// DESELECT; 1 when the block was sent.
int16_t Deselect(CCmdbuff* buffer);
// GETSIMPLEPROPERTY: word response 1, 0 when absent.
uint16_t GetSimpleProperty(CCmdbuff* buffer, uint16_t property);
}  // namespace cmdsend
