// Application and configuration directories, GetWindowsDirectory, OpenFile.
#include "win16/directories.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win16/ansi_case.h"
#include "win16/layer_lock.h"
#include "win16/win16.h"

namespace {

constexpr size_t kMaxName = 4096;

// Shared by the whole file and guarded by layerMutex(), which the exported functions take; the
// helpers here take no lock themselves.
struct Directories {
    std::string app;
    std::string config;  // empty: the application directory
    bool appSet = false;
};

Directories& dirs() {
    static Directories* d = new Directories;
    return *d;
}

// Empty components are dropped, so "/a//b/" gives "a" and "b". The last round sets i to size + 1,
// which ends the loop.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

std::string joinPath(const std::vector<std::string>& parts) {
    if (parts.empty()) return "/";
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out;
}

// An absolute directory without a trailing separator: the real path when
// it exists, else the lexically normalised one.
std::string normaliseDir(const std::string& dir) {
    char resolved[PATH_MAX];
    if (realpath(dir.c_str(), resolved)) return resolved;
    std::string path = dir;
    if (path.empty() || path[0] != '/') {
        // A relative path is taken from the working directory, or from the root when that cannot
        // be read.
        char cwd[PATH_MAX];
        path = std::string(getcwd(cwd, sizeof cwd) ? cwd : "/") + "/" + path;
    }
    std::vector<std::string> parts;
    for (const std::string& p : splitPath(path)) {
        if (p == ".") continue;
        if (p == "..") {
            // A ".." at the root stays there: "/a/../../b" becomes "/b".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(p);
    }
    return joinPath(parts);
}

// The environment variable wins; otherwise the directory is found relative to the executable. For
// "/usr/bin/tool" the name is cut off, leaving "/usr/bin", and the result is "/usr/share/quillpad"
// when no links are involved.
std::string defaultAppDir() {
    const char* env = std::getenv("QPHOST_APPDIR");
    if (env && env[0]) return normaliseDir(env);
    char exe[PATH_MAX];
    // readlink does not terminate its result, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string("/");
    size_t slash = path.rfind('/');
    path.resize(slash == std::string::npos ? 0 : slash);
    return normaliseDir(path + "/../share/quillpad");
}

// The default is worked out on first use and then kept, so later changes to the environment have
// no effect until W16_SetAppDir is called with a null or empty name.
const std::string& appDir() {
    Directories& d = dirs();
    if (!d.appSet) {
        d.app = defaultAppDir();
        d.appSet = true;
    }
    return d.app;
}

const std::string& configDir() {
    const Directories& d = dirs();
    return d.config.empty() ? appDir() : d.config;
}

// Resolved again at each check, because a directory that did not exist when it was set was stored
// only lexically normalised and may now lead through links.
std::string canonical(const std::string& dir) {
    char resolved[PATH_MAX];
    return realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
}

// The prefix must end at a component boundary: with base "/a/conf", "/a/conf/x" is inside but
// "/a/config" is not. The root is special because its own slash is already the boundary.
bool inside(const std::string& dir, const std::string& base) {
    if (dir.compare(0, base.size(), base) != 0) return false;
    return dir.size() == base.size() || base == "/" || dir[base.size()] == '/';
}

std::string inDir(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The entry of dir whose name equals name without regard to case; an exact
// match wins, otherwise the smallest matching name.
bool matchInDir(const std::string& dir, const std::string& name, std::string& found) {
    // The exact name needs no listing.
    struct stat st;
    // Names such as ".." or "x/y" would make lstat look at something that is not an entry of dir.
    // lstat does not follow links, so a dangling link still counts as an entry.
    if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
        lstat(inDir(dir, name).c_str(), &st) == 0) {
        found = name;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool any = false;
    while (const dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (entry == name) {
            found = entry;
            any = true;
            break;
        }
        // readdir promises no order, so taking the smallest name keeps the choice repeatable: with
        // "a.ini" and "A.INI" present, "A.ini" finds "A.INI".
        if (w16::equalNoCase(entry, name) && (!any || entry < found)) {
            found = entry;
            any = true;
        }
    }
    closedir(d);
    return any;
}


// stat follows links, so a link to a regular file passes and a directory does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void copyDir(const char* dir, std::string& into) {
    into = (dir && dir[0]) ? normaliseDir(dir) : std::string();
}

}  // namespace

namespace w16 {

// Reads the shared directories, so the caller must hold layerMutex(). On false, out is left as it
// was.
bool resolvePath(const char* name, bool fallbackToApp, std::string& out) {
    if (!name || !name[0]) return false;
    // Looks at one character beyond the limit at most, enough to tell a name that is too long from
    // one that just fits.
    std::string path(name, strnlen(name, kMaxName + 1));
    if (path.size() > kMaxName) return false;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    std::string found;
    if (path.find('/') == std::string::npos) {
        if (path == "." || path == "..") return false;
        const std::string& config = configDir();
        if (matchInDir(config, path, found)) {
            out = inDir(config, found);
        } else if (fallbackToApp && matchInDir(appDir(), path, found)) {
            out = inDir(appDir(), found);
        } else {
            // No match is still a success: the result is where the file would be in the
            // configuration directory. Callers that need an existing file must test for it, as
            // OpenFile does.
            out = inDir(config, path);
        }
        return true;
    }
    // With separators present only an absolute path is accepted, and a trailing slash leaves no
    // file name to resolve.
    if (path[0] != '/' || path.back() == '/') return false;
    std::vector<std::string> parts;
    for (const std::string& p : splitPath(path)) {
        if (p == "..") return false;
        if (p != ".") parts.push_back(p);
    }
    if (parts.empty()) return false;
    std::string file = parts.back();
    parts.pop_back();
    char resolved[PATH_MAX];
    // Only the directory part is resolved, so the directory must exist but the file need not.
    if (!realpath(joinPath(parts).c_str(), resolved)) return false;
    std::string dir = resolved;
    // Both sides are compared as real paths, so a directory reached through a link is judged by
    // where it leads.
    if (!inside(dir, canonical(appDir())) && !inside(dir, canonical(configDir()))) return false;
    out = inDir(dir, matchInDir(dir, file, found) ? found : file);
    return true;
}

}  // namespace w16

extern "C" {

void W16_SetAppDir(LPCSTR dir) {
    w16::noThrowVoid([&] {
        w16::LayerGuard guard(w16::layerMutex());
        Directories& d = dirs();
        if (dir && dir[0]) {
            copyDir(dir, d.app);
        } else {
            // A null or empty name brings back the default, worked out afresh.
            d.app = defaultAppDir();
        }
        d.appSet = true;
    });
}

void W16_SetConfigDir(LPCSTR dir) {
    w16::noThrowVoid([&] {
        w16::LayerGuard guard(w16::layerMutex());
        copyDir(dir, dirs().config);
    });
}

// The pointer refers to the stored string, so it holds only until the directory is next set;
// callers that need it longer must copy it.
LPCSTR W16_GetAppDir(void) {
    return w16::noThrow<LPCSTR>("", [] {
        w16::LayerGuard guard(w16::layerMutex());
        return appDir().c_str();
    });
}

LPCSTR W16_GetConfigDir(void) {
    return w16::noThrow<LPCSTR>("", [] {
        w16::LayerGuard guard(w16::layerMutex());
        return configDir().c_str();
    });
}

// Returns the length without the terminator on success, and the size including it when the buffer
// is too small. For "/etc/qp", 7 characters, a buffer of 8 is filled and 7 returned; a buffer of 7
// gets an empty string and 8 is returned. The limit on the length keeps that size within 16 bits.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    return w16::noThrow<UINT>(0, [&]() -> UINT {
        w16::LayerGuard guard(w16::layerMutex());
        const std::string& dir = configDir();
        if (dir.size() >= 0xFFFF) return 0;
        if (!buffer || size <= dir.size()) {
            // Too small: nothing but an empty string, and the size needed.
            if (buffer && size > 0) buffer[0] = '\0';
            return static_cast<UINT>(dir.size() + 1);
        }
        std::memcpy(buffer, dir.c_str(), dir.size() + 1);
        return static_cast<UINT>(dir.size());
    });
}

BOOL W16_ResolveConfigPath(LPCSTR name, LPSTR out, uint16_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    return w16::noThrow<BOOL>(0, [&]() -> BOOL {
        w16::LayerGuard guard(w16::layerMutex());
        std::string path;
        // A path that does not fit with its terminator is refused, never cut short.
        if (!w16::resolvePath(name, false, path) || path.size() >= size) return 0;
        std::memcpy(out, path.c_str(), path.size() + 1);
        return 1;
    });
}

HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT style) {
    if (!of) return -1;
    std::memset(of, 0, sizeof *of);
    of->cBytes = static_cast<uint8_t>(sizeof *of);
    of->fFixedDisk = 1;
    // Set before any check, so each later failure reports it; only success clears it.
    of->nErrCode = 2;  // file not found
    // Only the existence test; creating, deleting or parsing is refused.
    constexpr UINT kRefused = 0x1000 | 0x0200 | 0x0100;
    if (!(style & OF_EXIST) || (style & kRefused)) return -1;
    return w16::noThrow<HFILE>(-1, [&]() -> HFILE {
        w16::LayerGuard guard(w16::layerMutex());
        std::string path;
        if (!w16::resolvePath(name, true, path) || path.size() >= sizeof of->szPathName ||
            !isRegularFile(path))
            return -1;
        std::memcpy(of->szPathName, path.c_str(), path.size() + 1);
        of->nErrCode = 0;
        // No file is opened: the 1 only says that it exists, and there is nothing to close.
        return 1;
    });
}

}  // extern "C"
