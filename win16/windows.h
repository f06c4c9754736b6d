// Window objects of headless dialogs, for the layer's own use.
// All functions expect layerMutex() held.
#pragma once

#include <string>
#include <vector>

#include "win16/win16.h"

namespace w16 {

constexpr uint16_t kDefaultEditLimit = 30000;

struct Window {
    HWND handle = 0;
    HWND parent = 0;
    bool isDialog = false;
    uint16_t id = 0;  // control id, or the dialog's template id
    W16ControlClass cls = W16_STATIC;
    uint32_t style = 0;
    std::string text;
    bool enabled = true;
    uint16_t limit = kDefaultEditLimit;
    int16_t check = 0;
    std::vector<std::string> items;
    int16_t selection = -1;
    std::vector<Window*> children;
    bool ended = false;
    int16_t result = 0;
};

Window* findWindow(HWND h);
Window* findControl(HWND dialog, UINT id);
// A dialog window and one child per control of the template; 0 on failure.
HWND createDialog(const W16DialogTemplate& t);
// Frees the dialog's window and its children, wiping their texts.
void destroyDialog(HWND dialog);
// Fills a control as a user would: typed text (cut to the edit limit), a
// check state, or a list selection by index or by text.
void typeAnswer(Window& control, const std::string& text);

}  // namespace w16
