#include "host/driver/graphics_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace qphost {
namespace {

namespace fs = std::filesystem;

// The graphics deliverables, in the order they are asked for a picture.
const char* const kGraphicsFilters[] = {"wpg2imp", "wpg1imp"};

template <typename Fn>
Fn Resolve(void* handle, const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool IsKnown(const std::string& name) {
    return std::any_of(std::begin(kGraphicsFilters), std::end(kGraphicsFilters),
                       [&](const char* known) { return name == known; });
}

}  // namespace

std::unique_ptr<GraphicsLibrary> GraphicsLibrary::Open(const std::string& path,
                                                       std::string* error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        *error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }
    std::unique_ptr<GraphicsLibrary> lib(new GraphicsLibrary());
    lib->path_ = path;
    lib->handle_ = handle;
    lib->getFilterInfo = Resolve<GETFILTERINFO_FN>(handle, "GETFILTERINFO");
    lib->importGr = Resolve<IMPORTGR_FN>(handle, "IMPORTGR");
    lib->importEmbeddedGr = Resolve<IMPORTEMBEDDEDGR_FN>(handle, "IMPORTEMBEDDEDGR");
    return lib;
}

GraphicsLibrary::~GraphicsLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool ExportsGraphicsEntry(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        dlerror();
        return false;
    }
    const bool found = dlsym(handle, "IMPORTGR") != nullptr;
    dlclose(handle);
    return found;
}

std::vector<FilterEntry> ListGraphicsFilters(const std::string& libDir) {
    std::vector<FilterEntry> filters;
    const fs::path dir(libDir);
    for (const char* name : kGraphicsFilters) {
        const fs::path p = dir / (std::string(name) + ".so");
        if (IsFile(p)) filters.push_back(FilterEntry{name, p.string()});
    }
    std::vector<FilterEntry> others;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".so" || !IsFile(p) || IsKnown(p.stem().string())) continue;
        others.push_back(FilterEntry{p.stem().string(), p.string()});
    }
    std::sort(others.begin(), others.end(),
              [](const FilterEntry& a, const FilterEntry& b) { return a.name < b.name; });
    for (FilterEntry& f : others) {
        if (ExportsGraphicsEntry(f.path)) filters.push_back(std::move(f));
    }
    return filters;
}

bool FindGraphicsFilter(const std::string& libDir, const std::string& name, FilterEntry* entry,
                        std::string* error) {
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
