/*
 * Loads a filter library and binds its entry points by name, and finds such libraries in a
 * directory. Open returns an object that holds the handle until its destructor closes it; the
 * search functions pass the document filters' names on to the general scan in library_scan.
 */
#include "host/driver/filter_library.h"

#include "host/driver/library_scan.h"

namespace qphost {

std::unique_ptr<FilterLibrary> FilterLibrary::Open(const std::string& path, std::string* error) {
    void* handle = OpenLibrary(path, error);
    if (handle == nullptr) return nullptr;
    // From here on the object owns the handle, and its destructor closes it.
    std::unique_ptr<FilterLibrary> lib(new FilterLibrary());
    lib->path_ = path;
    lib->handle_ = handle;
    // A lookup by name cannot check a signature, so each Fn type must match the function exported
    // under that name.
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

// The entry pointers lead into the library, so none may be called after this.
FilterLibrary::~FilterLibrary() { CloseLibrary(handle_); }

// Looks for the import entry alone; a library with just the export entries gives false.
bool ExportsImportEntry(const std::string& path) { return ExportsSymbol(path, "OPENIMPORTFILTER"); }

// The graphics deliverables are not document filters.
std::vector<FilterEntry> ListFilters(const std::string& libDir) {
    return ListLibraries(libDir, DocumentFilterNames(), GraphicsFilterNames(), "OPENIMPORTFILTER");
}

std::vector<FilterEntry> KnownFilters(const std::string& libDir) {
    return KnownLibraries(libDir, DocumentFilterNames());
}

std::vector<FilterEntry> OtherFilters(const std::string& libDir) {
    return OtherLibraries(libDir, DocumentFilterNames(), GraphicsFilterNames(),
                          "OPENIMPORTFILTER");
}

bool FindFilter(const std::string& libDir, const std::string& name, FilterEntry* entry,
                std::string* error) {
    return FindLibrary(libDir, name, entry, error);
}

}  // namespace qphost
