// The library's strings and dialogs, registered for its instance once the
// library start-up has run LIBMAIN.
#include "filtlib/instance.h"
#include "wordperfect/wp5/resource_tables.h"

namespace {

__attribute__((constructor(102))) void RegisterResources() {
    if (HINST) RegisterWP5Resources(HINST);
}

}  // namespace
