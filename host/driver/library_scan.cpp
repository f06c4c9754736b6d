/*
 * Finds filter libraries in a directory and wraps the dlopen calls used on them. Known libraries
 * are recognised by file name alone, in the order of the given list; others have to be loaded and
 * asked for an entry symbol. FilterCandidates joins the two for a search that puts off that
 * loading until the known ones are used up. Being listed or found means that a file exists, not
 * that it will load or run.
 */
#include "host/driver/library_scan.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace qphost {
namespace {

namespace fs = std::filesystem;

// The error code overload makes a missing or unreadable path count as "not a file" instead of
// throwing.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The libraries the filters and the host are built on: never filters, so
// never loaded to be asked.
const std::vector<std::string>& OwnLayers() {
    static const std::vector<std::string> names = {"libwin16", "libpvgdi9", "libqphost"};
    return names;
}

}  // namespace

const std::vector<std::string>& DocumentFilterNames() {
    static const std::vector<std::string> names = {"wp5filter", "wp6filter", "qpddca", "kq3",
                                                   "kz2"};
    return names;
}

const std::vector<std::string>& GraphicsFilterNames() {
    static const std::vector<std::string> names = {"wpg2imp", "wpg1imp"};
    return names;
}

void* OpenLibrary(const std::string& path, std::string* error) {
    // RTLD_NOW makes an unresolved symbol fail here, with a message, and not later in the middle
    // of a conversion.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once and kept, because dlerror() clears the message it returns.
        const char* why = dlerror();
        *error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
    }
    return handle;
}

void CloseLibrary(void* handle) {
    if (handle != nullptr) dlclose(handle);
}

void* ResolveSymbol(void* handle, const char* name) { return dlsym(handle, name); }

bool ExportsSymbol(const std::string& path, const char* symbol) {
    // Lazy binding is enough for a lookup, as no function of the library is called by name here.
    // Loading still runs its initialisers.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        // Clears the pending error, so that a later dlerror() does not return it.
        dlerror();
        return false;
    }
    const bool found = dlsym(handle, symbol) != nullptr;
    dlclose(handle);
    return found;
}

// Known libraries keep the order of `known`; the others follow, sorted by name.
std::vector<FilterEntry> ListLibraries(const std::string& libDir,
                                       const std::vector<std::string>& known,
                                       const std::vector<std::string>& exclude, const char* entry) {
    std::vector<FilterEntry> filters = KnownLibraries(libDir, known);
    for (FilterEntry& f : OtherLibraries(libDir, known, exclude, entry)) {
        filters.push_back(std::move(f));
    }
    return filters;
}

std::vector<FilterEntry> KnownLibraries(const std::string& libDir,
                                        const std::vector<std::string>& known) {
    std::vector<FilterEntry> filters;
    const fs::path dir(libDir);
    for (const std::string& name : known) {
        const fs::path p = dir / (name + ".so");
        if (IsFile(p)) filters.push_back(FilterEntry{name, p.string()});
    }
    return filters;
}

std::vector<FilterEntry> OtherLibraries(const std::string& libDir,
                                        const std::vector<std::string>& known,
                                        const std::vector<std::string>& exclude, const char* entry) {
    std::vector<FilterEntry> others;
    // A directory that cannot be opened gives an empty list, and an error midway ends the scan
    // with the entries found so far.
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(libDir), ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& p = it->path();
        // Only the last extension counts: "a.so" passes and "a.so.1" does not.
        if (p.extension() != ".so" || !IsFile(p)) continue;
        const std::string name = p.stem().string();
        // Excluded by name before any loading, so these libraries are not opened by the probe
        // below.
        if (Contains(known, name) || Contains(exclude, name) || Contains(OwnLayers(), name)) {
            continue;
        }
        others.push_back(FilterEntry{name, p.string()});
    }
    // Directory order is unspecified; sorting gives a stable order for both the probing and the
    // result.
    std::sort(others.begin(), others.end(),
              [](const FilterEntry& a, const FilterEntry& b) { return a.name < b.name; });
    std::vector<FilterEntry> filters;
    for (FilterEntry& f : others) {
        if (ExportsSymbol(f.path, entry)) filters.push_back(std::move(f));
    }
    return filters;
}

// The callback runs when the index first reaches the end of the list, and is then cleared so the
// directory is scanned once. With two known entries, At(2) triggers it. Appending can move the
// entries, so a pointer returned earlier must not be used after that.
const FilterEntry* FilterCandidates::At(size_t i) {
    if (i == list_.size() && others_) {
        for (FilterEntry& f : others_()) list_.push_back(std::move(f));
        others_ = nullptr;
    }
    return i < list_.size() ? &list_[i] : nullptr;
}

bool FindLibrary(const std::string& libDir, const std::string& name, FilterEntry* entry,
                 std::string* error) {
    // A slash marks a path, used as given, and the entry is named after the file: "dir/a.so"
    // becomes "a". Without one the name is looked up as libDir/name.so. Neither way tests for an
    // entry symbol.
    if (name.find('/') != std::string::npos) {
        if (!IsFile(name)) {
            *error = "no filter library " + name;
            return false;
        }
        *entry = FilterEntry{fs::path(name).stem().string(), name};
        return true;
    }
    const fs::path p = fs::path(libDir) / (name + ".so");
    if (IsFile(p)) {
        *entry = FilterEntry{name, p.string()};
        return true;
    }
    *error = "no filter named " + name + " in " + libDir;
    return false;
}

}  // namespace qphost
