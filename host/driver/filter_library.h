// A document filter library opened with dlopen (RTLD_NOW | RTLD_LOCAL), its
// entry points resolved by their upper-case names (null when missing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "blackbox/wire/entry_points.h"
#include "host/qphost.h"

namespace qphost {

class FilterLibrary {
public:
    // Null with a message when the library cannot be opened.
    static std::unique_ptr<FilterLibrary> Open(const std::string& path, std::string* error);
    ~FilterLibrary();
    FilterLibrary(const FilterLibrary&) = delete;
    FilterLibrary& operator=(const FilterLibrary&) = delete;

    const std::string& path() const { return path_; }

    OpenImportFilterFn openImport = nullptr;
    GetFilterTokenFn getToken = nullptr;
    CloseImportFilterFn closeImport = nullptr;
    OpenExportFilterFn openExport = nullptr;
    ProcessFilterTokenFn processToken = nullptr;
    CloseExportFilterFn closeExport = nullptr;
    ImportDataFn importData = nullptr;
    GetMissingObjectFn getMissingObject = nullptr;
    CloseImportFn closeDemandImport = nullptr;

private:
    FilterLibrary() = default;
    std::string path_;
    void* handle_ = nullptr;
};

// Whether the library at `path` exports OPENIMPORTFILTER.
bool ExportsImportEntry(const std::string& path);

// ListFilters in its two parts: the deliverables present, in their order,
// and the other libraries that export OPENIMPORTFILTER (each loaded to be
// asked).
std::vector<FilterEntry> KnownFilters(const std::string& libDir);
std::vector<FilterEntry> OtherFilters(const std::string& libDir);

// The filter `name` (a name from ListFilters, or a path containing '/').
bool FindFilter(const std::string& libDir, const std::string& name, FilterEntry* entry,
                std::string* error);

}  // namespace qphost
