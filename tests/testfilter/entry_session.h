// One conversion of the host made by hand, for tests that call a filter's
// entry points one by one through the host's own loader, callback tables
// and parameter block.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/driver/conversion.h"
#include "host/driver/filter_library.h"
#include "host/driver/param_block_builder.h"
#include "host/driver/roads.h"
#include "host/driver/service_table.h"
#include "host/driver/stream_table.h"
#include "host/model/store.h"
#include "tests/testfilter/road_support.h"

namespace roads {

// One conversion of the host, current while it lives, with a parameter
// block per filter over the same callback tables.
class Session {
public:
    explicit Session(const std::string& document)
        : options(roads::Options()), conversion(options, &store, &trace), current(&conversion) {
        const HostStream doc = conversion.streams().SetDocument(document, document, false);
        const STREAMCALLBACKS streams = qphost::MakeStreamCallbacks(doc);
        const CMDBLKCALLBACKS services = qphost::MakeServiceCallbacks();
        streamTable = qphost::AllocTable(&streams, sizeof streams);
        commandTable = qphost::AllocTable(&services, sizeof services);
    }
    ~Session() {
        for (HGLOBAL h : blocks) GlobalFree(h);
        GlobalFree(streamTable);
        GlobalFree(commandTable);
        conversion.streams().CloseAll();
    }
    HGLOBAL NewParamBlock() {
        qphost::ParamBlockSpec spec;
        spec.streamTable = streamTable;
        spec.commandTable = commandTable;
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(qphost::EncodeParamBlock(spec, &bytes, &error)) << error;
        blocks.push_back(qphost::AllocParamBlock(bytes));
        return blocks.back();
    }
    std::unique_ptr<qphost::FilterLibrary> Load(const std::string& name) {
        std::string error;
        std::unique_ptr<qphost::FilterLibrary> lib = qphost::FilterLibrary::Open(roads::LibPath(name), &error);
        EXPECT_NE(lib, nullptr) << error;
        return lib;
    }

    qphost::HostOptions options;
    qphost::Store store;
    std::vector<std::string> trace;
    qphost::Conversion conversion;
    qphost::ScopedConversion current;
    HGLOBAL streamTable = 0;
    HGLOBAL commandTable = 0;
    std::vector<HGLOBAL> blocks;
};

}  // namespace roads
