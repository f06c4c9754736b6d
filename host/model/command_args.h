// Reading a command's arguments: typed tests by place, and the word a value
// holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/qphost.h"

namespace qphost {

inline bool IsWord(const std::vector<Value>& args, size_t i) {
    return i < args.size() && args[i].type == Value::Type::Word;
}
inline bool IsLong(const std::vector<Value>& args, size_t i) {
    return i < args.size() && args[i].type == Value::Type::Long;
}
inline bool IsString(const std::vector<Value>& args, size_t i) {
    return i < args.size() && args[i].type == Value::Type::String;
}
// Whether there are `count` arguments, all words.
inline bool AllWords(const std::vector<Value>& args, size_t count) {
    if (args.size() != count) return false;
    for (const Value& v : args) {
        if (v.type != Value::Type::Word) return false;
    }
    return true;
}
// The first string argument, or null.
inline const Value* FirstString(const std::vector<Value>& args) {
    for (const Value& v : args) {
        if (v.type == Value::Type::String) return &v;
    }
    return nullptr;
}
inline bool IsNumber(const Value& v) { return v.type != Value::Type::String; }
// The low 16 bits of a value's number.
inline uint16_t WordOf(const Value& v) { return static_cast<uint16_t>(v.number & 0xFFFF); }

}  // namespace qphost
