/*
 * Renders an executed command as one line of text. FormatTraceLine indents the verb by two spaces
 * a level and appends arguments and responses, each through FormatTraceValue, whose escapes keep
 * strings to printable ASCII on a single line.
 */
#include "host/codec/trace_format.h"

namespace qphost {

std::string FormatTraceValue(const Value& value) {
    switch (value.type) {
    case Value::Type::Word: return std::to_string(value.number & 0xFFFF);
    case Value::Type::Long: return std::to_string(value.number) + "L";
    case Value::Type::String: break;
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up pass the range test and index kHex correctly: 0xE9
    // becomes \xE9.
    for (unsigned char c : value.text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string FormatTraceLine(size_t depth, const std::string& verbName,
                            const std::vector<Value>& args, const std::vector<Value>& responses,
                            uint16_t answer) {
    std::string line(depth * 2, ' ');
    line += verbName;
    for (const Value& v : args) line += ' ' + FormatTraceValue(v);
    if (!responses.empty()) {
        line += " ->";
        for (const Value& v : responses) line += ' ' + FormatTraceValue(v);
    }
    // An answer of 1 is left out; 0 ends the line with " = 0".
    if (answer != 1) line += " = " + std::to_string(answer);
    return line;
}

}  // namespace qphost
