#include "host/driver/filter_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace qphost {
namespace {

namespace fs = std::filesystem;

// The deliverables, in the order they are asked whether a file is theirs.
const char* const kKnownFilters[] = {"wp5filter", "wp6filter", "qpddca", "kq3", "kz2"};
// Graphics filters: not document filters.
const char* const kGraphicsFilters[] = {"wpg2imp", "wpg1imp"};

template <typename Fn>
Fn Resolve(void* handle, const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

bool IsOneOf(const std::string& name, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (name == list[i]) return true;
    }
    return false;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::unique_ptr<FilterLibrary> FilterLibrary::Open(const std::string& path, std::string* error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        *error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }
    std::unique_ptr<FilterLibrary> lib(new FilterLibrary());
    lib->path_ = path;
    lib->handle_ = handle;
    lib->openImport = Resolve<OpenImportFilterFn>(handle, "OPENIMPORTFILTER");
    lib->getToken = Resolve<GetFilterTokenFn>(handle, "GETFILTERTOKEN");
    lib->closeImport = Resolve<CloseImportFilterFn>(handle, "CLOSEIMPORTFILTER");
    lib->openExport = Resolve<OpenExportFilterFn>(handle, "OPENEXPORTFILTER");
    lib->processToken = Resolve<ProcessFilterTokenFn>(handle, "PROCESSFILTERTOKEN");
    lib->closeExport = Resolve<CloseExportFilterFn>(handle, "CLOSEEXPORTFILTER");
    lib->importData = Resolve<ImportDataFn>(handle, "IMPORTDATA");
    lib->getMissingObject = Resolve<GetMissingObjectFn>(handle, "GETMISSINGOBJECT");
    lib->closeDemandImport = Resolve<CloseImportFn>(handle, "CLOSEIMPORT");
    return lib;
}

FilterLibrary::~FilterLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool ExportsImportEntry(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        dlerror();
        return false;
    }
    const bool found = dlsym(handle, "OPENIMPORTFILTER") != nullptr;
    dlclose(handle);
    return found;
}

std::vector<FilterEntry> ListFilters(const std::string& libDir) {
    std::vector<FilterEntry> filters;
    const fs::path dir(libDir);
    for (const char* name : kKnownFilters) {
        const fs::path p = dir / (std::string(name) + ".so");
        if (IsFile(p)) filters.push_back(FilterEntry{name, p.string()});
    }
    std::vector<FilterEntry> others;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".so" || !IsFile(p)) continue;
        const std::string name = p.stem().string();
        if (IsOneOf(name, kKnownFilters, std::size(kKnownFilters)) ||
            IsOneOf(name, kGraphicsFilters, std::size(kGraphicsFilters))) {
            continue;
        }
        others.push_back(FilterEntry{name, p.string()});
    }
    std::sort(others.begin(), others.end(),
              [](const FilterEntry& a, const FilterEntry& b) { return a.name < b.name; });
    for (FilterEntry& f : others) {
        if (ExportsImportEntry(f.path)) filters.push_back(std::move(f));
    }
    return filters;
}

bool FindFilter(const std::string& libDir, const std::string& name, FilterEntry* entry,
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
