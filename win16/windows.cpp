// Windows of headless dialogs: controls, their messages, GetFocus.
//
// LPARAM is 32 bits and cannot carry a pointer here, so messages that pass
// a string (WM_SETTEXT, WM_GETTEXT, CB_ADDSTRING, CB_GETLBTEXT, LB_ADDSTRING,
// LB_GETTEXT) go through SetDlgItemText, GetDlgItemText and the two W16_
// string helpers; sent through SendMessage they fail.
#include "win16/windows.h"

#include <cstring>
#include <new>

#include "win16/ansi_case.h"
#include "win16/handle_table.h"
#include "win16/layer_lock.h"
#include "win16/script.h"

namespace {

using w16::HandleKind;
using w16::Window;

constexpr size_t kMaxText = 0xFFFF;
constexpr size_t kMaxItems = 0x7FFF;
constexpr LRESULT kListError = -1;

bool isCheckButton(const Window& w) {
    switch (w.style & 0x0F) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case 0x05:  // three-state
    case 0x06:  // automatic three-state
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
    }
}

bool isList(const Window& w) { return !w.isDialog && (w.cls == W16_LISTBOX || w.cls == W16_COMBOBOX); }

// Texts may be secrets: the old one is wiped and no temporary copy is made.
void setText(Window& w, const char* text, size_t len) {
    w16::wipe(w.text);
    w.text.assign(text, len < kMaxText ? len : kMaxText);
}

void setText(Window& w, const std::string& text) { setText(w, text.data(), text.size()); }

LRESULT select(Window& w, int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= w.items.size()) {
        w.selection = -1;
        if (w.cls == W16_COMBOBOX) setText(w, "", 0);
        return kListError;
    }
    w.selection = index;
    if (w.cls == W16_COMBOBOX) setText(w, w.items[static_cast<size_t>(index)]);
    return index;
}

void resetList(Window& w) {
    for (std::string& s : w.items) w16::wipe(s);
    w.items.clear();
    select(w, -1);
}

LRESULT addItem(Window& w, const char* text) {
    if (w.items.size() >= kMaxItems) return kListError;
    const char* t = text ? text : "";
    w.items.emplace_back(t, strnlen(t, kMaxText));
    return static_cast<LRESULT>(w.items.size() - 1);
}

LRESULT itemLength(const Window& w, WPARAM index) {
    return index < w.items.size() ? static_cast<LRESULT>(w.items[index].size()) : kListError;
}

LRESULT comboMessage(Window& w, UINT message, WPARAM wParam) {
    switch (message) {
    case CB_GETCOUNT: return static_cast<LRESULT>(w.items.size());
    case CB_GETCURSEL: return w.selection;
    case CB_SETCURSEL: return select(w, static_cast<int16_t>(wParam));
    case CB_RESETCONTENT: resetList(w); return 0;
    case CB_GETLBTEXTLEN: return itemLength(w, wParam);
    case CB_ADDSTRING:
    case CB_GETLBTEXT: return kListError;
    default: return 0;
    }
}

LRESULT listMessage(Window& w, UINT message, WPARAM wParam) {
    switch (message) {
    case LB_GETCOUNT: return static_cast<LRESULT>(w.items.size());
    case LB_GETCURSEL: return w.selection;
    case LB_SETCURSEL: return select(w, static_cast<int16_t>(wParam));
    case LB_RESETCONTENT: resetList(w); return 0;
    case LB_GETTEXTLEN: return itemLength(w, wParam);
    case LB_ADDSTRING:
    case LB_GETTEXT: return kListError;
    default: return 0;
    }
}

LRESULT sendLocked(Window& w, UINT message, WPARAM wParam) {
    if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(w.text.size());
    if (message == WM_SETTEXT || message == WM_GETTEXT || w.isDialog) return 0;
    switch (w.cls) {
    case W16_EDIT:
        if (message == EM_LIMITTEXT) w.limit = wParam ? wParam : 0xFFFF;
        return 0;
    case W16_BUTTON:
        if (message == BM_GETCHECK) return w.check;
        if (message == BM_SETCHECK) w.check = static_cast<int16_t>(wParam > 2 ? 1 : wParam);
        return 0;
    case W16_COMBOBOX: return comboMessage(w, message, wParam);
    case W16_LISTBOX: return listMessage(w, message, wParam);
    default: return 0;
    }
}

bool parseIndex(const std::string& s, int16_t& index) {
    if (s.empty() || s.size() > 5) return false;
    int32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > 0x7FFF) return false;
    index = static_cast<int16_t>(v);
    return true;
}

void freeWindow(Window* w) {
    if (!w) return;
    w16::releaseHandle(w->handle, HandleKind::Window);
    w16::wipe(w->text);
    for (std::string& s : w->items) w16::wipe(s);
    delete w;
}

Window* newWindow(HWND parent) {
    Window* w = new (std::nothrow) Window;
    if (!w) return nullptr;
    w->handle = w16::issueHandle(HandleKind::Window, w);
    if (!w->handle) {
        delete w;
        return nullptr;
    }
    w->parent = parent;
    return w;
}

}  // namespace

namespace w16 {

Window* findWindow(HWND h) { return static_cast<Window*>(handleObject(h, HandleKind::Window)); }

Window* findControl(HWND dialog, UINT id) {
    Window* d = findWindow(dialog);
    if (!d || !d->isDialog) return nullptr;
    for (Window* c : d->children) {
        if (c->id == id) return c;
    }
    return nullptr;
}

HWND createDialog(const W16DialogTemplate& t) {
    Window* d = newWindow(0);
    if (!d) return 0;
    d->isDialog = true;
    d->id = t.id;
    bool made = noThrow(false, [&] {
        d->text = t.caption ? t.caption : "";
        const uint16_t count = t.controls ? t.controlCount : 0;
        d->children.reserve(count);
        for (uint16_t i = 0; i < count; ++i) {
            const W16ControlTemplate& ct = t.controls[i];
            Window* c = newWindow(d->handle);
            if (!c) return false;
            d->children.push_back(c);  // room reserved: cannot throw
            c->id = ct.id;
            c->cls = ct.cls;
            c->style = ct.style;
            c->enabled = (ct.style & WS_DISABLED) == 0;
            c->text = ct.text ? ct.text : "";
        }
        return true;
    });
    if (!made) {
        destroyDialog(d->handle);
        return 0;
    }
    return d->handle;
}

void destroyDialog(HWND dialog) {
    Window* d = findWindow(dialog);
    if (!d || !d->isDialog) return;
    for (Window* c : d->children) freeWindow(c);
    d->children.clear();
    freeWindow(d);
}

void typeAnswer(Window& c, const std::string& text) {
    int16_t index;
    switch (c.cls) {
    case W16_EDIT: setText(c, text.data(), text.size() < c.limit ? text.size() : c.limit); return;
    case W16_BUTTON:
        if (isCheckButton(c) && parseIndex(text, index)) c.check = static_cast<int16_t>(index > 2 ? 1 : index);
        return;
    case W16_LISTBOX:
    case W16_COMBOBOX:
        if (parseIndex(text, index) && static_cast<size_t>(index) < c.items.size()) {
            select(c, index);
            return;
        }
        for (size_t i = 0; i < c.items.size(); ++i) {
            if (equalNoCase(c.items[i], text)) {
                select(c, static_cast<int16_t>(i));
                return;
            }
        }
        if (c.cls == W16_COMBOBOX) {
            c.selection = -1;
            setText(c, text);
        }
        return;
    default: setText(c, text); return;
    }
}

}  // namespace w16

extern "C" {

HWND GetFocus(void) {
    w16::LayerGuard guard(w16::layerMutex());
    static HWND mainWindow = 0;
    if (!mainWindow) {
        if (Window* w = newWindow(0)) mainWindow = w->handle;
    }
    return mainWindow;
}

HWND GetActiveWindow(void) { return GetFocus(); }

HWND GetDlgItem(HWND hDlg, UINT id) {
    w16::LayerGuard guard(w16::layerMutex());
    const Window* c = w16::findControl(hDlg, id);
    return c ? c->handle : 0;
}

int16_t GetDlgItemText(HWND hDlg, UINT id, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    w16::LayerGuard guard(w16::layerMutex());
    const Window* c = w16::findControl(hDlg, id);
    if (!c) return 0;
    size_t n = c->text.size() < static_cast<size_t>(size - 1) ? c->text.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, c->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

void SetDlgItemText(HWND hDlg, UINT id, LPCSTR text) {
    w16::noThrowVoid([&] {
        w16::LayerGuard guard(w16::layerMutex());
        Window* c = w16::findControl(hDlg, id);
        if (c) setText(*c, text ? text : "", text ? strnlen(text, kMaxText) : 0);
    });
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    w16::LayerGuard guard(w16::layerMutex());
    Window* w = w16::findWindow(hwnd);
    return w ? sendLocked(*w, message, wParam) : 0;
}

LRESULT SendDlgItemMessage(HWND hDlg, UINT id, UINT message, WPARAM wParam, LPARAM) {
    w16::LayerGuard guard(w16::layerMutex());
    Window* c = w16::findControl(hDlg, id);
    return c ? sendLocked(*c, message, wParam) : 0;
}

LRESULT W16_SendDlgItemString(HWND hDlg, UINT id, UINT message, WPARAM, LPCSTR text) {
    return w16::noThrow<LRESULT>(0, [&]() -> LRESULT {
        w16::LayerGuard guard(w16::layerMutex());
        Window* c = w16::findControl(hDlg, id);
        if (!c) return 0;
        if (message == WM_SETTEXT) {
            setText(*c, text ? text : "", text ? strnlen(text, kMaxText) : 0);
            return 1;
        }
        if ((c->cls == W16_COMBOBOX && message == CB_ADDSTRING) ||
            (c->cls == W16_LISTBOX && message == LB_ADDSTRING))
            return addItem(*c, text);
        return isList(*c) ? kListError : 0;
    });
}

LRESULT W16_GetDlgItemListText(HWND hDlg, UINT id, UINT message, WPARAM index, LPSTR buffer,
                               int16_t size) {
    if (!buffer || size <= 0) return kListError;
    buffer[0] = '\0';
    w16::LayerGuard guard(w16::layerMutex());
    const Window* c = w16::findControl(hDlg, id);
    if (!c) return kListError;
    const std::string* text = nullptr;
    if (message == WM_GETTEXT) {
        text = &c->text;
    } else if ((c->cls == W16_COMBOBOX && message == CB_GETLBTEXT) ||
               (c->cls == W16_LISTBOX && message == LB_GETTEXT)) {
        if (index >= c->items.size()) return kListError;
        text = &c->items[index];
    } else {
        return kListError;
    }
    size_t n = text->size() < static_cast<size_t>(size - 1) ? text->size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text->data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    w16::LayerGuard guard(w16::layerMutex());
    Window* w = w16::findWindow(hwnd);
    if (!w) return 0;
    BOOL wasDisabled = w->enabled ? 0 : 1;
    w->enabled = enable != 0;
    return wasDisabled;
}

}  // extern "C"
