// The Host's picture road: choosing the graphics filter and running it.
#include <unistd.h>

#include <filesystem>

#include "host/driver/graphics_library.h"
#include "host/driver/library_scan.h"
#include "host/driver/graphics_placeable.h"
#include "host/driver/graphics_road.h"
#include "host/driver/host_impl.h"
#include "host/qphost.h"

namespace qphost {

// Unlike the search in ImportPicture, this loads the remaining libraries at once to test them for
// IMPORTGR.
std::vector<FilterEntry> Host::GraphicsFilters() const {
    return ListGraphicsFilters(impl_->options.libDir);
}

// A named filter is the sole candidate, and its result is returned even when it refuses. With an
// empty name the candidates are tried in order until one does not refuse, so an error other than a
// refusal ends the search too. `out` is written only after a successful attempt.
PictureResult Host::ImportPicture(const std::string& in, const std::string& out,
                                  const std::string& filter, bool embedded,
                                  const EmbeddedPicture& place) {
    PictureResult result;
    result.road = Road::Picture;
    result.filter = filter;
    std::error_code ec;
    // access() also succeeds on a readable directory, so the file type is tested as well.
    if (!std::filesystem::is_regular_file(in, ec) || ::access(in.c_str(), R_OK) != 0) {
        result.error = "cannot read " + in;
        return result;
    }
    if (out.empty()) {
        result.error = "no output file";
        return result;
    }
    // The filters in the order of GraphicsFilters().
    const std::string& libDir = impl_->options.libDir;
    FilterEntry named;
    if (!filter.empty() && !FindGraphicsFilter(libDir, filter, &named, &result.error)) return result;
    // The other libraries sit behind a callback, so that they are loaded for probing only once the
    // known filters have been passed over.
    FilterCandidates candidates =
        filter.empty() ? FilterCandidates(KnownGraphicsFilters(libDir),
                                          [&libDir] { return OtherGraphicsFilters(libDir); })
                       : FilterCandidates(named);
    if (candidates.Empty()) {
        result.error = "no graphics filters in " + libDir;
        return result;
    }

    // Check failures and messages of the filters that refused stay part of
    // the result.
    std::vector<std::string> earlier;
    std::vector<MessageBoxShown> messages;
    // At() may grow the list and move its entries, so `next` holds only for the current turn.
    for (size_t i = 0; const FilterEntry* next = candidates.At(i); ++i) {
        const FilterEntry& candidate = *next;
        std::string error;
        std::unique_ptr<GraphicsLibrary> lib = GraphicsLibrary::Open(candidate.path, &error);
        if (!lib) {
            if (!filter.empty()) {
                result.error = error;
                return result;
            }
            continue;
        }
        std::vector<uint8_t> metafile;
        PictureResult attempt =
            RunPictureImport(impl_->options, *lib, candidate.name, in, &metafile, embedded, place);
        if (!filter.empty() || !attempt.refused) {
            // Inserted at the front, so that both lists read in the order the filters ran.
            attempt.checkFailures.insert(attempt.checkFailures.begin(), earlier.begin(),
                                         earlier.end());
            attempt.messages.insert(attempt.messages.begin(), messages.begin(), messages.end());
            // A check failure in a filter that refused also fails this result, and no file is
            // written then, even if this import itself went well.
            attempt.success = attempt.success && earlier.empty();
            if (attempt.success) {
                const PictureValues& v = attempt.picture;
                const PlaceableBox box{v.left, v.top, v.right, v.bottom, v.unitsPerInch};
                attempt.success = WritePlaceableFile(out, box, metafile.data(),
                                                     static_cast<uint32_t>(metafile.size()),
                                                     &attempt.error);
            }
            return attempt;
        }
        for (const std::string& f : attempt.checkFailures) {
            earlier.push_back(candidate.name + ": " + f);
        }
        messages.insert(messages.end(), attempt.messages.begin(), attempt.messages.end());
        // If no candidate accepts, the code, stage and meaning reported are those of the last
        // filter that refused.
        result.code = attempt.code;
        result.stage = attempt.stage;
        result.meaning = attempt.meaning;
    }
    result.refused = true;
    result.error = "no graphics filter accepted " + in;
    result.checkFailures = earlier;
    result.messages = messages;
    return result;
}

}  // namespace qphost
