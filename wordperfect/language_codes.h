// The language code of the import: two letters to the library's language
// numbers.
#pragma once

#include <cstdint>

#include "blackbox/language.h"

class CWPVarCode;

// The language of two letters (either filter's: US and EN, CF and LF are
// both known); BB_SYSTEM for a pair not listed.
lang_type LanguageFromCode(uint8_t first, uint8_t second);
// The two letters at data offset into the text's language node (changed
// when it differs); nothing without them or a text.
void ImportLanguageAt(CWPVarCode* code, uint32_t offset);
