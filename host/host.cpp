// The Host: options, the store and the trace kept across roads.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/driver/filter_library.h"
#include "host/driver/handover.h"
#include "host/driver/library_scan.h"
#include "host/driver/host_impl.h"
#include "host/driver/roads.h"
#include "host/model/store.h"
#include "host/qphost.h"

namespace qphost {
namespace {

namespace fs = std::filesystem;

// The directory of the running executable: an absolute path without "." or
// ".." parts, as the kernel gives it; "." when it cannot be read.
std::string ExeDir() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no nul and cuts a long path without notice, so a completely filled buffer
    // counts as a failure.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return ".";
    const std::string exe(buffer, static_cast<size_t>(n));
    const size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // An executable directly in the root keeps the slash, giving "/" and not an empty string.
    return exe.substr(0, slash == 0 ? 1 : slash);
}

// `relative` ("../name/...") from `dir`, normalised as
// fs::path::lexically_normal would; the parent directories of an absolute,
// normal `dir` are taken off as strings.
std::string Below(const std::string& dir, std::string_view relative) {
    // Only an absolute directory can be shortened as a string; "." and other relative ones go
    // through the library.
    if (dir.empty() || dir[0] != '/') return (fs::path(dir) / relative).lexically_normal().string();
    std::string base = dir;
    // Each "../" takes one part off base. From /usr/bin, "../lib" leaves /usr and gives /usr/lib;
    // from /bin the root slash is kept and the result is /lib.
    while (relative.substr(0, 3) == "../") {
        relative.remove_prefix(3);
        const size_t slash = base.find_last_of('/');
        base.erase(slash == 0 ? 1 : slash);
    }
    // The root already ends in a slash, and a second one must not be added.
    if (base.back() != '/') base += '/';
    base.append(relative.data(), relative.size());
    return base;
}

// `exeDir` is found on first use and kept for the next call.
std::string FromEnvOr(const char* variable, const char* relative, std::string* exeDir) {
    // A variable that is set but empty counts as unset. A value from the environment is used as it
    // stands, without being normalised.
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
    if (exeDir->empty()) *exeDir = ExeDir();
    return Below(*exeDir, relative);
}

std::string DefaultLibDir(std::string* exeDir) { return FromEnvOr("QPHOST_LIB", "../lib", exeDir); }
std::string DefaultAppDir(std::string* exeDir) {
    return FromEnvOr("QPHOST_APPDIR", "../share/quillpad", exeDir);
}

// Follows links and refuses directories. The error_code form turns a failed lookup into false
// instead of an exception.
bool IsReadableFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

// The public forms look the executable up afresh, while the constructor shares one exeDir between
// both defaults.
std::string DefaultLibDir() {
    std::string exeDir;
    return DefaultLibDir(&exeDir);
}
std::string DefaultAppDir() {
    std::string exeDir;
    return DefaultAppDir(&exeDir);
}

// Fills in only the directories the caller left empty. Both defaults use the same exeDir, so the
// link is read at most once, and not at all when neither default needs it.
Host::Host(HostOptions options) : impl_(std::make_unique<Impl>()) {
    std::string exeDir;
    if (options.libDir.empty()) options.libDir = DefaultLibDir(&exeDir);
    if (options.appDir.empty()) options.appDir = DefaultAppDir(&exeDir);
    impl_->options = std::move(options);
}

Host::~Host() = default;

const HostOptions& Host::options() const { return impl_->options; }

// Asks for the list again on each call instead of keeping one.
std::vector<FilterEntry> Host::Filters() const { return ListFilters(impl_->options.libDir); }

std::string Host::CheckOptions() const { return CheckRoadOptions(impl_->options); }

// Compares by device and inode, so another spelling of the path or a hard link is recognised too.
// A path that cannot be looked up is not an input.
bool Host::IsImportInput(const std::string& path) const {
    FileIdentity id;
    return IdentifyFile(path, &id) && impl_->Env().IsInput(id);
}

// With a filter named, only that one is tried and its result is final. Without a name, candidates
// are tried in turn until one does not refuse the file; a failure other than a refusal also ends
// the search.
RoadResult Host::Import(const std::string& file, const std::string& filter) {
    RoadResult result;
    result.road = Road::Import;
    result.filter = filter;
    if (!IsReadableFile(file)) {
        result.error = "cannot read " + file;
        return result;
    }
    // The filters in the order of Filters().
    const std::string& libDir = impl_->options.libDir;
    FilterEntry named;
    // FindFilter is given result.error to fill, so the early return carries its message.
    if (!filter.empty() && !FindFilter(libDir, filter, &named, &result.error)) return result;
    // The other filters are passed as a function, not a list, which leaves the call to
    // FilterCandidates. The captured libDir refers to this Host's options, which outlive the
    // candidates.
    FilterCandidates candidates =
        filter.empty() ? FilterCandidates(KnownFilters(libDir), [&libDir] { return OtherFilters(libDir); })
                       : FilterCandidates(named);
    if (candidates.Empty()) {
        result.error = "no document filters in " + libDir;
        return result;
    }

    // Check failures and messages of the filters that refused stay part of
    // the result.
    std::vector<std::string> earlier;
    std::vector<MessageBoxShown> messages;
    // A null from At marks the end of the candidates.
    for (size_t i = 0; const FilterEntry* next = candidates.At(i); ++i) {
        const FilterEntry& candidate = *next;
        std::string error;
        std::unique_ptr<FilterLibrary> lib = FilterLibrary::Open(candidate.path, &error);
        if (!lib) {
            // A library that cannot be opened is an error only when it was asked for by name; in a
            // search it is passed over and leaves nothing in the result.
            if (!filter.empty()) {
                result.error = error;
                return result;
            }
            continue;
        }
        RoadResult attempt = RunImport(impl_->Env(), *lib, candidate.name, file);
        // A refusal by the named filter is returned as it is, since there is no other to try.
        if (!filter.empty() || !attempt.refused) {
            // Entries of earlier filters go in front, which keeps them in the order they arose.
            attempt.checkFailures.insert(attempt.checkFailures.begin(), earlier.begin(),
                                         earlier.end());
            attempt.messages.insert(attempt.messages.begin(), messages.begin(), messages.end());
            // Check failures of a refusing filter count against the whole import. If the first
            // filter refuses with one check failure and the second reads the file, the result is
            // the second's, but success is false.
            attempt.success = attempt.success && earlier.empty();
            return attempt;
        }
        // The prefix tells which filter a failure came from, since the returned result names only
        // the last one tried.
        for (const std::string& f : attempt.checkFailures) earlier.push_back(candidate.name + ": " + f);
        messages.insert(messages.end(), attempt.messages.begin(), attempt.messages.end());
        // Overwritten on each refusal, so a search without success reports the code and stage of
        // the last filter that refused.
        result.code = attempt.code;
        result.stage = attempt.stage;
    }
    // Reached when each candidate refused or could not be opened, and so also when no filter ever
    // saw the file.
    result.refused = true;
    result.error = "no filter accepted " + file;
    result.checkFailures = earlier;
    result.messages = messages;
    return result;
}

// Unlike Import there is no search: the filter has to be found by its name. If it is not found or
// does not open, the result carries the error and RunExport is not reached, so out is not touched.
RoadResult Host::Export(const std::string& out, const std::string& filter, uint16_t filterNumber) {
    RoadResult result;
    result.road = Road::Export;
    result.filter = filter;
    FilterEntry entry;
    if (!FindFilter(impl_->options.libDir, filter, &entry, &result.error)) return result;
    std::unique_ptr<FilterLibrary> lib = FilterLibrary::Open(entry.path, &result.error);
    if (!lib) return result;
    return RunExport(impl_->Env(), *lib, entry.name, out, filterNumber);
}

// Returns a reference to the live trace, not a copy, so ClearTrace empties what the caller sees
// through it.
const std::vector<std::string>& Host::Trace() const { return impl_->trace; }
void Host::ClearTrace() { impl_->trace.clear(); }

// From here on the queries are answered by the store alone; no filter is loaded for them.
std::vector<std::string> Host::ContentNames() const { return impl_->store.ContentNames(); }
const std::vector<Frib>* Host::ContentFribs(const std::string& name) const {
    return impl_->store.ContentFribs(name);
}
std::vector<RootEntry> Host::Roots() const { return impl_->store.Roots(); }
std::vector<std::string> Host::Paths() const { return impl_->store.Paths(); }
const Value* Host::Property(const std::string& path, uint16_t property) const {
    return impl_->store.Property(path, property);
}
std::map<uint16_t, Value> Host::Properties(const std::string& path) const {
    return impl_->store.Properties(path);
}
const Value* Host::ArrayProperty(const std::string& path, uint16_t property,
                                 uint16_t index) const {
    return impl_->store.ArrayProperty(path, property, index);
}
const std::vector<std::string>& Host::Unmodelled() const { return impl_->store.Unmodelled(); }
// Clears the store only; the trace and the options stay as they are.
void Host::ClearDocument() { impl_->store.Clear(); }

std::string Host::Dump() const { return impl_->store.Dump(); }
// The text view needs the application directory as well as the store, while Dump works from the
// store alone.
std::string Host::TextView() const { return impl_->store.TextView(impl_->options.appDir); }

// Hands the text to the sink instead of returning it as one string.
void Host::WriteTextView(const std::function<void(std::string_view)>& sink) const {
    impl_->store.WriteTextView(impl_->options.appDir, sink);
}
std::optional<PositionValue> Host::CharacterValue(const std::string& content, size_t frib,
                                                  const std::string& objectPath,
                                                  uint16_t property) const {
    return impl_->store.CharacterValue(content, frib, objectPath, property);
}
std::optional<PositionValue> Host::ParagraphValue(const std::string& content, size_t paragraph,
                                                  const std::string& objectPath,
                                                  uint16_t property) const {
    return impl_->store.ParagraphValue(content, paragraph, objectPath, property);
}
size_t Host::ParagraphCount(const std::string& content) const {
    return impl_->store.ParagraphCount(content);
}
// Not const, unlike the queries around it: it changes the cursor held in the store.
bool Host::SetReadCursor(const std::string& content, size_t frib) {
    return impl_->store.SetReadCursor(content, frib);
}
std::optional<size_t> Host::ReadCursor(const std::string& content) const {
    return impl_->store.ReadCursor(content);
}
ContentAccess Host::Access(const std::string& content) const {
    return impl_->store.Access(content);
}

}  // namespace qphost
