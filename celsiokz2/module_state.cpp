/*
 * Holds the module-wide pointers and locale strings of the import in progress, and resets them
 * between imports. Hooks fill the stream, code sets and parameter block; ReadHostLocale then
 * replaces the default symbols, and ReleaseModuleState tears everything down in dependency order.
 */
#include "celsiokz2/module_state.h"

#include "blackbox/black_box.h"
#include "blackbox/wire/callbacks.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/host_cell.h"
#include "celsiokz2/cell.h"
#include "filtlib/char_set.h"
#include "filtlib/double_list.h"

namespace QP_WORKSHEET_NS {

CFilterInformation* MYFILTERINFO = nullptr;
CMyFileIO* MYFILEIO = nullptr;
CFCharSet* PCHARSET = nullptr;
CCell* ACTIVEWORKSHEET = nullptr;
int16_t BUSEDIALOGBOX = 1;
CFDoubleList* CPNAMEDRANGELIST = nullptr;
uint8_t DECIMALSTR[2] = {'.', 0};
uint8_t CURSYMBOL[5] = {'$', 0, 0, 0, 0};
uint8_t THOUSSTR[2] = {',', 0};
uint16_t ISSUFFIX = 0;

void ReadHostLocale(CFBlackBox* bbox) {
    ReadHostLocale(bbox != nullptr ? bbox->GetCmdBlkCallBacks() : nullptr, DECIMALSTR, CURSYMBOL, THOUSSTR, &ISSUFFIX);
}

void ReleaseModuleState() {
    delete ACTIVEWORKSHEET;
    ACTIVEWORKSHEET = nullptr;
    delete CPNAMEDRANGELIST;
    CPNAMEDRANGELIST = nullptr;
    // The stream's callbacks go last: the code sets read through them.
    delete PCHARSET;
    PCHARSET = nullptr;
    delete MYFILEIO;
    MYFILEIO = nullptr;
    // The parameter block came from the black box, so it is forgotten here and not deleted.
    MYFILTERINFO = nullptr;
}

}  // namespace QP_WORKSHEET_NS
