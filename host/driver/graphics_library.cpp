/*
 * Loads a graphics filter and resolves its three entry points, and narrows the general library
 * scan to graphics filters by supplying the name lists and the IMPORTGR symbol. The object owns
 * the dlopen handle, so the resolved pointers may be called only while it lives.
 */
#include "host/driver/graphics_library.h"

#include "host/driver/library_scan.h"

namespace qphost {

std::unique_ptr<GraphicsLibrary> GraphicsLibrary::Open(const std::string& path,
                                                       std::string* error) {
    void* handle = OpenLibrary(path, error);
    if (handle == nullptr) return nullptr;
    std::unique_ptr<GraphicsLibrary> lib(new GraphicsLibrary());
    lib->path_ = path;
    // From here on the destructor closes the library.
    lib->handle_ = handle;
    // A missing entry does not fail Open; the caller tests the pointer before calling it.
    lib->getFilterInfo = ResolveEntry<GETFILTERINFO_FN>(handle, "GETFILTERINFO");
    lib->importGr = ResolveEntry<IMPORTGR_FN>(handle, "IMPORTGR");
    lib->importEmbeddedGr = ResolveEntry<IMPORTEMBEDDEDGR_FN>(handle, "IMPORTEMBEDDEDGR");
    return lib;
}

GraphicsLibrary::~GraphicsLibrary() { CloseLibrary(handle_); }

bool ExportsGraphicsEntry(const std::string& path) { return ExportsSymbol(path, "IMPORTGR"); }

// The document deliverables are not graphics filters.
std::vector<FilterEntry> ListGraphicsFilters(const std::string& libDir) {
    return ListLibraries(libDir, GraphicsFilterNames(), DocumentFilterNames(), "IMPORTGR");
}

std::vector<FilterEntry> KnownGraphicsFilters(const std::string& libDir) {
    return KnownLibraries(libDir, GraphicsFilterNames());
}

std::vector<FilterEntry> OtherGraphicsFilters(const std::string& libDir) {
    return OtherLibraries(libDir, GraphicsFilterNames(), DocumentFilterNames(), "IMPORTGR");
}

// Finds the file by name or path without testing for IMPORTGR; a library lacking it is reported
// when the import is run.
bool FindGraphicsFilter(const std::string& libDir, const std::string& name, FilterEntry* entry,
                        std::string* error) {
    return FindLibrary(libDir, name, entry, error);
}

}  // namespace qphost
