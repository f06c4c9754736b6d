#include "host/driver/filter_library.h"

#include "host/driver/library_scan.h"

namespace qphost {
namespace {

// The deliverables, in the order they are asked whether a file is theirs.
const std::vector<std::string> kKnownFilters = {"wp5filter", "wp6filter", "qpddca", "kq3", "kz2"};
// Graphics filters: not document filters.
const std::vector<std::string> kNotDocumentFilters = {"wpg2imp", "wpg1imp"};

}  // namespace

std::unique_ptr<FilterLibrary> FilterLibrary::Open(const std::string& path, std::string* error) {
    void* handle = OpenLibrary(path, error);
    if (handle == nullptr) return nullptr;
    std::unique_ptr<FilterLibrary> lib(new FilterLibrary());
    lib->path_ = path;
    lib->handle_ = handle;
    lib->openImport = ResolveEntry<OpenImportFilterFn>(handle, "OPENIMPORTFILTER");
    lib->getToken = ResolveEntry<GetFilterTokenFn>(handle, "GETFILTERTOKEN");
    lib->closeImport = ResolveEntry<CloseImportFilterFn>(handle, "CLOSEIMPORTFILTER");
    lib->openExport = ResolveEntry<OpenExportFilterFn>(handle, "OPENEXPORTFILTER");
    lib->processToken = ResolveEntry<ProcessFilterTokenFn>(handle, "PROCESSFILTERTOKEN");
    lib->closeExport = ResolveEntry<CloseExportFilterFn>(handle, "CLOSEEXPORTFILTER");
    lib->importData = ResolveEntry<ImportDataFn>(handle, "IMPORTDATA");
    lib->getMissingObject = ResolveEntry<GetMissingObjectFn>(handle, "GETMISSINGOBJECT");
    lib->closeDemandImport = ResolveEntry<CloseImportFn>(handle, "CLOSEIMPORT");
    return lib;
}

FilterLibrary::~FilterLibrary() { CloseLibrary(handle_); }

bool ExportsImportEntry(const std::string& path) { return ExportsSymbol(path, "OPENIMPORTFILTER"); }

std::vector<FilterEntry> ListFilters(const std::string& libDir) {
    return ListLibraries(libDir, kKnownFilters, kNotDocumentFilters, "OPENIMPORTFILTER");
}

bool FindFilter(const std::string& libDir, const std::string& name, FilterEntry* entry,
                std::string* error) {
    return FindLibrary(libDir, name, entry, error);
}

}  // namespace qphost
