// Message boxes: recorded, and answered from the script or by the first
// button of the box.
#include <deque>
#include <string>

#include "win16/layer_lock.h"
#include "win16/script.h"
#include "win16/win16.h"

namespace {

// Answers a box call at once with a button code, taken from the script's queue or else derived
// from the style bits, then stores the call for later reading. The records are shared by all
// callers, so every exported function takes the layer lock before touching them. The cap equals
// the largest uint16_t, so the count and index functions can express every stored record.
constexpr size_t kMaxRecords = 65535;

struct Shown {
    std::string text;
    std::string caption;
    W16MessageBoxRecord record;
};

// A deque keeps each record, and the strings it points into, in place.
std::deque<Shown>& shown() {
    // Never deleted, so the list is still usable by code that runs during process exit.
    static std::deque<Shown>* records = new std::deque<Shown>;
    return *records;
}

int16_t firstButton(UINT style) {
    // The mask drops icon and modal bits: 0x0034 (MB_YESNO with MB_ICONEXCLAMATION) becomes 4 and
    // gives IDYES.
    switch (style & 0x000F) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

}  // namespace

namespace w16 {

void resetMessageBoxRecords() { shown().clear(); }

}  // namespace w16

extern "C" {

int16_t MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT style) {
    w16::LayerGuard guard(w16::layerMutex());
    int16_t answer;
    if (!w16::takeBoxAnswer(answer)) answer = firstButton(style);
    // The answer is settled before recording starts, so a box dropped at the cap still gets its
    // answer.
    w16::noThrowVoid([&] {
        std::deque<Shown>& records = shown();
        if (records.size() >= kMaxRecords) return;
        records.push_back(Shown{text ? text : "", caption ? caption : "", W16MessageBoxRecord{}});
        Shown& s = records.back();
        // The pointers are taken only once the strings sit in the deque; a short string keeps its
        // characters inside the object, so earlier pointers would dangle after the move.
        s.record = W16MessageBoxRecord{s.text.c_str(), s.caption.c_str(), style, answer};
    });
    return answer;
}

uint16_t W16_MessageBoxCount(void) {
    w16::LayerGuard guard(w16::layerMutex());
    return static_cast<uint16_t>(shown().size());
}

const W16MessageBoxRecord* W16_MessageBoxAt(uint16_t index) {
    w16::LayerGuard guard(w16::layerMutex());
    const std::deque<Shown>& records = shown();
    // The pointer outlives the lock and stays good while more boxes are added, until a reset
    // clears the list.
    return index < records.size() ? &records[index].record : nullptr;
}

void W16_MessageBoxReset(void) {
    w16::LayerGuard guard(w16::layerMutex());
    w16::resetMessageBoxRecords();
}

}  // extern "C"
