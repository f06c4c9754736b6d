// What the host hands a filter for one conversion: the parameter block and
// the two callback tables in global memory, and win16 prepared (directories,
// the dialog and message-box script).
#pragma once

#include <cstdint>
#include <string>

#include "blackbox/wire/callbacks.h"
#include "host/qphost.h"
#include "win16/win16.h"

namespace qphost {

class Handover {
public:
    // The tables call the current conversion; the stream table's StreamObj
    // is `document`.
    Handover(HostStream document, const HostOptions& options, uint16_t filterNumber);
    ~Handover();
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

    // Empty when everything was made.
    const std::string& error() const { return error_; }
    HGLOBAL paramBlock() const { return paramBlock_; }

private:
    HGLOBAL paramBlock_ = 0;
    HGLOBAL streamTable_ = 0;
    HGLOBAL commandTable_ = 0;
    std::string error_;
};

// Directories and the dialog script, set into win16 before a conversion.
bool PrepareWin16(const HostOptions& options, std::string* error);

// What Host::CheckOptions reports: "" when the application directory holds
// code-set tables and every answer is well formed.
std::string CheckRoadOptions(const HostOptions& options);

}  // namespace qphost
