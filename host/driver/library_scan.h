// Filter libraries on disk: opening one with dlopen, resolving its entry
// points, and finding the filters of a library directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/qphost.h"

namespace qphost {

// dlopen with RTLD_NOW | RTLD_LOCAL; null with a message on failure.
void* OpenLibrary(const std::string& path, std::string* error);
void CloseLibrary(void* handle);
void* ResolveSymbol(void* handle, const char* name);  // null when missing

template <typename Fn>
Fn ResolveEntry(void* handle, const char* name) {
    return reinterpret_cast<Fn>(ResolveSymbol(handle, name));
}

// Whether the library at `path` exports `symbol`.
bool ExportsSymbol(const std::string& path, const char* symbol);

// The deliverables by kind, each list in the order its filters are asked.
const std::vector<std::string>& DocumentFilterNames();
const std::vector<std::string>& GraphicsFilterNames();

// The libraries of libDir in the order they are asked: each name of `known`
// whose library is present (KnownLibraries), then the others
// (OtherLibraries). Asking for the others loads every candidate, so a road
// asks for them only once the known ones have refused.
std::vector<FilterEntry> ListLibraries(const std::string& libDir,
                                       const std::vector<std::string>& known,
                                       const std::vector<std::string>& exclude, const char* entry);
std::vector<FilterEntry> KnownLibraries(const std::string& libDir,
                                        const std::vector<std::string>& known);
// Every *.so of libDir not named in `known` or `exclude` nor one of our own
// layers (libwin16, libpvgdi9, libqphost) that exports `entry`, sorted by
// name.
std::vector<FilterEntry> OtherLibraries(const std::string& libDir,
                                        const std::vector<std::string>& known,
                                        const std::vector<std::string>& exclude, const char* entry);

// The filters a road asks in turn: one named filter, or the deliverables
// present and then the other libraries, listed (which loads them) only once
// every deliverable has refused.
class FilterCandidates {
public:
    explicit FilterCandidates(FilterEntry named) : list_{std::move(named)} {}
    FilterCandidates(std::vector<FilterEntry> known, std::function<std::vector<FilterEntry>()> others)
        : list_(std::move(known)), others_(std::move(others)) {}
    // Whether there is none to ask at all.
    bool Empty() { return At(0) == nullptr; }
    // The i-th to ask (valid until the next call), null past the last.
    const FilterEntry* At(size_t i);

private:
    std::vector<FilterEntry> list_;
    std::function<std::vector<FilterEntry>()> others_;  // empty once listed
};

// A library by name (its file in libDir), or by a path containing '/'.
bool FindLibrary(const std::string& libDir, const std::string& name, FilterEntry* entry,
                 std::string* error);

}  // namespace qphost
