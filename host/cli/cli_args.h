// The qphost command line.
#pragma once

#include <string>
#include <vector>

#include "host/qphost.h"

namespace qphost {

struct CliArgs {
    enum class Command { kHelp, kVersion, kFilters, kImport, kConvert, kPicture };
    Command command = Command::kHelp;
    std::vector<std::string> files;  // import: FILE; convert, picture: IN OUT
    std::string filter;              // --filter
    std::string to;                  // --to
    enum class View { kNone, kDump, kText };
    View view = View::kNone;         // import: --dump or --text
    bool embedded = false;           // picture: --embedded
    EmbeddedPicture place;           // picture: --offset, --size (with --embedded)
    bool placeGiven = false;
    HostOptions options;
};

// False with a message on wrong usage.
bool ParseCli(const std::vector<std::string>& args, CliArgs* out, std::string* error);

const char* CliUsage();

}  // namespace qphost
