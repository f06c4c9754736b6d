// The library's instance handle, stored by LIBMAIN.
#pragma once

#include "win16/win16.h"

extern HINSTANCE HINST;
// The second copy of the instance handle, used by filter code that loads
// its own resources. (Windows' HINSTANCE type name is taken.)
extern HINSTANCE HINSTANCE_LIB;
