/*
 * Defines two global pointers, null at start, which CFFrame tests before use.
 */
#include "blackbox/globals.h"

CFBlackBox* BLACKBOX = nullptr;
CCmdbuff* BBCMDBUFF = nullptr;
