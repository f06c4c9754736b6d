/*
 * Drives a filter library through one import or export and reports the outcome in a RoadResult. A
 * road first makes sure of its entry points and prepares win16, then makes a Conversion current
 * for the filter's callbacks, builds the parameter block and calls the entry points in order,
 * checking the selection after each. An import switches to demand loading when the filter has
 * written a black-box record into the block; an export writes to a staged file that is committed
 * only on success. Finish gathers check failures and message boxes and settles the success flag.
 */
#include "host/driver/roads.h"


#include "host/driver/conversion.h"
#include "host/driver/handover.h"
#include "host/driver/param_block_builder.h"
#include "host/driver/staged_output.h"
#include "host/driver/stream_table.h"
#include "win16/win16.h"

namespace qphost {
namespace {

// Call it after the last check, because the failures are copied here. A filter that returned its
// success code still fails if one check failure or an error text was recorded.
void Finish(RoadResult* r, const Conversion& conversion, bool completed) {
    r->checkFailures.insert(r->checkFailures.end(), conversion.failures().begin(),
                            conversion.failures().end());
    for (uint16_t i = 0; i < W16_MessageBoxCount(); ++i) {
        const W16MessageBoxRecord* m = W16_MessageBoxAt(i);
        if (m == nullptr) continue;
        r->messages.push_back(MessageBoxShown{m->text != nullptr ? m->text : "",
                                              m->caption != nullptr ? m->caption : "", m->style,
                                              m->answer});
    }
    r->success = completed && r->error.empty() && r->checkFailures.empty();
}

// Takes the first root of kind 106 in store order; with none, the filter is given an empty name.
std::string MainRootName(const Store& store) {
    for (const RootEntry& root : store.Roots()) {
        if (root.kind == 106) return root.name;
    }
    return std::string();
}

// Only code 3 is success. Another non-zero code fails with the stage alone, while running into the
// limit with 0 adds an error text, so a filter that never finishes cannot hang the host between
// calls.
bool TokenLoop(const FilterLibrary& lib, Conversion& conv, uint32_t limit, RoadResult* r) {
    int16_t code = 0;
    uint32_t calls = 0;
    while (calls < limit) {
        code = lib.getToken();
        ++calls;
        conv.CheckSelection("GETFILTERTOKEN");
        if (code != 0) break;
    }
    r->code = code;
    if (code == 3) return true;
    r->stage = "GETFILTERTOKEN";
    if (code == 0) r->error = "GETFILTERTOKEN returned 0 " + std::to_string(calls) + " times";
    return false;
}

// IMPORTDATA decides the way on: 3 finishes at once, 1 leads to the divisions, and any other code
// fails there.
bool DemandLoad(const FilterLibrary& lib, Conversion& conv, const HostOptions& options,
                uint32_t id, RoadResult* r) {
    r->code = lib.importData(id);
    conv.CheckSelection("IMPORTDATA");
    if (r->code == 3) return true;
    if (r->code != 1) {
        r->stage = "IMPORTDATA";
        return false;
    }
    const std::string root = MainRootName(conv.store());
    std::vector<std::string> divisions = options.divisions;
    // With no divisions requested, a single empty name still produces one call, which then carries
    // the last flag.
    if (divisions.empty()) divisions.emplace_back();
    for (size_t i = 0; i < divisions.size(); ++i) {
        // Three divisions are sent with flags 0, 0 and kMissingObjectLast. Any code but 1 ends the
        // loop, so a filter that finishes early never sees the flag.
        const uint16_t flags = i + 1 == divisions.size() ? kMissingObjectLast : 0;
        r->code = lib.getMissingObject(root.c_str(), id, flags, divisions[i].c_str(), 0);
        conv.CheckSelection("GETMISSINGOBJECT");
        if (r->code != 1) break;
    }
    if (r->code == 2) return true;
    r->stage = "GETMISSINGOBJECT";
    if (r->code == 1) r->error = "GETMISSINGOBJECT reports more to load after the last division";
    return false;
}

}  // namespace

bool RoadEnv::IsInput(const FileIdentity& id) const {
    for (const FileIdentity& in : inputs) {
        if (in == id) return true;
    }
    return false;
}

RoadResult RunImport(const RoadEnv& env, const FilterLibrary& lib, const std::string& filterName,
                     const std::string& file) {
    RoadResult r;
    r.road = Road::Import;
    r.filter = filterName;
    if (lib.openImport == nullptr || lib.getToken == nullptr || lib.closeImport == nullptr) {
        r.error = filterName + " lacks the import entry points";
        return r;
    }
    if (!PrepareWin16(env.options, &r.error)) return r;
    // These locals depend on one another and are destroyed in reverse: the handover goes first,
    // then the current-conversion scope, then the conversion itself.
    Conversion conv(env.options, &env.store, &env.trace);
    ScopedConversion current(&conv);
    // Files opened by this import are noted in env.inputs, which RunExport consults before
    // writing.
    conv.streams().RecordInputs(&env.inputs);
    const HostStream document = conv.streams().SetDocument(file, file, false);
    Handover handover(document, env.options, env.options.filterNumber);
    if (!handover.error().empty()) {
        r.error = handover.error();
        return r;
    }

    uint16_t window = kHostWindow;
    r.code = lib.openImport(0, &window, handover.paramBlock());
    conv.CheckSelection("OPENIMPORTFILTER");
    if (r.code != 0) {
        // A refused open is not followed by a close, but blocks the filter allocated while
        // refusing are still checked for leaks.
        r.refused = true;
        r.stage = "OPENIMPORTFILTER";
        conv.CheckLeaks("OPENIMPORTFILTER");
        Finish(&r, conv, false);
        return r;
    }

    bool completed = false;
    uint32_t id = 0;
    if (ReadBlackBoxRecord(handover.paramBlock(), &id)) {
        r.road = Road::DemandLoad;
        if (lib.importData == nullptr || lib.getMissingObject == nullptr ||
            lib.closeDemandImport == nullptr) {
            r.error = filterName + " wrote the black-box record but lacks the demand-load entry points";
        } else {
            completed = DemandLoad(lib, conv, env.options, id, &r);
        }
        // The open was accepted, so a close follows even when demand loading failed or could not
        // start. closeImport is the fallback, known to be present from the test at the top.
        if (lib.closeDemandImport != nullptr) {
            lib.closeDemandImport(id);
            conv.CheckSelection("CLOSEIMPORT");
            conv.CheckLeaks("CLOSEIMPORT");
        } else {
            lib.closeImport();
            conv.CheckSelection("CLOSEIMPORTFILTER");
            conv.CheckLeaks("CLOSEIMPORTFILTER");
        }
    } else {
        completed = TokenLoop(lib, conv, env.options.tokenCallLimit, &r);
        lib.closeImport();
        conv.CheckSelection("CLOSEIMPORTFILTER");
        conv.CheckLeaks("CLOSEIMPORTFILTER");
    }
    Finish(&r, conv, completed);
    return r;
}

RoadResult RunExport(const RoadEnv& env, const FilterLibrary& lib, const std::string& filterName,
                     const std::string& out, uint16_t filterNumber) {
    RoadResult r;
    r.road = Road::Export;
    r.filter = filterName;
    if (lib.openExport == nullptr || lib.processToken == nullptr || lib.closeExport == nullptr) {
        r.error = filterName + " lacks the export entry points";
        return r;
    }
    if (!PrepareWin16(env.options, &r.error)) return r;
    FileIdentity target;
    // An output that cannot be identified skips this test. Exporting onto the document just
    // imported is refused here, before any staging begins.
    if (IdentifyFile(out, &target) && env.IsInput(target)) {
        r.error = "cannot write " + out + ": it is a file the import read";
        return r;
    }
    StagedOutput staged(out);
    if (!staged.error().empty()) {
        r.error = staged.error();
        return r;
    }

    bool completed = false;
    {
        Conversion conv(env.options, &env.store, &env.trace, true);
        ScopedConversion current(&conv);
        // Tables the import left as roots are placed in a main text first.
        env.store.PlaceRootTables();
        const HostStream document = conv.streams().SetDocument(staged.path(), out, true);
        Handover handover(document, env.options, filterNumber);
        if (!handover.error().empty()) {
            r.error = handover.error();
            return r;
        }
        uint16_t window = kHostWindow;
        r.code = lib.openExport(0, 0, &window, handover.paramBlock());
        conv.CheckSelection("OPENEXPORTFILTER");
        if (r.code != 0) {
            r.refused = true;
            r.stage = "OPENEXPORTFILTER";
        } else {
            r.code = lib.processToken(0);
            conv.CheckSelection("PROCESSFILTERTOKEN");
            completed = r.code == 0;
            if (!completed) r.stage = "PROCESSFILTERTOKEN";
        }
        // Runs after a refused open too, unlike on the import road.
        lib.closeExport();
        conv.CheckSelection("CLOSEEXPORTFILTER");
        conv.CheckLeaks("CLOSEEXPORTFILTER");
        // Streams must be closed before Commit puts the staged file in place.
        conv.streams().CloseAll();
        Finish(&r, conv, completed);
    }

    // Finish has already settled success, so a failed commit has to clear it by hand. A failed
    // export never reaches Commit.
    if (r.success && !staged.Commit(&r.error)) r.success = false;
    return r;
}

}  // namespace qphost
