// Text of one trace line (format in qphost.h, Host::Trace).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/qphost.h"

namespace qphost {

std::string FormatTraceValue(const Value& value);

std::string FormatTraceLine(size_t depth, const std::string& verbName,
                            const std::vector<Value>& args, const std::vector<Value>& responses,
                            uint16_t answer);

}  // namespace qphost
