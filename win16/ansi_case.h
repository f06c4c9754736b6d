// Case mapping of the Windows ANSI code page (1252), for the layer's own use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace w16 {

uint8_t ansiUpper(uint8_t c);
uint8_t ansiLower(uint8_t c);
// Compares byte strings after folding both to upper case: <0, 0, >0.
int compareNoCase(const char* a, size_t aLen, const char* b, size_t bLen);
bool equalNoCase(const std::string& a, const std::string& b);

}  // namespace w16
