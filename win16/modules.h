// Registered modules, for the layer's own use.
#pragma once

#include "win16/win16.h"

namespace w16 {

// The registered template of a dialog, or null. Expects layerMutex() held.
const W16DialogTemplate* findDialogTemplate(HINSTANCE h, UINT id);

}  // namespace w16
