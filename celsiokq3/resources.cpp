// The library's string table, registered for its instance once the
// library start-up has run LIBMAIN.
#include "celsiokq3/messages.h"
#include "filtlib/instance.h"

namespace {

__attribute__((constructor(102))) void RegisterResources() {
    if (HINST) QP_WORKSHEET_NS::RegisterStringTable(HINST);
}

}  // namespace
