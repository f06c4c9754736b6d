// One top-level structured field per call: its introducer read and its
// body handed to its reader.
#pragma once

#include <cstdint>

int16_t ProcessStructuredField();
int16_t ApplyPendingFormat();
// The number field before a text unit: 0, 14 (the main text has ended) or 16.
int16_t ReadNumberField(uint16_t* remaining);
// The first digit byte of a number field (-1: none) starts the numbers of
// the notes, with which the main text ends.
bool IsNotesNumberDigit(int16_t b);
int16_t ReadE205(uint16_t* remaining);
