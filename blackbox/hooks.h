// The eight hooks every document filter defines; the framework's entry
// points call them. 0 = continue (accepted), 3 = finished, other = error.
#pragma once

#include <cstdint>

class CFBlackBox;

int16_t IsMyFile(CFBlackBox* blackBox);
int16_t CloseMyFile(CFBlackBox* blackBox);
int16_t SendNextTextStream(CFBlackBox* blackBox);
int16_t BlackBoxStartImport(CFBlackBox* blackBox);
int16_t BlackBoxGetMissingObject(CFBlackBox* blackBox);
int16_t CheckExportFile(CFBlackBox* blackBox);
int16_t ParseQuillpadTextStream(CFBlackBox* blackBox);
int16_t CloseExportFile(CFBlackBox* blackBox);
