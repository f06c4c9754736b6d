/*
 * Defines the two module-wide instance handles, both zero until stored.
 */
#include "filtlib/instance.h"

HINSTANCE HINST = 0;
HINSTANCE HINSTANCE_LIB = 0;
