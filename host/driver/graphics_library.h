// A graphics filter library opened with dlopen (RTLD_NOW | RTLD_LOCAL), its
// graphics-import entry points resolved by name (null when missing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/qphost.h"
#include "wpg/graphics_entry.h"

namespace qphost {

class GraphicsLibrary {
public:
    // Null with a message when the library cannot be opened.
    static std::unique_ptr<GraphicsLibrary> Open(const std::string& path, std::string* error);
    ~GraphicsLibrary();
    GraphicsLibrary(const GraphicsLibrary&) = delete;
    GraphicsLibrary& operator=(const GraphicsLibrary&) = delete;

    const std::string& path() const { return path_; }

    GETFILTERINFO_FN getFilterInfo = nullptr;
    IMPORTGR_FN importGr = nullptr;
    IMPORTEMBEDDEDGR_FN importEmbeddedGr = nullptr;

private:
    GraphicsLibrary() = default;
    std::string path_;
    void* handle_ = nullptr;
};

// Whether the library at `path` exports IMPORTGR.
bool ExportsGraphicsEntry(const std::string& path);

// ListGraphicsFilters in its two parts: the deliverables present, in their
// order, and the other libraries that export IMPORTGR (each loaded to be
// asked).
std::vector<FilterEntry> KnownGraphicsFilters(const std::string& libDir);
std::vector<FilterEntry> OtherGraphicsFilters(const std::string& libDir);

// The graphics filter `name` (a name from ListGraphicsFilters, or a path
// containing '/').
bool FindGraphicsFilter(const std::string& libDir, const std::string& name, FilterEntry* entry,
                        std::string* error);

}  // namespace qphost
