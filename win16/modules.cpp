// Module instances, string resources and module file names.
//
// String tables and dialog templates are static data of the registering
// library; only the pointers are kept.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "win16/handle_table.h"
#include "win16/layer_lock.h"
#include "win16/modules.h"

namespace {

using w16::HandleKind;

// Keeps, for each registered library, one address inside it and lists of its string and dialog
// tables, all reached through a module handle. Registration appends tables; lookups walk them in
// registration order and stop at the first matching id. File names are worked out from the stored
// address by asking the dynamic loader, or from /proc for the main program. The module lists are
// shared, so they are read and changed only under the layer lock.
struct StringTable {
    const W16StringEntry* entries;
    uint16_t count;
};

struct DialogTable {
    const W16DialogTemplate* templates;
    uint16_t count;
};

struct Module {
    // Used only to find the file that contains it; it is never read through.
    const void* address = nullptr;
    std::vector<StringTable> strings;
    std::vector<DialogTable> dialogs;
};

Module* findModule(HINSTANCE h) { return static_cast<Module*>(w16::handleObject(h, HandleKind::Module)); }

int16_t copyTruncated(const char* text, size_t len, char* buffer, int16_t size) {
    // Needs size to be at least 1, which callers check first; otherwise size - 1 would turn into a
    // huge unsigned count. A text of 10 bytes with size 4 copies 3 bytes, adds the NUL and returns
    // 3.
    size_t n = len < static_cast<size_t>(size - 1) ? len : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

std::string executablePath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    // readlink adds no NUL, so the string is built from the returned length.
    return std::string(buf, static_cast<size_t>(n));
}

// The full path of the object (executable or shared library) holding address.
std::string objectPath(const void* address) {
    Dl_info info;
    void* extra = nullptr;
    if (!address || !dladdr1(address, &info, &extra, RTLD_DL_LINKMAP)) return std::string();
    const link_map* map = static_cast<const link_map*>(extra);
    // The loader gives the main program an empty link-map name, and its dli_fname may be just the
    // name it was started with, so the path is read from /proc instead.
    if ((map && map->l_name && map->l_name[0] == '\0') || !info.dli_fname || !info.dli_fname[0])
        return executablePath();
    char resolved[PATH_MAX];
    // A relative loader name is made absolute against the current directory; if that fails, the
    // name is returned as the loader gave it.
    if (info.dli_fname[0] != '/' && realpath(info.dli_fname, resolved)) return resolved;
    return info.dli_fname;
}

}  // namespace

namespace w16 {

const W16DialogTemplate* findDialogTemplate(HINSTANCE h, UINT id) {
    const Module* m = findModule(h);
    if (!m) return nullptr;
    for (const DialogTable& t : m->dialogs) {
        for (uint16_t i = 0; i < t.count; ++i) {
            // The result points into the registering library's own table, so it is usable only
            // while that library stays loaded.
            if (t.templates[i].id == id) return &t.templates[i];
        }
    }
    return nullptr;
}

}  // namespace w16

extern "C" {

HINSTANCE W16_RegisterModule(const void* addressInModule) {
    w16::LayerGuard guard(w16::layerMutex());
    Module* m = new (std::nothrow) Module;
    if (!m) return 0;
    m->address = addressInModule;
    HINSTANCE h = w16::issueHandle(HandleKind::Module, m);
    if (!h) delete m;
    return h;
}

void W16_UnregisterModule(HINSTANCE h) {
    w16::LayerGuard guard(w16::layerMutex());
    // Frees only the Module and its lists; the tables they point to belong to the library.
    // Deleting a null result does nothing.
    delete static_cast<Module*>(w16::releaseHandle(h, HandleKind::Module));
}

void W16_RegisterStrings(HINSTANCE h, const W16StringEntry* table, uint16_t count) {
    if (!table || count == 0) return;
    w16::noThrowVoid([&] {
        w16::LayerGuard guard(w16::layerMutex());
        // An unknown handle is ignored without any report. Repeated calls add tables rather than
        // replace them, so for a duplicate id the earlier table wins.
        if (Module* m = findModule(h)) m->strings.push_back(StringTable{table, count});
    });
}

void W16_RegisterDialogs(HINSTANCE h, const W16DialogTemplate* table, uint16_t count) {
    if (!table || count == 0) return;
    w16::noThrowVoid([&] {
        w16::LayerGuard guard(w16::layerMutex());
        if (Module* m = findModule(h)) m->dialogs.push_back(DialogTable{table, count});
    });
}

int16_t LoadString(HINSTANCE h, UINT id, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0) return 0;
    // Written before any lookup, so each later failure leaves an empty string in the buffer.
    buffer[0] = '\0';
    w16::LayerGuard guard(w16::layerMutex());
    const Module* m = findModule(h);
    if (!m) return 0;
    for (const StringTable& t : m->strings) {
        for (uint16_t i = 0; i < t.count; ++i) {
            if (t.entries[i].id != id) continue;
            // An entry with null text ends the search and gives "" and 0, which the caller cannot
            // tell from a missing id.
            const char* text = t.entries[i].text ? t.entries[i].text : "";
            return copyTruncated(text, std::strlen(text), buffer, size);
        }
    }
    return 0;
}

int16_t GetModuleFileName(HINSTANCE h, LPSTR buffer, int16_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    return w16::noThrow<int16_t>(0, [&]() -> int16_t {
        std::string path;
        // Handle 0 stands for the running program and needs no registration.
        if (h == 0) {
            path = executablePath();
        } else {
            const void* address;
            {
                w16::LayerGuard guard(w16::layerMutex());
                const Module* m = findModule(h);
                if (!m) return 0;
                // Only the address is copied out under the lock. The path lookup then runs
                // unlocked, and m must not be used there because another thread may unregister the
                // module.
                address = m->address;
            }
            path = objectPath(address);
        }
        return copyTruncated(path.data(), path.size(), buffer, size);
    });
}

// No thunk is made: the procedure itself is the instance, which is why FreeProcInstance has
// nothing to release.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }

void FreeProcInstance(FARPROC) {}

}  // extern "C"
