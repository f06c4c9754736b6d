// The one lock of the layer, and a guard that keeps C++ exceptions inside.
#pragma once

#include <mutex>

namespace w16 {

// Recursive, so that a call made from inside another (a dialog procedure
// calling back into the layer) never deadlocks. Never destroyed, so that a
// library's destructor may still call the layer at process exit.
std::recursive_mutex& layerMutex();

using LayerGuard = std::lock_guard<std::recursive_mutex>;

// Runs f, turning any exception into the fallback result.
template <typename R, typename F>
R noThrow(R fallback, F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

template <typename F>
void noThrowVoid(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace w16
