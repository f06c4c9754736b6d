// The library's strings, registered for its instance once the library
// start-up has run LIBMAIN.
#include "filtlib/instance.h"
#include "wordperfect/wp6/resource_tables.h"

namespace {

__attribute__((constructor(102))) void RegisterResources() {
    if (HINST) RegisterWP6Resources(HINST);
}

}  // namespace
