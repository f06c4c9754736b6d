// The 6.x code imports the slots of the code objects share.
#pragma once

#include <cstdint>

class CWPFixedCode;

// 0xF1: first data byte 0 enters an undo group, 1 leaves one.
void ImportUndoCode(CWPFixedCode* code);
// 0xF2 (on 1) and 0xF3 (on 0): the attribute of data byte 0 (none with bit
// 7 set) on the reader's font; bold and italic seen in the main text and a
// style's end codes.
void ImportAttributeCode(CWPFixedCode* code, int16_t on);
