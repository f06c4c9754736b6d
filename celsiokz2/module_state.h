// The state of the one import a loaded library runs at a time.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;
class CFCharSet;
class CFDoubleList;
class CFilterInformation;

namespace QP_WORKSHEET_NS {

class CCell;
class CMyFileIO;

extern CFilterInformation* MYFILTERINFO;  // the open import's parameter block
extern CMyFileIO* MYFILEIO;               // the worksheet stream
extern CFCharSet* PCHARSET;               // code sets, for the host's code page
extern CCell* ACTIVEWORKSHEET;            // the worksheet record 0x30B names, or null
extern int16_t BUSEDIALOGBOX;             // 0 once macro parameters were given
extern CFDoubleList* CPNAMEDRANGELIST;    // the worksheet's named ranges, or null
// The host's locale strings.
extern uint8_t DECIMALSTR[2];
extern uint8_t CURSYMBOL[5];
extern uint8_t THOUSSTR[2];
extern uint16_t ISSUFFIX;

// Reads the locale strings from the black box's command-block callbacks
// (".", "$", ",", leading where the host gives nothing).
void ReadHostLocale(CFBlackBox* bbox);

// Deletes what the import made module-wide and clears every pointer.
void ReleaseModuleState();

}  // namespace QP_WORKSHEET_NS
