// The 6.x filter's string table and dialog templates.
#pragma once

#include "win16/win16.h"

// Registers the tables with libwin16 for the library's instance.
void RegisterWP6Resources(HINSTANCE instance);
