// The three roads a document filter is driven through, with the strict
// checks after every entry point (selection depth 0) and after the close
// (every CBCallNew block freed).
//
//   import:      OPENIMPORTFILTER; non-zero = refused (nothing to close).
//                GETFILTERTOKEN until non-zero (bounded): 3 = success.
//                CLOSEIMPORTFILTER always.
//   demand load: after an accepted open that wrote the black-box record:
//                IMPORTDATA(id): 3 = finished, 1 = GETMISSINGOBJECT per
//                division (the last with flag bit 0) until 2; CLOSEIMPORT.
//   export:      OPENEXPORTFILTER; on 0 PROCESSFILTERTOKEN, 0 = written;
//                CLOSEEXPORTFILTER always. The filter writes a staging file
//                that replaces the output only on success; an output that is
//                a file an import road read is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/driver/filter_library.h"
#include "host/driver/staged_output.h"
#include "host/model/store.h"
#include "host/qphost.h"

namespace qphost {

// The window handle the host passes to the open entry points and puts in
// the parameter block (tags 20 and 23).
constexpr uint16_t kHostWindow = 0x0100;

struct RoadEnv {
    const HostOptions& options;
    Store& store;
    std::vector<std::string>& trace;
    // Every file an import road opened (the document, side files): an
    // export never writes over one of them.
    std::vector<FileIdentity>& inputs;

    bool IsInput(const FileIdentity& id) const;
};

RoadResult RunImport(const RoadEnv& env, const FilterLibrary& lib, const std::string& filterName,
                     const std::string& file);

RoadResult RunExport(const RoadEnv& env, const FilterLibrary& lib, const std::string& filterName,
                     const std::string& out, uint16_t filterNumber);

}  // namespace qphost
