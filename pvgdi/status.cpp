// Status objects: no window; progress, errors and cancel pass through the
// status callback, and CLOSE STATUS hands back the import's result.
//
// The result is decided by the first event: the first non-zero error
// reported (kind 3), or 61 when a progress call was answered with cancel
// before any error. Without either it is 0.
#include <map>
#include <string>

#include "pvgdi/library_state.h"
#include "pvgdi/test_hooks.h"

using namespace pvgdi;

namespace {

constexpr uint16_t kKindProgress = 0;
constexpr uint16_t kKindError = 3;
constexpr uint16_t kCodeProgress = 0;
constexpr int16_t kCancelled = 61;
constexpr int16_t kUnknownStatus = 26;
// The callback copies this many values from a non-null argument pointer, so a caller that passes
// one must supply at least ten.
constexpr int kErrorArgs = 10;

// result is written only while decided is false, which is what lets the first event win. cancelled
// is kept apart from it, because a cancel that comes after an error must still be seen by
// statusCancelled.
struct StatusObject {
    std::string title;
    std::string file;
    uint32_t version = 0;
    uint32_t flags = 0;
    bool decided = false;
    int16_t result = 0;
    bool cancelled = false;
};

struct Statuses {
    std::map<uint16_t, StatusObject> live;
    HandleIssuer issuer;
};

// Built on first use. Each caller takes the library lock before touching the map or the issuer.
Statuses& statuses() {
    static Statuses s;
    return s;
}

// Reads at most 1024 bytes, so longer text is cut there; null gives an empty string.
std::string copyText(const char* s) { return s ? std::string(s, strnlen(s, 1024)) : std::string(); }

}  // namespace

namespace pvgdi {

bool statusCancelled(uint16_t h) {
    Guard g(libraryMutex());
    auto it = statuses().live.find(h);
    return it != statuses().live.end() && it->second.cancelled;
}

uint32_t liveStatusCount() {
    Guard g(libraryMutex());
    return static_cast<uint32_t>(statuses().live.size());
}

}  // namespace pvgdi

extern "C" {

PVSTATUS PV_OpenStatus(HWND window, const char* title, const char* file, int16_t zero, uint32_t version,
                       uint32_t flags) {
    (void)window;
    (void)zero;
    // Copying the texts and growing the map can throw, and an exception must not leave a C entry
    // point, so a failure becomes handle 0.
    try {
        Guard g(libraryMutex());
        Statuses& s = statuses();
        // The test passed to the issuer reports the handles still in the map, so that a live one
        // is not given out twice.
        uint16_t h = s.issuer.issue([&s](uint16_t v) { return s.live.count(v) != 0; });
        if (!h) return 0;
        StatusObject o;
        o.title = copyText(title);
        o.file = copyText(file);
        o.version = version;
        o.flags = flags;
        s.live[h] = std::move(o);
        return h;
    } catch (...) {
        return 0;
    }
}

int16_t PV_CloseStatus(PVSTATUS h) {
    Guard g(libraryMutex());
    auto it = statuses().live.find(h);
    if (it == statuses().live.end()) return kUnknownStatus;
    // Read the result before the erase, which destroys the object. A second close of the same
    // handle then finds nothing and returns 26.
    int16_t result = it->second.result;
    statuses().live.erase(it);
    return result;
}

int16_t PV_StatusCallback(uint16_t context, uint16_t kind, uint16_t code, uint16_t a, uint16_t b, uint16_t c,
                          const int32_t* args) {
    try {
        // The hook functions called below take this same lock again on the same thread, so the
        // lock has to allow re-entry.
        Guard g(libraryMutex());
        int16_t answer = 0;
        auto it = statuses().live.find(context);
        StatusObject* o = it == statuses().live.end() ? nullptr : &it->second;
        // progressCancels counts its calls, so it must stay last in this condition: asked for
        // other kinds or codes, it would shift the call at which a cancel is due.
        if (kind == kKindProgress && code == kCodeProgress && hooks::progressCancels()) {
            answer = 1;
            if (o) {
                // Set even when the result is settled: after error 5 and then a cancel, result
                // stays 5 and cancelled is true.
                o->cancelled = true;
                if (!o->decided) {
                    o->decided = true;
                    o->result = kCancelled;
                }
            }
        }
        // A report with code 0 decides nothing, so a later error or cancel can still set the
        // result.
        if (kind == kKindError && code != 0 && o && !o->decided) {
            o->decided = true;
            o->result = static_cast<int16_t>(code);
        }
        test::StatusCall call{context, kind, code, a, b, c, {}, answer};
        if (args) call.args.assign(args, args + kErrorArgs);
        hooks::recordStatusCall(call);
        return answer;
    } catch (...) {
        return 0;
    }
}

PVStatusCallbackFn PV_ResolveCallback(uint32_t id) {
    return id == PV_STATUS_CALLBACK_ID ? &PV_StatusCallback : nullptr;
}

}  // extern "C"
